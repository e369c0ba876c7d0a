// Measures the SNDH player page in headless Chromium: over SECONDS of our 50 Hz test
// tune playing, the main thread's busy time (DevTools performance metrics,
// TaskDuration), with the replay in its worker and the sound in its worklet.
//   node tests/web/measure_player.mjs [SECONDS]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launch, openPage, repoRoot, serve, sleep, waitInPage, webDir} from './browser_lib.mjs';

const seconds = Number(process.argv[2] || 60);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'diskintro-measure-'));
const tune = path.join(work, 'player.sndh');
execFileSync('m68k-linux-gnu-as', ['-m68000', '--register-prefix-optional',
                                   path.join(repoRoot, 'tests/web/fixtures/player.s'), '-o', `${tune}.o`]);
execFileSync('m68k-linux-gnu-objcopy', ['-O', 'binary', `${tune}.o`, tune]);

const {server, url} = await serve(webDir);
const browser = await launch();
const {page, problems} = await openPage(browser, `${url}player.html?test`);
await page.mouse.click(5, 5);
await (await page.$('#file')).uploadFile(tune);
await waitInPage(page, () => playerTest.state().subtune === 1, 10000, 'the tune to play');
await page.evaluate(() => document.getElementById('advance').click());  // on through all three
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const metrics = async () => Object.fromEntries(
    (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const start = await metrics();
await sleep(seconds * 1000);
const end = await metrics();
const wall = end.Timestamp - start.Timestamp;
const share = (k) => (100 * (end[k] - start[k]) / wall).toFixed(1);
console.log(`player, ${seconds} s of a 50 Hz tune: main thread busy ${share('TaskDuration')} % of one core ` +
            `(script ${share('ScriptDuration')} %, layout ${share('LayoutDuration')} %, ` +
            `style ${share('RecalcStyleDuration')} %)`);
const state = await page.evaluate(() => playerTest.state());
console.log(`still playing: sub-tune ${state.subtune} at ${(state.position / 1000).toFixed(1)} s`);
if (problems.length > 0) console.log(`console: ${problems.join('; ')}`);
await browser.close();
server.kill();
fs.rmSync(work, {recursive: true, force: true});
