// The intro on a phone: a 390x844 touch screen at three device pixels per CSS pixel.
// The launcher and the demo scale to it; taps and a finger's drag stand in for the keys
// and the mouse.
import {execFileSync} from 'node:child_process';
import path from 'node:path';

import {openPage, readRgb, toolsDir, waitInPage} from './browser_lib.mjs';

const kPhone = {width: 390, height: 844};
const kPhoneDevice = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kF2Monitor = [644, 313];  // the right monitor's screen, in launcher picture pixels
const kFrame = 300;

export async function touchCases(browser, url, work) {
  const {page, problems} =
      await openPage(browser, `${url}index.html?test`, kPhone.width, kPhone.height, kPhoneDevice);
  const rectOf = (id) => page.evaluate((i) => {
    const r = document.getElementById(i).getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  }, id);
  const runs = () => page.evaluate(() => diskIntroTest.runs);

  return [
    ['touch: the launcher fits the phone, its aspect kept, its cut-out see-through', async () => {
      await waitInPage(page, () => window.diskIntroTest && diskIntroTest.phase() === 'launcher', 20000,
                       'the launcher');
      const r = await rectOf('launcher');
      if (r.width > kPhone.width || Math.abs(r.width / r.height - 798 / 405) > 0.01)
        throw new Error(`launcher shown ${r.width}x${r.height} on a ${kPhone.width} wide screen`);
      const shot = readRgb(await screenshot(page, work, 'phone_launcher.png'));
      // The picture's top-left corner is key colour: the page shows through it.
      const at = (x, y) => 3 * (Math.round(y * 3) * shot.width + Math.round(x * 3));
      const corner = at(r.x + 1, r.y + 1);
      const seen = [...shot.rgb.subarray(corner, corner + 3)];
      if (seen.join() !== '16,16,20') throw new Error(`the cut-out corner shows ${seen}`);
    }],

    ['touch: a finger drags the disk', async () => {
      const r = await rectOf('launcher');
      const x = r.x + r.width * 0.55, y = r.y + r.height * 0.35;  // on the label
      await page.touchscreen.touchStart(x, y);
      await page.touchscreen.touchMove(x + 10, y + 15);
      await page.touchscreen.touchMove(x + 20, y + 30);
      await page.touchscreen.touchEnd();
      const moved = await rectOf('launcher');
      if (Math.round(moved.x - r.x) !== 20 || Math.round(moved.y - r.y) !== 30)
        throw new Error(`dragged by 20,30: moved by ${moved.x - r.x},${moved.y - r.y}`);
    }],

    [`touch: a tap on the F2 monitor starts the demo; its frame ${kFrame} scaled back is the frames tool's`,
     async () => {
       const r = await rectOf('launcher');
       const scale = r.width / 798;
       await page.evaluate((f) => { diskIntroTest.holdAt = f; }, kFrame);
       await page.touchscreen.tap(r.x + kF2Monitor[0] * scale, r.y + kF2Monitor[1] * scale);
       await waitInPage(page, () => diskIntroTest.held, 120000, `demo frame ${kFrame}`);
       const s = await rectOf('screen');
       if (s.width > kPhone.width || Math.abs(s.width / s.height - 640 / 400) > 0.01)
         throw new Error(`demo shown ${s.width}x${s.height}`);
       const shot = readRgb(await screenshot(page, work, 'phone_demo.png'));
       await page.evaluate(() => diskIntroTest.release());
       execFileSync(path.join(toolsDir, 'frames'), ['--frames', String(kFrame), '--out', work, '--no-sheet'],
                    {stdio: 'ignore'});
       const expected = readRgb(path.join(work, `frame_${String(kFrame).padStart(5, '0')}.png`));
       // Each picture pixel read back at its centre on the screenshot.
       const k = shot.width / kPhone.width;
       let differing = 0;
       for (let y = 0; y < expected.height; ++y) {
         for (let x = 0; x < expected.width; ++x) {
           const sx = Math.floor((s.x + (x + 0.5) * s.width / expected.width) * k);
           const sy = Math.floor((s.y + (y + 0.5) * s.height / expected.height) * k);
           const a = 3 * (sy * shot.width + sx), b = 3 * (y * expected.width + x);
           if (Math.abs(shot.rgb[a] - expected.rgb[b]) + Math.abs(shot.rgb[a + 1] - expected.rgb[b + 1]) +
               Math.abs(shot.rgb[a + 2] - expected.rgb[b + 2]) > 24) ++differing;
         }
       }
       // Nearest-pixel scaling may pick a neighbour where the screen's pixel edges and
       // the picture's fall close together.
       if (differing > expected.width * expected.height / 50)
         throw new Error(`${differing} of ${expected.width * expected.height} pixels differ (${work})`);
     }],

    ['touch: a tap in the demo goes back to the launcher', async () => {
      const before = await runs();
      const s = await rectOf('screen');
      await page.touchscreen.tap(s.x + s.width / 2, s.y + s.height / 2);
      await waitInPage(page, (n) => diskIntroTest.runs === n + 1 && diskIntroTest.phase() === 'launcher',
                       10000, 'the launcher of the next run', before);
    }],

    ['touch: no console errors or warnings', async () => {
      if (problems.length > 0) throw new Error(problems.join('; '));
    }],
  ];
}

async function screenshot(page, work, name) {
  const file = path.join(work, name);
  await page.screenshot({path: file});
  return file;
}
