// Writes the README's pictures of the browser build: the launcher page and the
// demo (F2) as headless Chromium shows them, the same on a phone-sized touch screen,
// and the SNDH player playing our test tune.
//   node tests/web/screenshot.mjs   -> docs/web-launcher.png, docs/web-demo.png,
//                                      docs/web-phone.png, docs/web-player.png
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launch, openPage, repoRoot, serve, sleep, waitInPage, webDir} from './browser_lib.mjs';

const {server, url} = await serve(webDir);
const browser = await launch();
const {page} = await openPage(browser, `${url}index.html?test`, 960, 560);
await waitInPage(page, () => window.diskIntroTest && diskIntroTest.phase() === 'launcher', 20000,
                 'the launcher');
await sleep(500);
await page.screenshot({path: path.join(repoRoot, 'docs/web-launcher.png')});
await page.keyboard.press('F2');
await waitInPage(page, () => diskIntroTest.demoFrame >= 400, 60000, 'demo frame 400');
await page.screenshot({path: path.join(repoRoot, 'docs/web-demo.png')});
await page.close();

// A phone, 390x844 CSS pixels at 3 device pixels each: the launcher and the demo
// side by side, halved.
const phone = (await openPage(browser, `${url}index.html?test`, 390, 844,
                              {deviceScaleFactor: 3, isMobile: true, hasTouch: true})).page;
await waitInPage(phone, () => window.diskIntroTest && diskIntroTest.phase() === 'launcher', 20000,
                 'the launcher');
await sleep(500);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'diskintro-shots-'));
await phone.screenshot({path: path.join(work, 'launcher.png')});
const r = await phone.evaluate(() => {
  const b = document.getElementById('launcher').getBoundingClientRect();
  return {x: b.x, y: b.y, scale: b.width / 798};
});
await phone.touchscreen.tap(r.x + 644 * r.scale, r.y + 313 * r.scale);  // the F2 monitor
await waitInPage(phone, () => diskIntroTest.demoFrame >= 400, 60000, 'demo frame 400');
await phone.screenshot({path: path.join(work, 'demo.png')});
execFileSync('convert', [path.join(work, 'launcher.png'), path.join(work, 'demo.png'), '-resize', '50%',
                         '-bordercolor', '#404048', '-border', '6', '+append',
                         path.join(repoRoot, 'docs/web-phone.png')]);
fs.rmSync(work, {recursive: true, force: true});
await phone.close();

// The player with our tune, its sub-tune 2 at 0:12.
const m68k = fs.mkdtempSync(path.join(os.tmpdir(), 'diskintro-tune-'));
execFileSync('m68k-linux-gnu-as', ['-m68000', '--register-prefix-optional',
                                   path.join(repoRoot, 'tests/web/fixtures/player.s'), '-o', path.join(m68k, 'p.o')]);
execFileSync('m68k-linux-gnu-objcopy', ['-O', 'binary', path.join(m68k, 'p.o'), path.join(m68k, 'player.sndh')]);
const player = (await openPage(browser, `${url}player.html#t=2&at=12`, 800, 620)).page;
await player.mouse.click(5, 5);
await (await player.$('#file')).uploadFile(path.join(m68k, 'player.sndh'));
await sleep(1500);
await player.screenshot({path: path.join(repoRoot, 'docs/web-player.png')});
fs.rmSync(m68k, {recursive: true, force: true});
await browser.close();
server.kill();
