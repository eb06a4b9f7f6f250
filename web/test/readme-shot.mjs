// Makes docs/screenshots/web.png: the page's main menu in a desktop window beside the classic
// board on a phone (390 x 844, touch), both in Debian's Chromium.
// Usage: node readme-shot.mjs --site DIR --service PROGRAM --out FILE
import { parseArgs, startService, launchBrowser, GamePage } from './game.mjs';

const args = parseArgs(process.argv.slice(2));
const service = await startService(args.service, args.site);
const browser = await launchBrowser();
try {
  const desk = await browser.newContext({ viewport: { width: 560, height: 760 } });
  const menu = new GamePage(await desk.newPage());
  await menu.open(service.base);
  await menu.page.waitForTimeout(1500);
  const menuShot = await menu.page.screenshot();

  const phone = await browser.newContext({ viewport: { width: 390, height: 844 },
    isMobile: true, hasTouch: true });
  const game = new GamePage(await phone.newPage());
  await game.open(service.base);
  await game.tapPath('menu/#0', { touch: true, timeout: 15000 });
  await game.page.waitForTimeout(5000);
  const boardShot = await game.page.screenshot();

  const sheet = await browser.newPage({ viewport: { width: 560 + 390 + 60, height: 844 + 40 } });
  const img = (png) => `<img src="data:image/png;base64,${png.toString('base64')}">`;
  await sheet.setContent(`<body style="margin:0;background:#fff;display:flex;gap:20px;
    padding:20px;align-items:center">${img(menuShot)}${img(boardShot)}</body>`);
  await sheet.screenshot({ path: args.out });
} finally {
  await browser.close();
  await service.stop();
}
