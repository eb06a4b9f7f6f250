// How the web build runs in headless Chromium (SwiftShader's WebGL, so on the CPU) on a phone's
// viewport (390 x 844 at 2x): the time from navigation to the first frame and the bytes that
// came over the wire before it; over a few seconds each of the main menu and a full classic
// board, and over the bonus time of adventure level 1 (played through its guide and won with
// moves left), the game frames a second, the animation frames the browser gave and the
// milliseconds of WebAssembly an animation frame costs.
//
// Beside the game's numbers, measured in the same run: the animation frames an empty page gets
// in the same browser, and those of a bare WebGL page drawing 1 to 4 blended pictures over a
// canvas of the game's size each frame (what SwiftShader's fill rate allows here).
//
// Usage: node bench.mjs --site DIR --service PROGRAM [--seconds N] [--repeat N]
//          [--variants Q1,Q2,...]
// Each variant is a query for the page (drawing=kept|texture|whole, ambient=N); the variants
// run one after another in each repetition, so that the machine's load falls on them alike, and
// the summary gives each figure's range over the repetitions with the load beside it.
import { readdirSync, readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import {
  parseArgs, startService, launchBrowser, GamePage, nodes, findPath, bytesBeforeFirstFrame,
  playLevel, levelEnd, hasNodeOfClass, reloadIntoLevelOne,
} from './game.mjs';

const args = parseArgs(process.argv.slice(2));
const seconds = Number(args.seconds || 5);
const repeat = Math.max(1, Number(args.repeat || 1));
const variants = (args.variants || '').split(',').filter(Boolean);
if (!variants.length) variants.push('');
const service = await startService(args.service, args.site);
const browser = await launchBrowser();

// The processor seconds the browser's processes (its GPU process, where SwiftShader draws,
// among them) have used so far, from /proc: Chromium's processes below this one.
function browserCpu() {
  const root = process.pid;
  const stats = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      const chromium = /chrom/i.test(text.slice(text.indexOf('('), text.lastIndexOf(')')));
      stats.set(Number(name), { ppid: Number(f[1]),
        ticks: chromium ? Number(f[11]) + Number(f[12]) : 0 });
    } catch { /* gone meanwhile */ }
  }
  let ticks = 0;
  for (const [pid, s] of stats) {
    for (let p = pid, hops = 0; p && hops < 10; p = stats.get(p)?.ppid, hops++) {
      if (p === root) { ticks += s.ticks; break; }
    }
  }
  return ticks / 100;
}

const frameStats = async (game) => ({
  ...await game.page.evaluate(() => window.wundo.frameStats()), cpu: browserCpu() });

// Every figure of every run: results[variant][name] = [{ fps, afps, ms }, ...].
const results = {};
const loads = [];

function note(variant, name, figures) {
  ((results[variant] ||= {})[name] ||= []).push(figures);
}

function report(variant, name, before, after, wall, extra = '') {
  const calls = after.calls - before.calls;
  const frames = after.frames - before.frames;
  const figures = { fps: frames / wall, afps: calls / wall,
    ms: (after.busyMs - before.busyMs) / Math.max(1, calls),
    cpu: (100 * (after.cpu - before.cpu)) / wall };
  note(variant, name, figures);
  console.log(`  ${(name + extra).padEnd(30)} ${figures.fps.toFixed(1).padStart(6)} fps  ` +
    `${figures.afps.toFixed(1).padStart(6)} animation frames/s  ` +
    `${figures.ms.toFixed(3)} ms of wasm a frame  ${figures.cpu.toFixed(0)}% browser CPU  ` +
    `(${wall.toFixed(1)} s)`);
}

async function measure(game, variant, name) {
  const before = await frameStats(game);
  const t0 = Date.now();
  await game.page.waitForTimeout(seconds * 1000);
  report(variant, name, before, await frameStats(game), (Date.now() - t0) / 1000);
}

