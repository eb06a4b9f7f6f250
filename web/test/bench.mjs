// How the web build runs in headless Chromium (SwiftShader's WebGL, so on the CPU) on a phone's
// viewport (390 x 844 at 2x): the time from navigation to the first frame and the bytes that
// came over the wire before it; over a few seconds each of the main menu and a full classic
// board, and over the bonus time of adventure level 1 (played through its guide and won with
// moves left), the game frames a second, the animation frames the browser gave and the
// milliseconds of WebAssembly an animation frame costs. Beside the game's numbers it prints the
// animation frames an empty page gets in the same browser, the reference this machine gives.
// Usage: node bench.mjs --site DIR --service PROGRAM [--seconds N]
import {
  parseArgs, startService, launchBrowser, GamePage, nodes, findPath, bytesBeforeFirstFrame,
  playLevel, levelEnd,
} from './game.mjs';

const args = parseArgs(process.argv.slice(2));
const seconds = Number(args.seconds || 5);
const service = await startService(args.service, args.site);
const browser = await launchBrowser();

function screen(dump, className) {
  return [...nodes(dump.scene)].some((n) => n.class === className);
}

const frameStats = (game) => game.page.evaluate(() => window.wundo.frameStats());

function report(name, before, after, wall) {
  const calls = after.calls - before.calls;
  const frames = after.frames - before.frames;
  const ms = (after.busyMs - before.busyMs) / Math.max(1, calls);
  console.log(`${name.padEnd(22)} ${(frames / wall).toFixed(1).padStart(6)} fps  ` +
    `${(calls / wall).toFixed(1).padStart(6)} animation frames/s  ${ms.toFixed(3)} ms of wasm a frame` +
    `  (${wall.toFixed(1)} s)`);
}

async function measure(game, name) {
  const before = await frameStats(game);
  const t0 = Date.now();
  await game.page.waitForTimeout(seconds * 1000);
  report(name, before, await frameStats(game), (Date.now() - t0) / 1000);
}

// The level's moves left and whether each of its objectives is reached.
function levelProgress(dump) {
  const moves = Number(findPath(dump.scene, 'lbLeftStep')?.text);
  const goals = [...nodes(findPath(dump.scene, 'layerTargetFruit'))]
    .filter((n) => n.visible && /^\d+\/\d+$/.test(n.text || ''))
    .map((n) => n.text.split('/').map(Number));
  return { moves, reached: goals.length > 0 && goals.every(([got, want]) => got >= want) };
}

// Plays the level to its end and measures its bonus time: from the moment its objectives are
// reached with moves left until the win dialog.
async function measureBonusTime(game, name) {
  let bonus = null;
  let done = false;
  const watch = (async () => {
    while (!done) {
      const dump = await game.dump();
      const { moves, reached } = levelProgress(dump);
      if (!bonus && reached && moves > 0 && !levelEnd(dump)) {
        bonus = { moves, before: await frameStats(game), t0: Date.now() };
      }
      if (bonus && levelEnd(dump)) {
        bonus.after = await frameStats(game);
        bonus.wall = (Date.now() - bonus.t0) / 1000;
        return;
      }
      await game.page.waitForTimeout(50);
    }
  })();
  const played = await playLevel(game, { touch: true });
  await game.waitFor((d) => levelEnd(d), 'the level\'s end', 5000);
  done = true;
  await watch;
  if (!bonus || !bonus.after) {
    console.log(`${name.padEnd(22)} no bonus time (the level ended in ${played.end})`);
    return;
  }
  report(`${name} (${bonus.moves} moves)`, bonus.before, bonus.after, bonus.wall);
}

try {
  // The reference: what an empty page's animation frames come to in this browser.
  const empty = await browser.newPage();
  await empty.goto('about:blank');
  const rate = await empty.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    const tick = () => (++n, performance.now() - start < 2000 ? requestAnimationFrame(tick)
      : resolve((n * 1000) / (performance.now() - start)));
    requestAnimationFrame(tick);
  }));
  console.log(`reference: an empty page gets ${rate.toFixed(1)} animation frames/s here`);
  await empty.close();

  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const game = new GamePage(await context.newPage());
  const t0 = Date.now();
  await game.open(service.base);
  const first = await game.page.evaluate(() => window.wundoFirstFrameMs);
  const bytes = await bytesBeforeFirstFrame(game.page);
  console.log(`first frame ${(first / 1000).toFixed(2)} s after navigation ` +
    `(${((Date.now() - t0) / 1000).toFixed(2)} s until the test saw the menu), ` +
    `${(bytes / 1e6).toFixed(2)} MB over the wire before it`);
  await measure(game, 'main menu');

  await game.tapPath('menu/#0', { touch: true, timeout: 15000 });
  await game.waitFor((d) => screen(d, 'GameScene'), 'the classic screen', 15000);
  await game.page.waitForTimeout(3000);
  await measure(game, 'classic board');

  await game.page.reload();
  await game.waitFor((d) => screen(d, 'MainScene'), 'the main menu', 30000);
  await game.tapPath('menu/#4', { touch: true, timeout: 15000 });
  await game.tapPath('levels/#0', { touch: true, timeout: 15000 });
  await game.tapPath('box/layerButtons/#1', { touch: true });
  await game.waitFor((d) => screen(d, 'passmode::GameScene'), 'the adventure level', 15000);
  await measureBonusTime(game, 'adventure bonus time');
  await context.close();
} finally {
  await browser.close();
  await service.stop();
}
