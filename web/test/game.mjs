// What the browser tests and the benchmark share: the service serving the page, Debian's
// Chromium, and a page of the game read through the same dump as the desktop's scripts.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i].startsWith('--')) args[argv[i].slice(2)] = argv[i + 1], i++;
  }
  if (!args.site || !args.service) throw new Error('usage: --site DIR --service PROGRAM');
  return args;
}

// wundo-service --web on a free loopback port, its database in a scratch folder.
export async function startService(program, site) {
  const folder = mkdtempSync(join(tmpdir(), 'wundo-web-'));
  const child = spawn(program, ['--port', '0', '--db', join(folder, 'service.db'), '--web', site],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  child.stderr.on('data', (d) => log.push(String(d)));
  const port = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on [^:]+:(\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`wundo-service ended (${code}): ${log.join('')}`)));
  });
  return {
    base: `http://127.0.0.1:${port}`,
    log,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Debian's Chromium; no browser is downloaded.
export function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.WUNDO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--mute-audio', ...extraArgs],
  });
}

// The bytes that came over the wire (compressed as the service sent them, headers included)
// for what the page asked for before its first frame: the page itself and every file fetched
// before then.
export function bytesBeforeFirstFrame(page) {
  return page.evaluate(() => {
    const first = window.wundoFirstFrameMs;
    const [navigation] = performance.getEntriesByType('navigation');
    let bytes = navigation ? navigation.transferSize : 0;
    for (const e of performance.getEntriesByType('resource')) {
      if (e.startTime < first) bytes += e.transferSize;
    }
    return bytes;
  });
}

// The nodes of a dumped tree, depth first in drawing order.
export function* nodes(node) {
  if (!node) return;
  yield node;
  for (const child of node.children || []) yield* nodes(child);
}

// A node path as the desktop's scripts write it ("menu/#4": below the node named menu, the
// first with tag 4), over a dump.
export function findPath(scene, path) {
  let at = scene;
  for (const segment of path.split('/')) {
    const match = segment.startsWith('#')
      ? (n) => n.tag === Number(segment.slice(1))
      : (n) => n.name === segment;
    let found = null;
    for (const n of nodes(at)) {
      if (n !== at && match(n)) { found = n; break; }
    }
    if (!found) return null;
    at = found;
  }
  return at;
}

export function texts(scene) {
  return [...nodes(scene)].filter((n) => typeof n.text === 'string').map((n) => n.text);
}

// One page of the game: loads it and waits until the game runs its first scene.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.consoleErrors = [];
    page.on('console', (m) => { if (m.type() === 'error') this.consoleErrors.push(m.text()); });
    page.on('pageerror', (e) => this.consoleErrors.push(String(e)));
  }

  async open(base, query = '') {
    await this.page.goto(`${base}/?test${query}`);
    await this.waitFor((d) => d.scene && d.scene.children && d.scene.children.length > 0,
      'the first scene', 30000);
  }

  // The dump is read as text and parsed here: see dumpText in the page.
  async dump() {
    return JSON.parse(await this.page.evaluate(() => window.wundo.dumpText()));
  }

  // Waits until the dump satisfies a condition; returns that dump.
  async waitFor(condition, what, timeout = 10000) {
    const end = Date.now() + timeout;
    let last = null;
    while (Date.now() < end) {
      last = await this.page.evaluate(() => (window.wundo && window.Module && Module.calledRun
        ? window.wundo.dumpText() : null)).then((text) => text && JSON.parse(text))
        .catch(() => null);
      if (last && condition(last)) return last;
      await this.page.waitForTimeout(80);
    }
    // A picture of the page as it was, to see why.
    const shots = process.env.WUNDO_WEB_FAILSHOTS;
    if (shots) {
      const name = what.replace(/[^a-z0-9]+/gi, '-');
      await this.page.screenshot({ path: `${shots}/timeout-${name}.png` }).catch(() => {});
    }
    throw new Error(`timed out waiting for ${what}`);
  }

  // The page point of the centre of a dumped node.
  async pointOf(node) {
    const x = node.left + node.w / 2, y = node.bottom + node.h / 2;
    return this.page.evaluate(([x, y]) => window.wundo.pagePoint(x, y), [x, y]);
  }

  async pointAt(x, y) {
    return this.page.evaluate(([x, y]) => window.wundo.pagePoint(x, y), [x, y]);
  }

  // A click (mouse) or a tap (touch) on a node found by path, once it is there and stands
  // still (a dialog that is still opening has its buttons on the move).
  async tapPath(path, { touch = false, timeout = 10000 } = {}) {
    const box = (n) => n && n.visible ? `${n.left},${n.bottom},${n.w},${n.h}` : null;
    let last = null;
    const dump = await this.waitFor((d) => {
      const now = box(findPath(d.scene, path));
      const still = now !== null && now === last;
      last = now;
      return still;
    }, `node ${path}`, timeout);
    await this.tapNode(findPath(dump.scene, path), { touch });
  }

  async tapNode(node, { touch = false } = {}) {
    const p = await this.pointOf(node);
    await this.tapPoint(p, { touch });
  }

  async tapPoint(p, { touch = false } = {}) {
    if (touch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
  }
}

