'use strict';
// The player's oscilloscopes and level bars, drawn by the replay worker on the page's
// canvas (handed over as an OffscreenCanvas) at each of the worker's animation frames:
// the page's own thread does nothing per frame for them. Each scope shows the YM
// channel's frames that end at the frame heard now, its bar the channel's level there.
// Loaded by player_worker.js, which tells it of every block it renders and every report
// of the sound output.

const kScopeFrames = 1024;    // frames across one scope
const kRingFrames = 1 << 15;  // frames of each channel kept, by stream frame
const kScopeHeight = 90, kBarTop = 94, kBarHeight = 6, kScopeGap = 6;
const kLine = 0xff70d070, kDimLine = 0xff274927, kBlack = 0xff000000;  // RGBA in a little-endian word

const scopeView = {
  canvas: null,
  c2d: null,
  rate: 48000,
  rings: [0, 1, 2].map(() => new Float32Array(kRingFrames)),
  ringEnd: 0,     // the stream frame after the newest in the rings
  blocks: [],     // the latest blocks' first frames and levels, oldest first
  report: {heard: 0, time: 0, dry: true},  // the output's last report
  reportedAt: 0,  // when it came, by this worker's clock
  clock: {running: false, lag: 0},  // from the page: the sound runs, the speaker's lag in s
  muted: 0,       // bit n: channel n left out (drawn dim)
  scopes: [],
};

// The page's canvas, and its width when the page's layout changes.
function scopesAttach(canvas) {
  scopeView.canvas = canvas;
  scopeView.c2d = canvas.getContext('2d');
  self.requestAnimationFrame(scopesDraw);
}

function scopesResize(width) {
  const v = scopeView;
  if (!v.canvas) return;
  v.canvas.width = Math.max(3 * 16 + 2 * kScopeGap, width);
  const each = Math.floor((v.canvas.width - 2 * kScopeGap) / 3);
  v.scopes = [0, 1, 2].map((c) => {
    const image = v.c2d.createImageData(each, kScopeHeight);
    return {x: c * (each + kScopeGap), width: each, image, pixels: new Uint32Array(image.data.buffer),
            rows: new Int16Array(2 * each + 1),   // top and bottom row of each column, then the colour
            drawn: new Int16Array(2 * each + 1),  // the rows on the canvas
            shows: '', level: -1};                // shows: '', 'blank' or 'rows'
  });
}

// A rendered block: `channels` holds its frames' YM channels, 3 floats a frame.
function scopesKeep(at, frames, channels, levels) {
  const v = scopeView, base = at & (kRingFrames - 1);
  for (let i = 0; i < frames; ++i)
    for (let c = 0; c < 3; ++c) v.rings[c][(base + i) & (kRingFrames - 1)] = channels[3 * i + c];
  v.ringEnd = at + frames;
  v.blocks.push({at, frames, levels});
  if (v.blocks.length > 32) v.blocks.shift();
}

// The output's report of the frames it has taken.
function scopesReport(report) {
  scopeView.report = report;
  scopeView.reportedAt = performance.now();
}

// The frame heard now: the output's last report moved on by the time since it came
// (reports come every few milliseconds: a longer silence holds still), less the
// speaker's lag.
function scopesHeard() {
  const {report, reportedAt, clock, rate} = scopeView;
  if (report.dry || !clock.running) return report.heard;
  const since = Math.min(performance.now() - reportedAt, 50) / 1000;
  return report.heard + (since - clock.lag) * rate;
}

// Channel c at stream frame f, 0 where the rings hold nothing.
function sampleAt(c, f) {
  const v = scopeView;
  return f < v.ringEnd && f >= v.ringEnd - kRingFrames && f >= 0 ? v.rings[c][f & (kRingFrames - 1)] : 0;
}

// The scope's window: kScopeFrames frames that end at most a 64th of a second before
// the frame heard (within one animation frame), starting on a rising edge when the
// channel has one there, so that a steady tone stands still.
function windowStart(c, heard) {
  const search = Math.floor(scopeView.rate / 64), latest = heard - kScopeFrames;
  let lo = Infinity, hi = -Infinity;
  for (let f = latest - search - 1; f < heard; ++f) {
    const v = sampleAt(c, f);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (hi <= lo) return latest;
  const middle = (lo + hi) / 2;
  for (let f = latest; f > latest - search; --f)
    if (sampleAt(c, f - 1) < middle && sampleAt(c, f) >= middle) return f;
  return latest;
}

// Each column's rows: the span of the DAC values it covers (joined to the column
// before, so that edges are drawn), 0 at the bottom and full scale at the top.
function scopeRows(s, c, from, muted) {
  const w = s.width, rows = s.rows;
  const row = (v) => kScopeHeight - 4 - Math.round(v * (kScopeHeight - 8));
  let last = sampleAt(c, from);
  for (let x = 0; x < w; ++x) {
    const end = from + Math.floor((x + 1) * kScopeFrames / w);
    let lo = last, hi = last;
    for (let f = from + Math.floor(x * kScopeFrames / w); f < end; ++f) {
      const v = sampleAt(c, f);
      if (v < lo) lo = v;
      if (v > hi) hi = v;
      last = v;
    }
    rows[2 * x] = row(hi);
    rows[2 * x + 1] = row(lo);
  }
  rows[2 * w] = muted;
}

function paintScope(s, blank) {
  const {pixels, rows, width} = s;
  pixels.fill(kBlack);
  if (!blank) {
    const colour = rows[2 * width] ? kDimLine : kLine;
    for (let x = 0; x < width; ++x)
      for (let y = rows[2 * x]; y <= rows[2 * x + 1]; ++y) pixels[y * width + x] = colour;
  }
  scopeView.c2d.putImageData(s.image, s.x, 0);
}

function paintLevel(s, level) {
  const c2d = scopeView.c2d;
  c2d.fillStyle = '#202030';
  c2d.fillRect(s.x, kBarTop, s.width, kBarHeight);
  c2d.fillStyle = '#70d070';
  c2d.fillRect(s.x, kBarTop, Math.round(s.width * level / 15), kBarHeight);
}

function sameRows(a, b) {
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// Each frame puts back only what changed: a steady tone or a pause paints nothing.
function scopesDraw() {
  self.requestAnimationFrame(scopesDraw);
  const v = scopeView, heard = scopesHeard(), end = Math.floor(heard);
  const block = v.blocks.find((b) => heard >= b.at && heard < b.at + b.frames);
  v.scopes.forEach((s, c) => {
    const level = block ? block.levels[c] : 0;
    if (level !== s.level) paintLevel(s, s.level = level);
    if (!block) {
      if (s.shows !== 'blank') paintScope(s, true);
      s.shows = 'blank';
      return;
    }
    scopeRows(s, c, windowStart(c, end), v.muted >> c & 1);
    if (s.shows === 'rows' && sameRows(s.drawn, s.rows)) return;
    paintScope(s, false);
    s.drawn.set(s.rows);
    s.shows = 'rows';
  });
}

// For the page's tests: how many rows of each scope show its line.
function scopesLitRows() {
  const {canvas, c2d, scopes} = scopeView;
  const d = c2d.getImageData(0, 0, canvas.width, kScopeHeight).data;
  return scopes.map(({x, width}) => {
    let lit = 0;
    for (let row = 0; row < kScopeHeight; ++row) {
      let any = false;
      for (let col = x; col < x + width && !any; ++col) any = d[4 * (row * canvas.width + col) + 1] > 64;
      if (any) ++lit;
    }
    return lit;
  });
}