// The level's moves left and whether each of its objectives is reached.
function levelProgress(dump) {
  const moves = Number(findPath(dump.scene, 'lbLeftStep')?.text);
  const goals = [...nodes(findPath(dump.scene, 'layerTargetFruit'))]
    .filter((n) => n.visible && /^\d+\/\d+$/.test(n.text || ''))
    .map((n) => n.text.split('/').map(Number));
  return { moves, reached: goals.length > 0 && goals.every(([got, want]) => got >= want) };
}

class BonusTime extends Error {}

// Plays the level until its objectives are reached with moves left, then measures its bonus
// time until the win dialog; answers false when the level ended without it (a board that went
// the wrong way). Meanwhile the page is asked for its state twice a second: each dump takes the
// page's main thread from the game's animation frames (about 3 ms as text; the parsed object
// handed across took some 70 ms, which cost bonus time 5 to 8 of its 60 pictures a second).
async function measureBonusTime(game, variant, name) {
  let bonus = null;
  const look = (dump) => {
    const { moves, reached } = levelProgress(dump);
    if (reached && moves > 0 && !levelEnd(dump)) throw new BonusTime(String(moves));
  };
  try {
    const played = await playLevel(game, { touch: true, onTurn: look });
    console.log(`  ${name.padEnd(30)} no bonus time (the level ended in ${played.end})`);
    return false;
  } catch (e) {
    if (!(e instanceof BonusTime)) throw e;
    bonus = { moves: Number(e.message), before: await frameStats(game), t0: Date.now() };
  }
  const start = await game.dump();
  for (let i = 0; i < 120 && !levelEnd(await game.dump()); i++) {
    await game.page.waitForTimeout(500);
  }
  const after = await frameStats(game);
  const end = await game.dump();
  const wall = (Date.now() - bonus.t0) / 1000;
  report(variant, name, bonus.before, after, wall,
    ` (${bonus.moves} moves, ${(end.seconds - start.seconds).toFixed(1)} s of game time)`);
  return true;
}

// For the reference pages: calls `tick` on every animation frame, and answers the animation
// frames a second over 3 s after half a second to settle in (a fresh page's first frames come
// late: counted from the first one, a page that then keeps 60 read 58).
const frameRateScript = `window.frameRate = (resolve, tick) => {
  let first = 0, from = 0, n = 0;
  const counter = { frame(now) {
    if (!first) first = now;
    else if (!from && now - first >= 500) from = now;
    else if (from) n++;
    if (!from || now - from < 3000) requestAnimationFrame(tick);
    else resolve((n * 1000) / (now - from));
  } };
  requestAnimationFrame(tick);
  return counter;
};`;

// A bare WebGL page: a canvas of the game canvas's pixels drawing `layers` blended pictures over
// all of it every animation frame; answers its animation frames a second.
async function bareWebGL(context, width, height, layers) {
  const page = await context.newPage();
  await page.setContent('<body style="margin:0"><canvas id="c"></canvas></body>');
  await page.evaluate(frameRateScript);
  const rate = await page.evaluate(([width, height, layers]) => new Promise((resolve) => {
    const canvas = document.getElementById('c');
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = `${width / devicePixelRatio}px`;
    canvas.style.height = `${height / devicePixelRatio}px`;
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false });
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; ' +
      'gl_Position = vec4(p, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec2 uv; uniform sampler2D t; ' +
      'void main() { gl_FragColor = texture2D(t, uv) * vec4(1.0, 1.0, 1.0, 0.8); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    const size = 256;
    const pixels = new Uint8Array(size * size * 4).map((_, i) => (i * 37) & 255);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, size, size, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    const tick = (now) => {
      gl.clear(gl.COLOR_BUFFER_BIT);
      for (let i = 0; i < layers; i++) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      counter.frame(now);
    };
    const counter = frameRate(resolve, tick);
  }), [width, height, layers]);
  await page.close();
  return rate;
}

