// The web build in Debian's Chromium, served by wundo-service --web: the main menu, the
// classic board popping by mouse, the best score across a reload, a check-in on the page's own
// origin, the Chinese menu, a page without storage, a failed download, the download before the
// first frame and the sounds after it, and a phone (390 x 844, touch) through a classic stage and
// an adventure level. Each reads the game through the dump.
// Usage: node run.mjs --site DIR --service PROGRAM [--shots DIR]
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  parseArgs, startService, launchBrowser, GamePage, findPath, nodes, texts, bytesBeforeFirstFrame,
  playLevel, reloadIntoLevelOne,
} from './game.mjs';

const args = parseArgs(process.argv.slice(2));
let service, browser;

before(async () => {
  service = await startService(args.service, args.site);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await service?.stop();
});

async function newGame(options = {}, query = '') {
  const context = await browser.newContext({ viewport: { width: 480, height: 720 }, ...options });
  const game = new GamePage(await context.newPage());
  await game.open(service.base, query);
  return { context, game };
}

function screen(dump, className) {
  return [...nodes(dump.scene)].find((n) => n.class === className) || null;
}

// The gems of the classic board, where the desktop tests find them: the "syms/" sprites of the
// layers inside the board area (the layer over the bottom bar, 55 points up).
function classicGems(dump) {
  const scene = screen(dump, 'GameScene');
  if (!scene) return [];
  const area = scene.children.find((n) => n.kind === 'Layer' && Math.abs(n.bottom - 55) < 0.5 &&
    n.w >= 300);
  if (!area) return [];
  return area.children.filter((n) => n.kind === 'Layer').flatMap((layer) => layer.children)
    .filter((n) => n.visible && typeof n.frame === 'string' && n.frame.startsWith('syms/'));
}

// A gem with a neighbour of its colour (a group to pop), or null.
function gemOfAGroup(gems) {
  for (const a of gems) {
    for (const b of gems) {
      if (a === b || a.frame[5] !== b.frame[5]) continue;
      const dx = Math.abs(a.left - b.left), dy = Math.abs(a.bottom - b.bottom);
      if ((dx < 2 && Math.abs(dy - a.h) < 2) || (dy < 2 && Math.abs(dx - a.w) < 2)) return a;
    }
  }
  return null;
}

// Waits until the board is idle, as the classic screen tells in the dump (filled, every gem
// resting in its cell).
const settledBoard = (game) => game.waitFor((d) => screen(d, 'GameScene')?.boardIdle,
  'the board at rest', 20000);

async function openClassic(game, touch = false) {
  await game.tapPath('menu/#0', { touch, timeout: 15000 });
  await game.waitFor((d) => classicGems(d).length === 100, 'the full classic board', 20000);
  return settledBoard(game);
}

// The score shown: the digits that stand in for the layout's score label.
function score(dump) {
  const all = [...nodes(dump.scene)];
  const stub = all.findIndex((n) => n.name === 'lblScoreStub');
  const digits = all.slice(stub + 1).find((n) => n.kind === 'DigitLabel');
  return stub >= 0 && digits ? Number(digits.text) : NaN;
}

test('the page draws the main menu and logs no error', async () => {
  const { context, game } = await newGame();
  const dump = await game.dump();
  assert.ok(screen(dump, 'MainScene'), 'the first scene is the main menu');
  assert.ok(findPath(dump.scene, 'menu/#0'), 'the menu shows its classic item');
  // Drawn, not only built: the canvas holds more than one colour.
  const shot = await game.page.locator('#canvas').screenshot();
  assert.ok(shot.length > 20000, 'the canvas shows a picture');
  if (args.shots) {
    mkdirSync(args.shots, { recursive: true });
    await game.page.screenshot({ path: join(args.shots, 'web-menu.png') });
  }
  // A wider window: the canvas, the play area alone, moves to the middle at the window's
  // height, the page's backdrop beside it. (The canvas had 480 x 720 pixels in the window
  // before as well: what changes is where it stands.)
  await game.page.setViewportSize({ width: 1280, height: 720 });
  await game.page.waitForFunction(() => Module.canvas.getBoundingClientRect().left > 0)
    .catch(() => {});
  const box = await game.page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, Module.canvas.width, Module.canvas.height];
  });
  assert.deepEqual(box, [400, 0, 480, 720]);
  await game.page.waitForTimeout(500);
  assert.deepEqual(game.consoleErrors, []);
  await context.close();
});