// Whether a node of the class is in the dumped scene.
export function hasNodeOfClass(dump, className) {
  return [...nodes(dump.scene)].some((n) => n.class === className);
}

// From a reload of the page to adventure level 1 by touch: the main menu, the level map, the
// level's start dialog.
export async function reloadIntoLevelOne(game) {
  await game.page.reload();
  await game.waitFor((d) => hasNodeOfClass(d, 'MainScene'), 'the main menu', 30000);
  await game.tapPath('menu/#4', { touch: true, timeout: 15000 });
  await game.tapPath('levels/#0', { touch: true, timeout: 15000 });
  await game.tapPath('box/layerButtons/#1', { touch: true });
  await game.waitFor((d) => hasNodeOfClass(d, 'passmode::GameScene'), 'the adventure level',
    15000);
}

// --- an adventure level, played through the dump ---------------------------------------------

const LEVEL_ENDS = ['passmode::GameWinLayer', 'passmode::GameFailLayer', 'passmode::GameBackLayer'];

function visibleNodes(dump) {
  const out = [];
  const walk = (n) => {
    if (!n || n.visible === false) return;
    out.push(n);
    for (const c of n.children || []) walk(c);
  };
  walk(dump.scene);
  return out;
}

// The dialog the level ended with (win, fail or out of moves), or null while it runs.
export function levelEnd(dump) {
  const end = visibleNodes(dump).find((n) => LEVEL_ENDS.includes(n.class));
  return end ? end.class : null;
}

// The candies on the level's board, with their colour (the digit of their "v<colour>_" frame).
export function levelCandies(dump) {
  const layer = findPath(dump.scene, 'gameLayer');
  if (!layer) return [];
  return layer.children.filter((n) => n.kind === 'Candy' || n.class === 'Candy')
    .filter((n) => n.visible && /^v\d_/.test(n.frame || ''))
    .map((n) => ({ node: n, colour: n.frame[1] }));
}

// The colours the level asks to collect: the candies beside its objectives.
export function levelTargets(dump) {
  const layer = findPath(dump.scene, 'layerTargetFruit');
  if (!layer) return [];
  return visibleNodes({ scene: layer }).filter((n) => /^v\d_/.test(n.frame || ''))
    .map((n) => n.frame[1]);
}

// The groups of two or more touching candies of one colour, the largest first.
export function levelGroups(candies) {
  const seen = new Set();
  const groups = [];
  const touching = (a, b) => {
    const dx = Math.abs(a.node.left - b.node.left), dy = Math.abs(a.node.bottom - b.node.bottom);
    const pitch = a.node.w + 3.5;
    return (dx < 1 && Math.abs(dy - pitch) < 2) || (dy < 1 && Math.abs(dx - pitch) < 2);
  };
  for (const start of candies) {
    if (seen.has(start)) continue;
    const group = [start];
    seen.add(start);
    for (let i = 0; i < group.length; i++) {
      for (const c of candies) {
        if (!seen.has(c) && c.colour === group[i].colour && touching(c, group[i])) {
          seen.add(c);
          group.push(c);
        }
      }
    }
    if (group.length >= 2) groups.push(group);
  }
  return groups.sort((a, b) => b.length - a.length);
}

