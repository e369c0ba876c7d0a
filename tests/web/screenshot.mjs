// Writes the README's pictures of the browser build: the launcher page and the
// demo (F2) as headless Chromium shows them.
//   node tests/web/screenshot.mjs   -> docs/web-launcher.png, docs/web-demo.png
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
await browser.close();
server.kill();
