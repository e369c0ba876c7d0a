'use strict';
// The player's replay thread: the replay library's C interface (in diskintro.wasm,
// without running the intro) renders the tune in blocks a little ahead of the sound
// output, tells the page what each block holds (position, the STE's DMA sound) and
// draws each YM channel's scope and level on the page's canvas (player_scopes.js).
importScripts('diskintro.js', 'player_scopes.js');

const kBlockFrames = 512;
const kLeadFrames = 4096;  // kept ahead of the output (about 85 ms at 48 kHz)
// The page hears of blocks in sixteens (each message is a task there) and moves their
// positions on by itself; of the first blocks after a jump at once.
const kBlocksPerPost = 16;
const kEnded = -9;

let m = null;
let tune = 0;
let rate = 48000;
let feed = null;     // the port to the output worklet
let posted = 0;      // stream frames posted to the output
let heard = 0;       // the last frame the output reported playing
let playing = false;
let subtune = 0;
let advance = false;  // at a sub-tune's end: on to the next (else loop it)
let pcm = 0;     // the rendered block: stereo frames
let voices = 0;  // the same frames' YM2149 channels, 3 floats each
let news = [];      // blocks the page has not heard of yet
let jumped = false;  // the stream jumped (a start or seek) since the page last heard

const ready = fetch('diskintro.wasm').then((r) => r.arrayBuffer()).then((bytes) => CreateDiskIntro({
  noInitialRun: true,
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(bytes, imports).then((r) => receive(r.instance, r.module));
    return {};
  },
})).then((module) => {
  m = module;
  pcm = m._malloc(kBlockFrames * 8);
  voices = m._malloc(kBlockFrames * 12);
});

const text = (ptr) => m.UTF8ToString(ptr);
const tag = (name) => {
  const at = m._malloc(16);
  m.HEAPU8.set([...name].map((c) => c.charCodeAt(0)).concat(0), at);
  const value = text(m._SndhTuneTag(tune, at));
  m._free(at);
  return value;
};

function close() {
  playing = false;
  if (tune) m._SndhTuneClose(tune);
  tune = 0;
  flush();
}

function tellBlocks() {
  if (news.length === 0) return;
  postMessage({blocks: news});
  news = [];
}

// Drops what the output still holds: what plays next starts at once.
function flush() {
  tellBlocks();
  jumped = true;
  if (feed) feed.postMessage({flush: true, at: posted});
  heard = posted;
}

function open(bytes) {
  close();
  const data = m._malloc(bytes.length);
  const out = m._malloc(4);
  m.HEAPU8.set(bytes, data);
  const result = m._SndhTuneOpen(data, bytes.length, rate, out);
  tune = result === 0 ? new Int32Array(m.HEAPU8.buffer, out, 1)[0] : 0;
  m._free(data);
  m._free(out);
  if (!tune) {
    postMessage({error: text(m._SndhResultText(result))});
    return;
  }
  const count = m._SndhTuneSubtunes(tune);
  const subtunes = [];
  for (let s = 1; s <= count; ++s)
    subtunes.push({name: text(m._SndhTuneSubtuneName(tune, s)), ms: m._SndhTuneLengthMs(tune, s) >>> 0});
  postMessage({info: {
    title: tag('title'), composer: tag('composer'), year: tag('year'), subtunes,
    first: m._SndhTuneDefaultSubtune(tune), rate: m._SndhTunePlayRate(tune),
    timer: String.fromCharCode(m._SndhTuneTimer(tune)), packed: m._SndhTuneIsPacked(tune) !== 0,
  }});
}

// Starts sub-tune `s` at `ms`; a tune that fails says why.
function start(s, ms) {
  if (!tune) return;
  flush();
  const result = m._SndhTuneStart(tune, s);
  if (result !== 0) {
    fail(result);
    return;
  }
  if (ms > 0) m._SndhTuneSeek(tune, ms, 0);
  subtune = s;
  playing = true;
  postMessage({started: s, at: posted, machine: m._SndhTuneMachineModel(tune) === 2 ? 'STE' : 'ST'});
  pump();
}

function fail(result) {
  playing = false;
  const why = text(m._SndhTuneStatusText(tune)) || text(m._SndhResultText(result));
  postMessage({error: why, at: posted});
}

// Keeps the output kLeadFrames ahead of what it plays.
function pump() {
  while (playing && posted - heard < kLeadFrames) {
    const tell = m._SndhTuneTell(tune) >>> 0;
    const result = m._SndhTuneRenderVoices(tune, pcm, voices, kBlockFrames);
    const samples = m.HEAPF32.slice(pcm >> 2, (pcm >> 2) + 2 * kBlockFrames);
    const channels = m.HEAPF32.subarray(voices >> 2, (voices >> 2) + 3 * kBlockFrames);
    const rendered = m._SndhTuneFramesRendered(tune) >>> 0;
    const levels = [0, 1, 2].map((c) => m._SndhTuneLevel(tune, c, rendered - 1, 0));
    scopesKeep(posted, kBlockFrames, channels, levels);
    news.push({at: posted, frames: kBlockFrames, tell, dma: m._SndhTuneDmaUse(tune)});
    if (news.length >= kBlocksPerPost) tellBlocks();
    feed.postMessage({at: posted, frames: kBlockFrames, samples}, [samples.buffer]);
    posted += kBlockFrames;
    if (result === kEnded) {
      const count = m._SndhTuneSubtunes(tune);
      if (!advance) start(subtune, 0);
      else if (subtune < count) start(subtune + 1, 0);
      else {
        playing = false;
        tellBlocks();
        postMessage({finished: true, at: posted});
      }
      return;
    }
    if (result !== 0) fail(result);
  }
  if (!playing || jumped) tellBlocks();
  jumped = false;
}

onmessage = async (e) => {
  const d = e.data;
  await ready;
  if (d.output) {
    rate = scopeView.rate = d.rate;
    feed = d.output;
    feed.onmessage = (r) => {
      heard = r.data.heard;
      scopesReport(r.data);
      pump();
    };
  } else if (d.open) {
    open(new Uint8Array(d.open));
  } else if (d.start !== undefined) {
    start(d.start, d.ms || 0);
  } else if (d.seek !== undefined) {
    if (!tune || !subtune) return;
    flush();
    const result = m._SndhTuneSeek(tune, d.seek, 0);
    if (result !== 0 && result !== kEnded) fail(result);
    else {
      playing = true;
      pump();
    }
  } else if (d.muted !== undefined) {
    scopeView.muted = d.muted;
    if (tune) m._SndhTuneSetMuted(tune, d.muted);
  } else if (d.canvas) {
    scopesAttach(d.canvas);
  } else if (d.scopeWidth) {
    scopesResize(d.scopeWidth);
  } else if (d.clock) {
    scopeView.clock = d.clock;
  } else if (d.litRows) {
    postMessage({litRows: scopesLitRows(), heard: scopesHeard(), wall: performance.timeOrigin + performance.now()});
  } else if (d.advance !== undefined) {
    advance = d.advance;
  }
};
