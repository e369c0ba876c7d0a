// The player page (player.html): our own test tunes, assembled here from
// tests/web/fixtures/*.s, opened through the file input and heard through the
// page's analyser.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {openPage, repoRoot, sleep, toolsDir, waitInPage} from './browser_lib.mjs';
import {AmplitudeAt, DominantFrequency, ReadWavMono} from './pitch.mjs';

const kFixtures = path.join(repoRoot, 'tests/web/fixtures');
const kYmHz = 2000000;  // the ST's YM2149 clock: a tone of period P sounds at kYmHz / 16 / P

// The fixture tune's pitch at `ms` into sub-tune `subtune` (tests/web/fixtures/player.s).
const tonePitch = (subtune, ms) => kYmHz / 16 / (100 * subtune + 8 * (Math.floor(ms / 1000) % 16));

// Assembles fixtures/NAME.s into WORK/NAME.sndh.
function assemble(name, work) {
  const object = path.join(work, `${name}.o`), tune = path.join(work, `${name}.sndh`);
  execFileSync('m68k-linux-gnu-as', ['-m68000', '--register-prefix-optional',
                                     path.join(kFixtures, `${name}.s`), '-o', object]);
  execFileSync('m68k-linux-gnu-objcopy', ['-O', 'binary', object, tune]);
  return tune;
}

