// The browser cases, in headless Chromium and in Firefox ESR: the intro
// (intro_cases.mjs), the intro on a phone (touch_cases.mjs) and the SNDH player page
// (player_cases.mjs) against build/web.
//   node tests/web/run.mjs [chromium|firefox ...]
//   (needs build/web and build/native-tools/bin: make web-test)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {engines, launch, runCases, serve, toolsDir, webDir} from './browser_lib.mjs';
import {introCases} from './intro_cases.mjs';
import {playerCases} from './player_cases.mjs';
import {touchCases} from './touch_cases.mjs';

for (const [what, file] of [['the web build', path.join(webDir, 'index.html')],
                            ['the frames tool', path.join(toolsDir, 'frames')],
                            ['the sndh tool', path.join(toolsDir, 'sndh')]]) {
  if (!fs.existsSync(file)) {
    console.log(`${what} is missing (${file}): make web-test builds it`);
    process.exit(1);
  }
}

const chosen = process.argv.length > 2 ? process.argv.slice(2) : Object.keys(engines);
const {server, url} = await serve(webDir);
let failed = 0;
for (const engine of chosen) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), `diskintro-web-${engine}-`));
  const browser = await launch(engine);
  // Each group opens its page when its turn comes: a page in the background gets
  // no animation frames.
  let failedHere = 0;
  for (const group of [introCases, touchCases, playerCases]) {
    const cases = await group(browser, url, work);
    failedHere += await runCases(cases.map(([name, body]) => [`${engine}: ${name}`, body]));
    for (const page of (await browser.pages()).slice(1)) await page.close();
  }
  await browser.close();
  if (failedHere === 0) fs.rmSync(work, {recursive: true, force: true});
  failed += failedHere;
}
server.kill();
process.exit(failed > 0 ? 1 : 0);