// The step of the level's guide on the screen: its text box and, when the step points at a
// move, the hand; null when no step shows.
function guideStep(dump) {
  const shown = visibleNodes(dump);
  const box = shown.find((n) => n.frame === 'passmode_images/bg_guide.png');
  if (!box) return null;
  return { hand: shown.find((n) => n.frame === 'share/hand.png') || null };
}

// Where the guide's box and hand are (the hand by its anchor, which its rocking leaves).
const guideText = (d) => visibleNodes(d).filter((n) => n.frame === 'share/hand.png' ||
  n.frame === 'passmode_images/bg_guide.png').map((n) => `${n.frame}@${n.x},${n.y}`).join(' ');

const candyPlaces = (d) => levelCandies(d).map((c) => `${c.node.frame}@${c.node.left},${c.node.bottom}`)
  .join(' ');

// The adventure screen's own word on its board (see docs/dump.md): `boardIdle` (nothing on it
// moves and no step of play is pending) and `bonusTime`.
function levelScreen(dump) {
  return [...nodes(dump.scene)].find((n) => n.class === 'passmode::GameScene') || {};
}

// Waits until the level's board is idle, bonus time has begun (the board plays on by itself) or
// the level has ended; returns that dump.
export function settledLevel(game) {
  return game.waitFor((d) => levelEnd(d) || levelScreen(d).boardIdle || levelScreen(d).bonusTime,
    'the level\'s board at rest', 30000);
}

// Plays the level on the screen to its end dialog: each guide step as it asks (the move its
// hand points at, or a tap to go on), then the largest group of a colour the level collects
// (any group when none is left). `onTurn` sees the dump before each tap. Answers the end
// dialog's class, the guide steps seen and the last dump.
export async function playLevel(game, { touch = false, onTurn = null } = {}) {
  const guided = { moves: 0, texts: 0 };
  for (let turn = 0; turn < 80; turn++) {
    let dump = await settledLevel(game);
    if (levelEnd(dump)) return { end: levelEnd(dump), guided, dump };
    if (onTurn) await onTurn(dump);
    if (levelScreen(dump).bonusTime) {
      // The moves left play themselves out: no tap counts until the level's end.
      dump = await game.waitFor(levelEnd, 'the level\'s end after bonus time', 60000);
      return { end: levelEnd(dump), guided, dump };
    }
    const step = guideStep(dump);
    if (step && step.hand) {
      // The hand's fingertip, at its top left, is on the left edge of the cell to pop; read it
      // while the hand is upright (it rocks about its lower right corner).
      let hand = step.hand;
      for (let i = 0; i < 40 && !(Math.abs(hand.x - hand.left - hand.w) < 0.01 &&
        Math.abs(hand.y - hand.bottom) < 0.01); i++) {
        await game.page.waitForTimeout(50);
        dump = await game.dump();
        hand = guideStep(dump)?.hand || hand;
      }
      await game.tapPoint(await game.pointAt(hand.left + 10, hand.bottom + hand.h), { touch });
      guided.moves++;
    } else if (step) {
      await game.tapPoint(await game.pointAt(160, 300), { touch });
      guided.texts++;
    } else {
      const groups = levelGroups(levelCandies(dump));
      if (!groups.length) {
        await game.page.waitForTimeout(300);
        continue;
      }
      const targets = levelTargets(dump);
      const group = groups.find((g) => targets.includes(g[0].colour)) || groups[0];
      await game.tapNode(group[0].node, { touch });
    }
    // The tap's pop or step shows before the board is looked at again (a pop may pause a moment
    // before anything falls).
    const before = candyPlaces(dump) + guideText(dump);
    for (let i = 0; i < 30; i++) {
      const now = await game.dump();
      if (candyPlaces(now) + guideText(now) !== before || levelEnd(now)) break;
      await game.page.waitForTimeout(100);
    }
  }
  throw new Error('the level did not end');
}