test('a click opens the classic board, a click on a group pops it, a reload keeps the best',
  async () => {
    const { context, game } = await newGame();
    let dump = await openClassic(game);
    const before = score(dump);
    const gem = gemOfAGroup(classicGems(dump));
    assert.ok(gem, 'the board has a group to pop');
    await game.tapNode(gem);
    dump = await game.waitFor((d) => score(d) > before, 'the score to grow');
    dump = await game.waitFor((d) => d.settings.highscore > 0, 'the best score to be stored');
    const best = dump.settings.highscore;
    // The game copies the store to the browser's storage after the frame that wrote it.
    await game.page.waitForTimeout(100);
    await game.page.waitForFunction(() => window.wundo.storeIdle());

    await game.page.reload();
    await game.waitFor((d) => screen(d, 'MainScene'), 'the main menu after the reload', 30000);
    dump = await game.dump();
    assert.equal(dump.settings.highscore, best, 'the best score survives the reload');
    assert.equal(dump.settings.saved, true, 'and so does the saved game');
    assert.deepEqual(game.consoleErrors, []);
    await context.close();
  });

test('a check-in against the service on the same origin credits 5 coins', async () => {
  const { context, game } = await newGame();
  await openClassic(game);
  const coins = (await game.dump()).settings.prop ?? 10;
  await game.tapPath('btnPropMore');
  await game.tapPath('box/#4');
  const dump = await game.waitFor((d) => d.settings.checkin > 0, 'the check-in');
  assert.equal(dump.settings.prop, coins + 5);
  assert.ok(texts(dump.scene).some((t) => /\+5/.test(t)), 'a toast tells of the 5 coins');
  assert.deepEqual(game.consoleErrors, []);
  await context.close();
});

test('a Chinese browser gets the Chinese menu', async () => {
  const { context, game } = await newGame({ locale: 'zh-CN' });
  await game.page.waitForTimeout(300);
  const dump = await game.dump();
  const shown = texts(dump.scene).join(' ');
  assert.match(shown, /[\u4e00-\u9fff]/, 'the menu shows Chinese text');
  assert.deepEqual(game.consoleErrors, []);
  if (args.shots) await game.page.screenshot({ path: join(args.shots, 'web-menu-zh.png') });
  await context.close();
});

test('without the browser\'s storage the game plays and says once that progress is not kept',
  async () => {
    const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
    await context.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    });
    const game = new GamePage(await context.newPage());
    await game.open(service.base);
    await game.page.waitForSelector('#note:not([hidden])');
    assert.match(await game.page.textContent('#note'), /progress/);
    await openClassic(game);
    await context.close();
  });

test('a failed download shows an error with a retry that then loads the game', async () => {
  const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
  const page = await context.newPage();
  let failing = true;
  await page.route(/\.wasm$/, (route) => (failing ? route.abort() : route.continue()));
  await page.goto(`${service.base}/?test`);
  await page.waitForSelector('#error:not([hidden])');
  assert.match(await page.textContent('#message'), /could not be loaded/);
  failing = false;
  await page.click('#retry');
  const game = new GamePage(page);
  await game.waitFor((d) => screen(d, 'MainScene'), 'the main menu after the retry', 30000);
  await context.close();
});