async function references(context, width, height) {
  const empty = await context.newPage();
  await empty.goto('about:blank');
  await empty.evaluate(frameRateScript);
  const rate = await empty.evaluate(() => new Promise((resolve) => {
    const tick = (now) => counter.frame(now);
    const counter = frameRate(resolve, tick);
  }));
  await empty.close();
  note('reference', 'empty page', { afps: rate });
  const bare = [];
  for (const layers of [1, 2, 3, 4]) {
    const r = await bareWebGL(context, width, height, layers);
    note('reference', `bare WebGL, ${layers} full-canvas pictures`, { afps: r });
    bare.push(`${layers}: ${r.toFixed(1)}`);
  }
  console.log(`  reference: an empty page ${rate.toFixed(1)} animation frames/s; a bare WebGL ` +
    `page of ${width} x ${height} pixels drawing N blended pictures over it a frame: ` +
    `${bare.join(', ')}`);
}

async function runVariant(variant) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const game = new GamePage(await context.newPage());
  const t0 = Date.now();
  await game.open(service.base, variant ? `&${variant}` : '');
  const first = await game.page.evaluate(() => window.wundoFirstFrameMs);
  const bytes = await bytesBeforeFirstFrame(game.page);
  note(variant, 'first frame', { s: first / 1000 });
  console.log(`  first frame ${(first / 1000).toFixed(2)} s after navigation ` +
    `(${((Date.now() - t0) / 1000).toFixed(2)} s until the test saw the menu), ` +
    `${(bytes / 1e6).toFixed(2)} MB over the wire before it`);
  const canvas = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await measure(game, variant, 'main menu');

  await game.tapPath('menu/#0', { touch: true, timeout: 15000 });
  await game.waitFor((d) => hasNodeOfClass(d, 'GameScene'), 'the classic screen', 15000);
  await game.page.waitForTimeout(3000);
  await measure(game, variant, 'classic board');

  // The level again when it was lost.
  for (let tries = 0; tries < 3; tries++) {
    await reloadIntoLevelOne(game);
    if (await measureBonusTime(game, variant, 'adventure bonus time')) break;
  }
  await context.close();
  return canvas;
}

const range = (values, digits) => {
  const lo = Math.min(...values), hi = Math.max(...values);
  return lo.toFixed(digits) === hi.toFixed(digits) ? lo.toFixed(digits)
    : `${lo.toFixed(digits)}-${hi.toFixed(digits)}`;
};

try {
  let canvas = null;
  for (let r = 0; r < repeat; r++) {
    for (const variant of variants) {
      const load = loadavg()[0];
      loads.push(load);
      console.log(`run ${r + 1}/${repeat} ${variant || '(the page as it is)'}, load ${load.toFixed(1)}`);
      canvas = await runVariant(variant);
    }
    const ctx = await browser.newContext({ viewport: { width: 390, height: 844 },
      deviceScaleFactor: 2 });
    await references(ctx, canvas[0], canvas[1]);
    await ctx.close();
  }
  console.log(`\nsummary over ${repeat} run(s), load ${range(loads, 1)} on this machine's ` +
    `cores (ranges are lowest-highest):`);
  for (const [variant, byName] of Object.entries(results)) {
    console.log(variant || '(the page as it is)');
    for (const [name, list] of Object.entries(byName)) {
      const f = (k, d) => range(list.map((x) => x[k]), d);
      if (list[0].s !== undefined) console.log(`  ${name.padEnd(40)} ${f('s', 2)} s`);
      else if (list[0].fps === undefined) console.log(`  ${name.padEnd(40)} ${f('afps', 1)} animation frames/s`);
      else console.log(`  ${name.padEnd(40)} ${f('fps', 1)} fps, ${f('afps', 1)} animation ` +
        `frames/s, ${f('ms', 3)} ms of wasm a frame, ${f('cpu', 0)}% browser CPU`);
    }
  }
} finally {
  await browser.close();
  await service.stop();
}
