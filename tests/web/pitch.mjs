// The strongest frequency of a stretch of sound: a Hann-windowed FFT with the
// peak refined between its bins.
import fs from 'node:fs';

function Fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    const angle = -2 * Math.PI / len;
    for (let i = 0; i < n; i += len) {
      for (let k = 0; k < len / 2; ++k) {
        const wr = Math.cos(angle * k), wi = Math.sin(angle * k);
        const a = i + k, b = a + len / 2;
        const tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// `samples` is a power of two long. Frequencies below 40 Hz are left out.
export function DominantFrequency(samples, rate) {
  const n = samples.length;
  const re = new Float64Array(n), im = new Float64Array(n);
  let mean = 0;
  for (const v of samples) mean += v / n;
  for (let i = 0; i < n; ++i) re[i] = (samples[i] - mean) * (0.5 - 0.5 * Math.cos(2 * Math.PI * i / n));
  Fft(re, im);
  const mag = (k) => Math.hypot(re[k], im[k]);
  let best = Math.ceil(40 * n / rate);
  for (let k = best; k < n / 2 - 1; ++k) if (mag(k) > mag(best)) best = k;
  const a = Math.log(mag(best - 1) + 1e-12), b = Math.log(mag(best) + 1e-12);
  const c = Math.log(mag(best + 1) + 1e-12);
  const shift = (a - c) / (2 * (a - 2 * b + c));
  return (best + (Number.isFinite(shift) ? shift : 0)) * rate / n;
}

// {rate, samples} of a 16-bit mono WAV file, samples in -1 .. 1.
export function ReadWavMono(file) {
  const bytes = fs.readFileSync(file);
  const rate = bytes.readUInt32LE(24);
  let at = 12;
  while (at + 8 <= bytes.length && bytes.toString('ascii', at, at + 4) !== 'data')
    at += 8 + bytes.readUInt32LE(at + 4);
  const count = Math.floor(Math.min(bytes.readUInt32LE(at + 4), bytes.length - at - 8) / 2);
  const samples = new Float64Array(count);
  for (let i = 0; i < count; ++i) samples[i] = bytes.readInt16LE(at + 8 + 2 * i) / 32768;
  return {rate, samples};
}

// The amplitude of the sinusoid at `hz` in `samples` (a Hann-windowed single DFT bin).
export function AmplitudeAt(samples, rate, hz) {
  const n = samples.length;
  let re = 0, im = 0, weights = 0;
  for (let i = 0; i < n; ++i) {
    const w = 0.5 - 0.5 * Math.cos(2 * Math.PI * i / n), phase = 2 * Math.PI * hz * i / rate;
    weights += w;
    re += w * samples[i] * Math.cos(phase);
    im -= w * samples[i] * Math.sin(phase);
  }
  return 2 * Math.hypot(re, im) / weights;
}