test('an English player downloads at most 6 MB before the first frame; the sounds come after',
  async () => {
    const context = await browser.newContext({ viewport: { width: 480, height: 720 } });
    // The sounds are held back until the game has been played a little without them.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let asked = false;
    await context.route(/wundo-later\.[0-9a-f]+\.data$/, async (route) => {
      asked = true;
      await held;
      await route.continue();
    });
    const game = new GamePage(await context.newPage());
    await game.open(service.base);
    const bytes = await bytesBeforeFirstFrame(game.page);
    console.log(`# ${(bytes / 1e6).toFixed(2)} MB over the wire before the first frame`);
    assert.ok(bytes <= 6e6, `${bytes} bytes before the first frame`);
    const names = await game.page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.startTime < window.wundoFirstFrameMs).map((e) => e.name).join(' '));
    assert.doesNotMatch(names, /wundo-(zh|later)\./, 'neither the Chinese package nor the sounds');

    // Taps and pops while the sounds are not there: no error, the menu's track waits.
    let dump = await openClassic(game);
    assert.ok(asked, 'the page asked for the sounds after its first frame');
    assert.equal(await game.page.evaluate(() => window.wundo.soundsArrived()), false);
    const gem = gemOfAGroup(classicGems(dump));
    const before = score(dump);
    await game.tapNode(gem);
    await game.waitFor((d) => score(d) > before, 'a pop before the sounds came');
    release();
    await game.page.waitForFunction(() => window.wundo.soundsArrived());
    dump = await settledBoard(game);
    assert.equal(dump.music.state, 'playing', 'the track the game asked for plays once it is here');
    const next = gemOfAGroup(classicGems(dump));
    if (next) {
      const now = score(dump);
      await game.tapNode(next);
      await game.waitFor((d) => score(d) > now, 'a pop with the sounds in');
    }
    await game.page.waitForTimeout(300);
    assert.deepEqual(game.consoleErrors, []);
    await context.close();
  });

test('a phone plays by touch: a classic stage and an adventure level', async (t) => {
  const { context, game } = await newGame({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  // Sharp on the phone: the canvas holds the play area in the device's pixels, the view's 320
  // points across its whole width, the backdrop beside it the page's.
  const canvas = await game.page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { pixels: [Module.canvas.width, Module.canvas.height], css: [r.width * 3, r.height * 3],
      view: JSON.parse(UTF8ToString(Module._wundo_view())) };
  });
  for (const i of [0, 1]) assert.ok(Math.abs(canvas.pixels[i] - canvas.css[i]) < 1, 'sharp');
  assert.ok(Math.abs(canvas.view[0][0]) < 1e-3, 'the view starts at the canvas\'s left edge');
  assert.ok(Math.abs((canvas.view[1][0] - canvas.view[0][0]) * canvas.pixels[0] - 320) < 1e-2,
    'and ends at its right edge');

  let dump = await openClassic(game, true);
  // Pop groups until none is left: the stage is over.
  for (let taps = 0; taps < 80; taps++) {
    const gem = gemOfAGroup(classicGems(dump));
    if (!gem) break;
    const before = score(dump);
    await game.tapNode(gem, { touch: true });
    await game.waitFor((d) => score(d) > before, 'a pop by touch');
    dump = await settledBoard(game);
  }
  assert.equal(gemOfAGroup(classicGems(dump)), null, 'the stage was played to its end');
  assert.ok(score(dump) > 0, 'the stage scored');
  if (args.shots) await game.page.screenshot({ path: join(args.shots, 'web-phone-classic.png') });

  // Back to the menu and into the first adventure level, played through its guide to its end.
  // The test plays by a simple rule and loses now and then to the refills' draw (about one try
  // in eight here): a lost level is played again from the map, as a player would.
  const guided = { moves: 0, texts: 0 };
  let played = null;
  for (let tries = 0; tries < 3 && played?.end !== 'passmode::GameWinLayer'; tries++) {
    await reloadIntoLevelOne(game);
    played = await playLevel(game, { touch: true });
    guided.moves += played.guided.moves;
    guided.texts += played.guided.texts;
    if (played.end !== 'passmode::GameWinLayer') t.diagnostic(`try ${tries + 1}: ${played.end}`);
  }
  assert.ok(guided.moves >= 1 && guided.texts >= 1,
    `the guide showed its move and its words (${JSON.stringify(guided)})`);
  assert.equal(played.end, 'passmode::GameWinLayer', 'the level was won');
  dump = played.dump;
  assert.equal(dump.settings.gl, 1, 'the guide ran to its end');
  assert.equal(dump.settings.ml, 2, 'the next level is open');
  assert.ok(dump.settings.score1 > 0, 'the level\'s score is kept');
  if (args.shots) await game.page.screenshot({ path: join(args.shots, 'web-phone-level.png') });
  assert.deepEqual(game.consoleErrors, []);
  await context.close();
});
