// Measures the browser build in headless Chromium: its gzipped size, and over a
// 60-second run of the demo (F2) the frames it advances each second and the main
// thread's busy time (DevTools performance metrics, TaskDuration).
//   node tests/web/measure.mjs [SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, openPage, serve, sleep, waitInPage, webDir} from './browser_lib.mjs';

const seconds = Number(process.argv[2] || 60);
let gzipped = 0;
for (const name of ['index.html', 'diskintro.js', 'diskintro.wasm', 'player.html', 'player.js',
                    'player_worker.js', 'player_output.js']) {
  const size = zlib.gzipSync(fs.readFileSync(path.join(webDir, name)), {level: 9}).length;
  console.log(`${name}: ${size} bytes gzipped`);
  gzipped += size;
}
console.log(`total: ${gzipped} bytes gzipped (${(gzipped / 1048576).toFixed(2)} MiB)`);

const {server, url} = await serve(webDir);
const browser = await launch();
const {page, problems} = await openPage(browser, `${url}index.html?test`);
await waitInPage(page, () => window.diskIntroTest && diskIntroTest.phase() === 'launcher', 20000,
                 'the launcher');
await page.keyboard.press('F2');
await waitInPage(page, () => diskIntroTest.demoFrame > 0, 30000, 'the demo');
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const metrics = async () => Object.fromEntries(
    (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));

const start = await metrics();
const busyStart = await page.evaluate(() => ({...diskIntroTest.busyMs}));
// Frames per second by the page's own clock, so that a late read does not count
// as a fast second.
const perSecond = [];
const read = () => page.evaluate(() => [performance.now(), diskIntroTest.demoFrame]);
let last = await read();
for (let s = 0; s < seconds; ++s) {
  await sleep(1000);
  const now = await read();
  perSecond.push(Math.round((now[1] - last[1]) * 1000 / (now[0] - last[0])));
  last = now;
}
const end = await metrics();
const busyEnd = await page.evaluate(() => ({...diskIntroTest.busyMs}));
const wall = end.Timestamp - start.Timestamp;
const busy = (end.TaskDuration - start.TaskDuration) / wall;
const script = (end.ScriptDuration - start.ScriptDuration) / wall;
const sorted = [...perSecond].sort((a, b) => a - b);
console.log(`demo frames per second over ${seconds} s: min ${sorted[0]}, ` +
            `median ${sorted[Math.floor(sorted.length / 2)]}, max ${sorted.at(-1)}, ` +
            `mean ${(perSecond.reduce((a, b) => a + b, 0) / seconds).toFixed(2)}`);
console.log(`main thread busy ${(100 * busy).toFixed(1)} % of one core ` +
            `(script ${(100 * script).toFixed(1)} %)`);
const durations = Object.keys(end).filter((k) => k.endsWith('Duration'))
    .map((k) => `${k} ${(100 * (end[k] - start[k]) / wall).toFixed(1)} %`);
console.log(`main-thread time by kind: ${durations.join(', ')}`);
console.log(`in the program: frames ${((busyEnd.program - busyStart.program) / (10 * wall)).toFixed(1)} %, ` +
            `of which the copy to the canvas ${((busyEnd.present - busyStart.present) / (10 * wall)).toFixed(1)} %, ` +
            `sound ${((busyEnd.audio - busyStart.audio) / (10 * wall)).toFixed(1)} %`);
if (problems.length) console.log(`console: ${problems.join('; ')}`);
await browser.close();
server.kill();
