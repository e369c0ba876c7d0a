// The intro in the browser, one visit from the launcher through the demo and back:
// the launcher page, the demo's frames against the frames tool's, the sound's pitch
// against the replay library's native rendering, a quiet console, and Escape back to
// the launcher.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {openPage, readRgb, repoRoot, toolsDir, waitInPage} from './browser_lib.mjs';
import {DominantFrequency, ReadWavMono} from './pitch.mjs';

const kKey = [255, 0, 255];
const kPageBackground = [16, 16, 20];  // #101014, index.html
const kDemoFrames = [1, 300, 1000];
const kDemoTrack = 7;                   // the driver's demo music
// Where the credit lines stand on the launcher picture (their base rows) and
// the label's columns.
const kCreditBaseRows = [137, 164, 191, 218, 245, 268];
const kLabelLeft = 300, kLabelRight = 600;

const pixelAt = (pic, x, y) => {
  const i = 3 * (y * pic.width + x);
  return [pic.rgb[i], pic.rgb[i + 1], pic.rgb[i + 2]];
};
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];


export async function introCases(browser, url, work) {
  const {page, problems} = await openPage(browser, `${url}index.html?test`);
  return [
    ['launcher: the disk on the page, key colour cut out, credit lines lettered', async () => {
      await waitInPage(page, () => window.diskIntroTest && diskIntroTest.phase() === 'launcher',
                       20000, 'the launcher');
      const rect = await page.evaluate(() => {
        const r = document.getElementById('launcher').getBoundingClientRect();
        return {x: Math.round(r.x), y: Math.round(r.y), width: r.width, height: r.height};
      });
      const shotFile = path.join(work, 'launcher.png');
      await page.screenshot({path: shotFile});
      const shot = readRgb(shotFile);
      const bare = readRgb(path.join(repoRoot, 'assets/built/launcher.bmp'));
      if (rect.width !== bare.width || rect.height !== bare.height)
        throw new Error(`launcher is ${rect.width}x${rect.height}, picture ${bare.width}x${bare.height}`);
      for (let i = 0; i < shot.rgb.length; i += 3) {
        if (same([shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]], kKey))
          throw new Error(`key colour visible at pixel ${i / 3}`);
      }
      // Where the picture holds the key colour the page shows through; elsewhere
      // the picture is drawn.
      let holes = 0, wrongHoles = 0, shown = 0;
      for (let y = 0; y < bare.height; ++y) {
        for (let x = 0; x < bare.width; ++x) {
          const seen = pixelAt(shot, rect.x + x, rect.y + y);
          if (same(pixelAt(bare, x, y), kKey)) {
            ++holes;
            if (!same(seen, kPageBackground)) ++wrongHoles;
          } else if (!same(seen, kPageBackground)) {
            ++shown;
          }
        }
      }
      if (holes === 0 || wrongHoles > 0) throw new Error(`${wrongHoles} of ${holes} cut-out pixels not see-through`);
      if (shown < bare.width * bare.height / 4) throw new Error(`only ${shown} picture pixels shown`);
      // Each credit line changes the label just above its base row.
      for (const base of kCreditBaseRows) {
        let lettered = 0;
        for (let y = base - 12; y < base - 1; ++y) {
          for (let x = kLabelLeft; x < kLabelRight; ++x) {
            if (!same(pixelAt(shot, rect.x + x, rect.y + y), pixelAt(bare, x, y))) ++lettered;
          }
        }
        if (lettered < 60) throw new Error(`credit line on row ${base}: ${lettered} pixels lettered`);
      }
    }],

    ['a click starts the sound: the note goes and the monitors\' meters follow the music', async () => {
      // The monitors' screens on the launcher picture (kLeftMonitorX, kMonitorY, 136x112).
      // Read through a fresh canvas each time: repeated reads of the page's own
      // canvas would draw a console warning.
      const litPixels = () => page.evaluate(() => {
        const copy = document.createElement('canvas');
        copy.width = 136;
        copy.height = 112;
        const c = copy.getContext('2d');
        c.drawImage(document.getElementById('launcher'), 64, 257, 136, 112, 0, 0, 136, 112);
        const d = c.getImageData(0, 0, 136, 112).data;
        let lit = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 0) ++lit;
        return lit;
      });
      const before = await litPixels();
      if (before !== 0) throw new Error(`${before} meter pixels lit before the sound started`);
      await page.mouse.click(5, 5);
      await waitInPage(page, () => document.getElementById('note').style.display === 'none', 5000,
                       'the note to go');
      const seen = new Set();
      for (let i = 0; i < 20; ++i) {
        seen.add(await litPixels());
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      if (Math.max(...seen) === 0) throw new Error('the meters stay dark');
      if (seen.size < 3) throw new Error(`the meters hardly move: ${[...seen].join(', ')} pixels lit`);
    }],

    ['the disk follows the mouse when dragged on its picture, not on its cut-out corners', async () => {
      const where = () => page.evaluate(() => {
        const r = document.getElementById('launcher').getBoundingClientRect();
        return [Math.round(r.x), Math.round(r.y)];
      });
      const drag = async (x, y) => {
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.move(x + 30, y + 20, {steps: 3});
        await page.mouse.move(x + 60, y + 40, {steps: 3});
        await page.mouse.up();
      };
      const [x0, y0] = await where();
      await drag(x0 + 1, y0 + 1);  // the picture's top-left corner is key colour
      const [x1, y1] = await where();
      if (x1 !== x0 || y1 !== y0) throw new Error(`moved from a cut-out pixel: ${x0},${y0} -> ${x1},${y1}`);
      await drag(x0 + 450, y0 + 150);  // the label
      const [x2, y2] = await where();
      if (x2 !== x0 + 60 || y2 !== y0 + 40) throw new Error(`dragged by 60,40: ${x0},${y0} -> ${x2},${y2}`);
    }],

    ['F2: frames 1, 300 and 1000 of the demo equal the frames tool\'s', async () => {
      await page.evaluate((frames) => frames.forEach((f) => diskIntroTest.want.add(f)), kDemoFrames);
      await page.keyboard.press('F2');
      await waitInPage(page, (last) => diskIntroTest.frames.has(last), 120000,
                       `demo frame ${kDemoFrames.at(-1)}`, kDemoFrames.at(-1));
      execFileSync(path.join(toolsDir, 'frames'),
                   ['--frames', kDemoFrames.join(','), '--out', work, '--no-sheet'], {stdio: 'ignore'});
      for (const frame of kDemoFrames) {
        const seen = Buffer.from(await page.evaluate((f) => {
          const rgba = diskIntroTest.frames.get(f);
          let s = '';
          for (let i = 0; i < rgba.length; i += 4) s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
          return btoa(s);
        }, frame), 'base64');
        const expected = readRgb(path.join(work, `frame_${String(frame).padStart(5, '0')}.png`));
        let differing = 0;
        for (let i = 0; i < expected.rgb.length; i += 3) {
          if (seen[i] !== expected.rgb[i] || seen[i + 1] !== expected.rgb[i + 1] ||
              seen[i + 2] !== expected.rgb[i + 2]) ++differing;
        }
        if (seen.length !== expected.rgb.length || differing > 0) {
          fs.writeFileSync(path.join(work, `browser_${frame}.rgb`), seen);
          throw new Error(`frame ${frame}: ${differing} pixels differ (browser's in ${work})`);
        }
      }
    }],

    ['sound: the output is not silent and carries the demo music\'s pitch', async () => {
      // The strongest frequency the page's analyser hears must be the one the
      // replay library renders natively at the same point of the tune, give or
      // take the output's reporting delay. A read that straddles a change of note
      // may mix two, so four of six reads must agree.
      const wav = path.join(work, 'demo.wav');
      execFileSync(path.join(toolsDir, 'sndh'),
                   ['render', path.join(repoRoot, 'assets/built/demo_music.ice'), '-t', String(kDemoTrack),
                    '--length', '60', '-o', wav],
                   {stdio: 'ignore'});
      const native = ReadWavMono(wav);
      const kWindow = 8192;
      const misses = [];
      for (let read = 0; read < 6; ++read) {
        const {heard, rate, samples} = await page.evaluate(() => {
          const a = diskIntroTest.analyser;
          const data = new Float32Array(a.fftSize);
          a.getFloatTimeDomainData(data);
          return {heard: diskIntroTest.musicFramesHeard(), rate: a.context.sampleRate,
                  samples: Array.from(data)};
        });
        const rms = Math.sqrt(samples.reduce((s, v) => s + v * v, 0) / samples.length);
        if (!(rms > 0.01)) throw new Error(`read ${read}: silent (RMS ${rms.toFixed(4)})`);
        const f = DominantFrequency(Float64Array.from(samples), rate);
        const end = Math.round(heard / rate * native.rate);
        const expected = [];
        for (let shift = -6144; shift <= 2048; shift += 512) {
          const from = end + shift - kWindow;
          if (from < 0 || from + kWindow > native.samples.length) continue;
          expected.push(DominantFrequency(native.samples.slice(from, from + kWindow), native.rate));
        }
        if (expected.length === 0) throw new Error(`read ${read}: music position ${heard} out of range`);
        if (!expected.some((g) => Math.abs(g - f) <= Math.max(0.015 * g, 2))) {
          misses.push(`${f.toFixed(1)} Hz heard at ${(heard / rate).toFixed(2)} s where the tune ` +
                      `has ${expected.map((g) => g.toFixed(1)).join(', ')} Hz`);
        }
        await new Promise((resolve) => setTimeout(resolve, 300));
      }
      if (misses.length > 2) throw new Error(misses.join('; '));
    }],

    ['Escape in the demo returns to the launcher', async () => {
      await page.keyboard.press('Escape');
      await waitInPage(page, () => diskIntroTest.runs === 2 && diskIntroTest.phase() === 'launcher',
                       10000, 'the launcher of a second run');
    }],

    ['F1 refused by the browser: the Sorry question in the page; No goes back to the launcher',
     async () => {
       await page.evaluate(() => {
         window.keptRequestFullscreen = HTMLElement.prototype.requestFullscreen;
         HTMLElement.prototype.requestFullscreen = () => Promise.reject(new TypeError('refused'));
       });
       await page.keyboard.press('F1');
       await waitInPage(page, () => document.getElementById('dialog').style.display === 'block',
                        10000, 'the question');
       const asked = await page.evaluate(() => [document.getElementById('dialog-title').textContent,
                                                document.getElementById('dialog-text').textContent]);
       const text = 'Your screen does not support 640 x 480 x 32bit x 60hz mode\r\n' +
                    'Do you still want To Continue?';
       if (asked[0] !== 'Sorry' || asked[1] !== text) throw new Error(`asked ${JSON.stringify(asked)}`);
       await page.click('#dialog-no');
       await waitInPage(page, () => diskIntroTest.runs === 3 && diskIntroTest.phase() === 'launcher',
                        10000, 'the launcher of a third run');
       await page.evaluate(() => { HTMLElement.prototype.requestFullscreen = window.keptRequestFullscreen; });
     }],

    ['F1 granted: the 640x480 canvas takes the display; leaving it leaves the demo', async () => {
      await page.keyboard.press('F1');
      await waitInPage(page, () => diskIntroTest.phase() === 'demo', 10000, 'the demo screen');
      const seen = await page.evaluate(() => {
        const s = document.fullscreenElement;
        return s ? `${s.id} ${s.width}x${s.height}` : 'no full screen';
      });
      if (seen !== 'screen 640x480') throw new Error(`full screen: ${seen}`);
      await page.evaluate(() => document.exitFullscreen());
      await waitInPage(page, () => diskIntroTest.runs === 4 && diskIntroTest.phase() === 'launcher',
                       10000, 'the launcher of a fourth run');
    }],

    ['no console errors or warnings', async () => {
      if (problems.length > 0) throw new Error(problems.join('; '));
    }],
  ];
}
