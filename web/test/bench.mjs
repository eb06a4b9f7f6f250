// How the web build runs in headless Chromium (SwiftShader's WebGL, so on the CPU): the time
// from navigation to the first frame, and over a few seconds each of the main menu, a full
// classic board and an adventure level, the game frames a second and the milliseconds of
// WebAssembly an animation frame costs. Beside the game's numbers it prints the same for an
// empty page's animation frames in the same browser, the reference this machine gives.
// Usage: node bench.mjs --site DIR --service PROGRAM [--seconds N]
import { parseArgs, startService, launchBrowser, GamePage, nodes } from './game.mjs';

const args = parseArgs(process.argv.slice(2));
const seconds = Number(args.seconds || 5);
const service = await startService(args.service, args.site);
const browser = await launchBrowser();

function screen(dump, className) {
  return [...nodes(dump.scene)].some((n) => n.class === className);
}

async function measure(game, name) {
  const before = await game.page.evaluate(() => window.wundo.frameStats());
  const t0 = Date.now();
  await game.page.waitForTimeout(seconds * 1000);
  const after = await game.page.evaluate(() => window.wundo.frameStats());
  const wall = (Date.now() - t0) / 1000;
  const calls = after.calls - before.calls;
  const frames = after.frames - before.frames;
  const ms = (after.busyMs - before.busyMs) / Math.max(1, calls);
  console.log(`${name.padEnd(22)} ${(frames / wall).toFixed(1).padStart(6)} fps  ` +
    `${(calls / wall).toFixed(1).padStart(6)} animation frames/s  ${ms.toFixed(3)} ms of wasm a frame`);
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
  console.log(`first frame ${(first / 1000).toFixed(2)} s after navigation ` +
    `(${((Date.now() - t0) / 1000).toFixed(2)} s until the test saw the menu)`);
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
  await game.page.waitForTimeout(3000);
  await measure(game, 'adventure level');
  await context.close();
} finally {
  await browser.close();
  await service.stop();
}
