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

  dump() {
    return this.page.evaluate(() => window.wundo.dump());
  }

  // Waits until the dump satisfies a condition; returns that dump.
  async waitFor(condition, what, timeout = 10000) {
    const end = Date.now() + timeout;
    let last = null;
    while (Date.now() < end) {
      last = await this.page.evaluate(() => (window.wundo && window.Module && Module.calledRun
        ? window.wundo.dump() : null)).catch(() => null);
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