export async function playerCases(browser, url, work) {
  const tunes = Object.fromEntries(['player', 'crash', 'hang', 'ste_dma'].map((n) => [n, assemble(n, work)]));
  const junk = path.join(work, 'junk.sndh');
  fs.writeFileSync(junk, 'This is not a tune at all, only some text.\n'.repeat(4));
  const badIce = path.join(work, 'bad_ice.sndh');
  fs.writeFileSync(badIce, Buffer.concat([Buffer.from('ICE!'), Buffer.from([0, 0, 0, 40, 0, 0, 1, 0]),
                                          Buffer.alloc(28, 0x5a)]));
  const {page, problems} = await openPage(browser, `${url}player.html?test`);
  const state = () => page.evaluate(() => playerTest.state());
  const load = async (file) => {
    const input = await page.$('#file');
    await input.uploadFile(file);
  };
  // The last 8192 frames the page sounds: their strongest frequency and loudness.
  const heard = async (size = 8192) => {
    const {samples, rate, position} = await page.evaluate((n) => {
      const data = new Float32Array(playerTest.analyser.fftSize);
      playerTest.analyser.getFloatTimeDomainData(data);
      return {samples: Array.from(data.subarray(data.length - n)),
              rate: playerTest.analyser.context.sampleRate, position: playerTest.state().position};
    }, size);
    const rms = Math.sqrt(samples.reduce((s, v) => s + v * v, 0) / samples.length);
    return {f: DominantFrequency(Float64Array.from(samples), rate), rms, position, rate,
            at: (hz) => AmplitudeAt(samples, rate, hz)};
  };
  const near = (f, g) => Math.abs(f - g) <= Math.max(0.01 * g, 2);
  // Waits for sound, then for the pitch the tune has where the page says it is.
  const expectTone = async (subtune) => {
    await waitInPage(page, (s) => playerTest.state().subtune === s, 10000, `sub-tune ${subtune}`, subtune);
    await sleep(400);
    const h = await heard();
    if (!(h.rms > 0.01)) throw new Error(`silent (RMS ${h.rms.toFixed(4)})`);
    const expected = [-170, 0].map((shift) => tonePitch(subtune, Math.max(0, h.position + shift)));
    if (!expected.some((g) => near(h.f, g)))
      throw new Error(`${h.f.toFixed(1)} Hz at ${(h.position / 1000).toFixed(2)} s, expected ` +
                      `${expected.map((g) => g.toFixed(1)).join(' or ')} Hz`);
  };

  return [
    ['player: a tune from the file input shows its tags and sub-tunes and sounds at its pitch', async () => {
      await page.mouse.click(5, 5);  // the gesture that lets the page make sound
      await load(tunes.player);
      await expectTone(1);
      const shown = await page.evaluate(() => ({
        title: document.getElementById('title').textContent,
        composer: document.getElementById('composer').textContent,
        year: document.getElementById('year').textContent,
        timer: document.getElementById('timer').textContent,
        subtunes: [...document.querySelectorAll('#subtunes li')].map((li) => li.textContent.replace(/\s+/g, ' ')),
      }));
      const expected = {title: 'Player test: Rising', composer: 'DiskIntro', year: '2026',
                        timer: 'MFP timer C, 50 Hz',
                        subtunes: ['1. Rising 1:00', '2. Lower 1:30', '3. Short 0:20']};
      if (JSON.stringify(shown) !== JSON.stringify(expected)) throw new Error(`shown ${JSON.stringify(shown)}`);
      // Each channel's scope draws that channel alone: A's square wave spans rows,
      // B and C stay on one line. The worker that draws them draws the frame at the
      // speaker, within an animation frame (the median of a few looks: the audio
      // clock the page reads moves in steps of its device's buffer).
      const looks = [];
      for (let i = 0; i < 7; ++i) looks.push(await page.evaluate(() => playerTest.scopes()));
      const {rows} = looks[0];
      if (!(rows[0] > 40 && rows[1] <= 3 && rows[2] <= 3)) throw new Error(`scope rows lit: ${rows.join(', ')}`);
      const off = looks.map((l) => l.offMs).sort((a, b) => a - b)[3];
      if (!(Math.abs(off) < 1000 / 60)) throw new Error(`the scopes draw ${off.toFixed(1)} ms off the sound`);
    }],

    ['player: another sub-tune changes the title, the length and the pitch', async () => {
      await page.click('#subtunes li:nth-child(2)');
      await expectTone(2);
      const s = await state();
      if (s.title !== 'Player test: Lower' || s.length !== 90000)
        throw new Error(`title "${s.title}", length ${s.length} ms`);
      await page.keyboard.press('p');  // back to the first
      await expectTone(1);
    }],

    ['player: a seek to 30 s lands within 50 ms and sounds as the native render there', async () => {
      const wav = path.join(work, 'player.wav');
      execFileSync(path.join(toolsDir, 'sndh'), ['render', tunes.player, '-t', '1', '--length', '32', '-o', wav],
                   {stdio: 'ignore'});
      const nativeTune = ReadWavMono(wav);
      // The seek bar's 500 of 1000 is 30 s of the 60 s sub-tune.
      await page.evaluate(() => {
        const bar = document.getElementById('seek');
        bar.value = 500;
        bar.dispatchEvent(new Event('change'));
      });
      // The analyser holds the last 8192 frames heard: wait until all of them are
      // from after the seek, and still before the tone steps at 31 s.
      await waitInPage(page, () => {
        const window = 8192 * 1000 / playerTest.analyser.context.sampleRate;
        const p = playerTest.state().position;
        return p >= 30000 + window + 50 && p < 30800;
      }, 5000, 'a whole analyser window after 30 s');
      const h = await heard();
      const at = Math.round(30.5 * nativeTune.rate);
      const g = DominantFrequency(nativeTune.samples.slice(at - 4096, at + 4096), nativeTune.rate);
      if (!near(h.f, g)) throw new Error(`${h.f.toFixed(1)} Hz heard at 30 s, the native render has ${g.toFixed(1)} Hz`);
      // The tone steps at 31 s: the position the page shows when the sound steps. Each
      // shot is the analyser's last 4096 frames; the step is the first shot from which
      // on every shot is nearer the new tone (a stutter of the output under load can
      // make one shot read wrong).
      const kShot = 4096;
      const shots = await page.evaluate((n) => new Promise((resolve) => {
        const shots = [];
        const data = new Float32Array(playerTest.analyser.fftSize);
        const take = () => {
          playerTest.analyser.getFloatTimeDomainData(data);
          const {position, latency} = playerTest.state();
          shots.push({position, latency, samples: Array.from(data.subarray(data.length - n))});
          if (position < 31400) setTimeout(take, 10); else resolve(shots);
        };
        take();
      }), kShot);
      const before = tonePitch(1, 30000), after = tonePitch(1, 31000);
      const isAfter = shots.map((s) => {
        const f = DominantFrequency(Float64Array.from(s.samples), h.rate);
        return Math.abs(f - after) < Math.abs(f - before);
      });
      const first = isAfter.lastIndexOf(false) + 1;
      if (first >= shots.length) throw new Error('the tone did not step at 31 s');
      const stepped = shots[first];
      // The window's newer half holds the new tone: half a shot after the step. The
      // analyser hears what is rendered, the page shows what is heard: the output's
      // latency later.
      const offset = stepped.position + stepped.latency - kShot / 2 * 1000 / h.rate - 31000;
      if (Math.abs(offset) > 50) throw new Error(`the tone stepped when the page showed ${stepped.position.toFixed(0)} ms (${offset.toFixed(0)} ms off)`);
    }],

    ['player: channel A muted (key 1) leaves the one-channel tune silent; unmuted it sounds', async () => {
      // The output's coupling capacitor (0.34 Hz) lets the step of the channel's last
      // level die away over a second or two: then nothing is left.
      await page.keyboard.press('1');
      let muted;
      for (const end = Date.now() + 5000; Date.now() < end;) {
        await sleep(200);
        muted = await heard();
        if (muted.rms < 1e-4) break;
      }
      if (!(muted.rms < 1e-4)) throw new Error(`RMS ${muted.rms.toFixed(5)} 5 s after muting channel A`);
      await page.keyboard.press('1');
      await sleep(400);
      const back = await heard();
      if (!(back.rms > 0.01)) throw new Error(`RMS ${back.rms.toFixed(4)} after unmuting`);
    }],

    ['player: the STE tune shows its DMA sound and stereo; key 4 mutes the DMA alone', async () => {
      // tests/web/fixtures/ste_dma.s: channel A at 500 Hz (the STE's YM clock makes it
      // 500.7), the DMA at 50066 / 16 Hz; sub-tune 1 stereo, 2 mono.
      const ym = 2002653 / 16 / 250, dma = 50066 / 16;
      const shown = () => page.evaluate(() => playerTest.dma());
      // The sound some time after a change: the output's lead and the analyser's window.
      const settled = async (ok) => {
        let h;
        for (const end = Date.now() + 3000; Date.now() < end;) {
          await sleep(200);
          h = await heard();
          if (ok(h)) break;
        }
        return h;
      };
      await load(tunes.ste_dma);
      await waitInPage(page, () => playerTest.state().subtune === 1 && playerTest.dma().shown, 10000, 'the DMA sound');
      if (!(await shown()).stereo) throw new Error('sub-tune 1 plays stereo frames: no stereo shown');
      let h = await settled((s) => s.at(dma) > 0.05 && s.at(ym) > 0.02);
      if (!(h.at(dma) > 0.05 && h.at(ym) > 0.02))
        throw new Error(`before the mute: DMA ${h.at(dma).toFixed(4)}, YM ${h.at(ym).toFixed(4)}`);
      await page.keyboard.press('4');
      h = await settled((s) => s.at(dma) < 1e-3);
      if (!(h.at(dma) < 1e-3 && h.at(ym) > 0.02))
        throw new Error(`DMA muted: DMA ${h.at(dma).toFixed(4)}, YM ${h.at(ym).toFixed(4)}`);
      await page.keyboard.press('4');
      h = await settled((s) => s.at(dma) > 0.05);
      if (!(h.at(dma) > 0.05)) throw new Error(`DMA unmuted: DMA ${h.at(dma).toFixed(4)}`);
      await page.keyboard.press('n');
      await waitInPage(page, () => playerTest.state().subtune === 2, 10000, 'sub-tune 2');
      await sleep(400);
      const mono = await shown();
      if (!mono.shown || mono.stereo) throw new Error(`sub-tune 2 (mono DMA) shows ${JSON.stringify(mono)}`);
      await load(tunes.player);
      await expectTone(1);
      const ymOnly = await shown();
      if (ymOnly.shown || ymOnly.stereo) throw new Error(`the YM tune shows ${JSON.stringify(ymOnly)}`);
    }],

    ['player: junk, bad packing, a crash and a hung INIT each say so, then a good tune plays', async () => {
      for (const [file, message] of [[junk, /^not an SNDH file$/], [badIce, /^bad ICE! packing$/],
                                     [tunes.crash, /^the tune crashed at PC \$[0-9A-F]{6}: illegal instruction$/],
                                     [tunes.hang, /^the tune's INIT hung$/]]) {
        await load(file);
        await waitInPage(page, () => playerTest.state().error !== '', 20000, `a message for ${path.basename(file)}`);
        const {error} = await state();
        if (!message.test(error)) throw new Error(`${path.basename(file)}: "${error}"`);
        await load(tunes.player);
        await waitInPage(page, () => playerTest.state().error === '', 5000, 'the message to go');
        await expectTone(1);
      }
    }],

    ['player: the address holds the sub-tune and position (#t=2&at=63), and follows them', async () => {
      const shared = (await openPage(browser, `${url}player.html?test#t=2&at=63`)).page;
      await shared.mouse.click(5, 5);
      await (await shared.$('#file')).uploadFile(tunes.player);
      await waitInPage(shared, () => playerTest.state().subtune === 2, 10000, 'sub-tune 2');
      await sleep(1500);
      const {position} = await shared.evaluate(() => playerTest.state());
      if (!(position >= 63000 && position < 66000)) throw new Error(`at ${position} ms, not 63 s on`);
      const hash = await shared.evaluate(() => location.hash);
      if (!/^#t=2&at=6[3-5]$/.test(hash)) throw new Error(`the address ends in ${hash}`);
      await shared.close();
    }],

    ['player: no console errors or warnings', async () => {
      if (problems.length > 0) throw new Error(problems.join('; '));
    }],
  ];
}
