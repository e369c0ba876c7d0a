'use strict';
// The page around the program (src/platform/web/web_page.h): the launcher and
// demo canvases, the keys, the in-page question, the animation frames and the
// sound output. The page outlives the program: when a run ends (Escape in the
// demo, or No to the question) it starts a fresh one on the launcher.
const diskIntroPage = (() => {
  const kKeys = {F1: 0x70, F2: 0x71, Escape: 0x1b};
  const kKeyLeftButton = 0x01;
  // Where a tap on the launcher picture stands for a key: each monitor with its caption.
  const kTapZones = [{key: 0x70, left: 50, top: 227, right: 220, bottom: 370},
                     {key: 0x71, left: 573, top: 229, right: 722, bottom: 370}];
  const kTapTravel = 12;   // CSS pixels a finger may move in a tap
  const kSwipeDown = 60;   // CSS pixels down that leave the demo
  const kSampleRate = 48000;
  const kBlockFrames = 512;   // rendered per call into the program
  const kLeadFrames = 4096;   // kept ahead of the listener (about 85 ms)
  const byId = (id) => document.getElementById(id);
  const launcher = byId('launcher'), screen = byId('screen'), note = byId('note');
  const dialog = byId('dialog');

  const state = {
    phase: 'start',  // 'launcher', 'demo', or 'start' between them
    events: 0,
    down: new Set(),
    presses: [],     // keys pressed, oldest first, until the program takes them
    fullRequest: null,
    mask: null,
    screenImage: null,
    drag: null,
    scale: 1,        // CSS pixels per launcher pixel
    touch: null,     // where a finger went down, to tell a tap or a swipe
    instance: null,
    wasmModule: null,
  };
  const audio = {ctx: null, port: null, queue: null, posted: 0, played: 0, base: 0};

  // The test hook (index.html?test): frames read back by number, the audio
  // graph's analyser, the demo's frame count.
  const test = new URLSearchParams(location.search).has('test') ?
      {want: new Set(), frames: new Map(), demoFrame: 0, analyser: null, runs: 0,
       phase: () => state.phase,
       busyMs: {program: 0, audio: 0, present: 0},  // main-thread time spent in the program
       musicFramesHeard: () => (state.instance ? state.instance._WebMusicFramesHeard() : -1)} :
      null;
  if (test) window.diskIntroTest = test;

  function noteEvent() { state.events++; }

  // Sound needs a gesture: the first key or click makes the output.
  function startSound() {
    if (audio.ctx) return;
    audio.ctx = new AudioContext({sampleRate: kSampleRate});
    note.style.display = 'none';
    const connect = (node) => {
      let last = node;
      if (test) {
        test.analyser = audio.ctx.createAnalyser();
        test.analyser.fftSize = 8192;
        node.connect(test.analyser);
        last = test.analyser;
      }
      last.connect(audio.ctx.destination);
    };
    if (audio.ctx.audioWorklet) {
      const url = URL.createObjectURL(new Blob([kWorkletSource], {type: 'text/javascript'}));
      audio.ctx.audioWorklet.addModule(url).then(() => {
        const node = new AudioWorkletNode(audio.ctx, 'disk-intro-output',
                                          {numberOfInputs: 0, outputChannelCount: [2]});
        node.port.onmessage = (e) => { audio.played = e.data; };
        audio.port = node.port;
        connect(node);
        pumpAudio();
      });
    } else {
      // Where worklets are unavailable: the same queue, played on the main thread.
      const node = audio.ctx.createScriptProcessor(1024, 0, 2);
      audio.queue = new OutputQueue();
      node.onaudioprocess = (e) => {
        const out = e.outputBuffer;
        audio.played += audio.queue.take(out.getChannelData(0), out.getChannelData(1));
        pumpAudio();
      };
      connect(node);
    }
  }

  // Blocks of interleaved stereo frames, consumed 128 (or 1024) frames at a time.
  const kQueueSource = `class OutputQueue {
    constructor() { this.blocks = []; this.offset = 0; }
    push(block) { this.blocks.push(block); }
    take(left, right) {
      let i = 0;
      while (i < left.length && this.blocks.length > 0) {
        const b = this.blocks[0];
        const n = Math.min(left.length - i, b.length / 2 - this.offset);
        for (let k = 0; k < n; ++k) {
          left[i + k] = b[2 * (this.offset + k)];
          right[i + k] = b[2 * (this.offset + k) + 1];
        }
        i += n;
        this.offset += n;
        if (this.offset * 2 >= b.length) { this.blocks.shift(); this.offset = 0; }
      }
      left.fill(0, i);
      right.fill(0, i);
      return i;
    }
  }`;
  const OutputQueue = new Function(kQueueSource + '; return OutputQueue;')();
  const kWorkletSource = kQueueSource + `
    class DiskIntroOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = new OutputQueue();
        this.played = 0;
        this.quanta = 0;
        this.port.onmessage = (e) => this.queue.push(e.data);
      }
      process(inputs, outputs) {
        const out = outputs[0];
        this.played += this.queue.take(out[0], out[1]);
        if (++this.quanta % 4 === 0) this.port.postMessage(this.played);
        return true;
      }
    }
    registerProcessor('disk-intro-output', DiskIntroOutput);`;

  // Keeps the output kLeadFrames ahead, rendering in small blocks while the
  // program waits.
  function pumpAudio() {
    const m = state.instance;
    if (!m || !audio.ctx || (!audio.port && !audio.queue)) return;
    const started = test ? performance.now() : 0;
    while (audio.posted - audio.played < kLeadFrames) {
      const at = m._WebRenderAudio(kBlockFrames) >> 2;
      const block = m.HEAPF32.slice(at, at + 2 * kBlockFrames);
      if (audio.port) audio.port.postMessage(block, [block.buffer]);
      else audio.queue.push(block);
      audio.posted += kBlockFrames;
    }
    if (test) test.busyMs.audio += performance.now() - started;
  }
  setInterval(pumpAudio, 10);

  // Keys: F1, F2 and Escape reach the program; a page cannot quit, so Escape
  // only counts in the demo.
  addEventListener('keydown', (e) => {
    startSound();
    const key = kKeys[e.code];
    if (key === undefined || dialog.style.display === 'block') return;
    e.preventDefault();
    if (key === kKeys.Escape && state.phase !== 'demo') return;
    if (key === kKeys.F1 && state.phase === 'launcher' && !e.repeat) requestFullScreen();
    if (!state.down.has(key)) state.presses.push(key);
    state.down.add(key);
    noteEvent();
  });
  addEventListener('keyup', (e) => {
    const key = kKeys[e.code];
    if (key === undefined) return;
    state.down.delete(key);
    noteEvent();
  });
  // Leaving the full screen (the browser's own Escape) leaves the demo.
  document.addEventListener('fullscreenchange', () => {
    layout();
    if (!document.fullscreenElement && state.phase === 'demo') {
      state.presses.push(kKeys.Escape);
      noteEvent();
    }
  });

  // F1 asks from its own key press, since browsers grant the full screen only
  // to a gesture; the program learns the answer from ListScreenModes.
  function requestFullScreen() {
    screen.width = 640;
    screen.height = 480;
    screen.style.display = 'block';
    state.fullRequest = screen.requestFullscreen ?
        screen.requestFullscreen().then(() => true, () => false) :
        Promise.resolve(false);
  }

  // Dragging: a press on a visible pixel of the disk moves it with the mouse.
  launcher.addEventListener('pointerdown', (e) => {
    startSound();
    noteEvent();
    state.down.add(kKeyLeftButton);
    const x = Math.floor(e.offsetX / state.scale), y = Math.floor(e.offsetY / state.scale);
    if (e.pointerType !== 'mouse') state.touch = {x: e.clientX, y: e.clientY, px: x, py: y};
    if (!state.mask || state.mask[y * launcher.width + x] === 0) return;
    state.drag = {dx: e.clientX - launcher.offsetLeft, dy: e.clientY - launcher.offsetTop};
    launcher.setPointerCapture(e.pointerId);
    launcher.classList.add('dragging');
  });
  launcher.addEventListener('pointermove', (e) => {
    if (!state.drag) return;
    launcher.style.left = `${e.clientX - state.drag.dx}px`;
    launcher.style.top = `${e.clientY - state.drag.dy}px`;
    noteEvent();
  });
  const endDrag = (e) => {
    // A tap on a monitor or its caption presses that monitor's key.
    const t = state.touch;
    state.touch = null;
    if (t && e.type === 'pointerup' && state.phase === 'launcher' &&
        Math.hypot(e.clientX - t.x, e.clientY - t.y) <= kTapTravel) {
      const zone = kTapZones.find((z) => t.px >= z.left && t.px < z.right && t.py >= z.top && t.py < z.bottom);
      if (zone) {
        if (zone.key === kKeys.F1) requestFullScreen();
        state.presses.push(zone.key);
      }
    }
    state.down.delete(kKeyLeftButton);
    state.drag = null;
    launcher.classList.remove('dragging');
    noteEvent();
  };
  launcher.addEventListener('pointerup', endDrag);
  launcher.addEventListener('pointercancel', endDrag);
  addEventListener('pointerdown', startSound);

  // In the demo a finger's tap, or a swipe down, does what Escape does.
  screen.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'mouse') state.touch = {x: e.clientX, y: e.clientY};
  });
  screen.addEventListener('pointerup', (e) => {
    const t = state.touch;
    state.touch = null;
    if (!t || state.phase !== 'demo') return;
    const dx = e.clientX - t.x, dy = e.clientY - t.y;
    if (Math.hypot(dx, dy) <= kTapTravel || dy >= kSwipeDown) {
      state.presses.push(kKeys.Escape);
      noteEvent();
    }
  });

  // Each canvas is as large as the viewport lets it be, its aspect kept: in whole
  // steps of device pixels from two up, in fractional ones below (a phone).
  function fitScale(width, height) {
    const dpr = devicePixelRatio || 1;
    const device = Math.min(innerWidth / width, innerHeight / height, 1) * dpr;
    return (device >= 2 ? Math.floor(device) : device) / dpr;
  }
  function layout() {
    if (launcher.width > 0) {
      const old = state.scale;
      state.scale = fitScale(launcher.width, launcher.height);
      launcher.style.width = `${launcher.width * state.scale}px`;
      launcher.style.height = `${launcher.height * state.scale}px`;
      if (old !== state.scale) centreLauncher();
    }
    // The full screen sizes the canvas itself (index.html).
    const s = fitScale(screen.width, screen.height);
    screen.style.width = document.fullscreenElement ? '' : `${screen.width * s}px`;
    screen.style.height = document.fullscreenElement ? '' : `${screen.height * s}px`;
  }
  function centreLauncher() {
    const w = launcher.width * state.scale, h = launcher.height * state.scale;
    launcher.style.left = `${Math.max(0, Math.round((innerWidth - w) / 2))}px`;
    launcher.style.top = `${Math.max(0, Math.round((innerHeight - h) / 2))}px`;
  }
  addEventListener('resize', layout);

  // The title and text come as 16-bit characters from the program's memory.
  function askYesNo(heap16, title, titleLength, text, textLength) {
    const decode = (at, n) => String.fromCharCode(...heap16.subarray(at >> 1, (at >> 1) + n));
    return askYesNoText(decode(title, titleLength), decode(text, textLength));
  }

  function askYesNoText(title, text) {
    byId('dialog-title').textContent = title;
    byId('dialog-text').textContent = text;
    dialog.style.display = 'block';
    return new Promise((resolve) => {
      const answer = (yes) => {
        dialog.style.display = 'none';
        byId('dialog-yes').onclick = byId('dialog-no').onclick = null;
        resolve(yes);
      };
      byId('dialog-yes').onclick = () => answer(true);
      byId('dialog-no').onclick = () => answer(false);
      byId('dialog-yes').focus();
    });
  }

  // 0x00BBGGRR pixels become opaque RGBA, or transparent where the mask says so.
  function toImageData(heap, at, width, height, stride, alphaAt) {
    const image = new ImageData(width, height);
    const src = new Uint32Array(heap.buffer, at, stride * height);
    const dst = new Uint32Array(image.data.buffer);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        dst[y * width + x] = (src[y * stride + x] & 0xffffff) | (alphaAt(x, y) << 24);
      }
    }
    return image;
  }

  function startRun() {
    state.phase = 'start';
    state.events = 0;
    state.down.clear();
    state.presses.length = 0;
    state.fullRequest = null;
    audio.base = audio.posted;
    const module = {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(state.wasmModule, imports).then((i) => receive(i, state.wasmModule));
        return {};
      },
      onRuntimeInitialized() { state.instance = module; },
    };
    if (test) test.runs++;
    CreateDiskIntro(module);
  }

  WebAssembly.compileStreaming(fetch('diskintro.wasm')).then((compiled) => {
    state.wasmModule = compiled;
    startRun();
  });

  return {
    takeEvent() {
      if (state.events === 0) return 0;
      state.events--;
      return 1;
    },
    takeKeyPress() { return state.presses.shift() || 0; },
    keyDown(key) { return state.down.has(key); },
    animationFrame() {
      if (test && state.resumedAt) test.busyMs.program += performance.now() - state.resumedAt;
      // The test hook can hold the demo on a frame (holdAt) until it calls release().
      if (test && test.held) {
        return new Promise((resolve) => {
          test.release = () => {
            test.held = false;
            test.holdAt = 0;
            requestAnimationFrame((t) => resolve(t));
          };
        });
      }
      return new Promise((resolve) => requestAnimationFrame((t) => {
        pumpAudio();
        if (test) state.resumedAt = performance.now();
        resolve(t);
      }));
    },
    showLauncher(heap, at, width, height, stride, key) {
      state.mask = new Uint8Array(width * height);
      const src = new Uint32Array(heap.buffer, at, stride * height);
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) state.mask[y * width + x] = src[y * stride + x] === key ? 0 : 255;
      }
      launcher.width = width;
      launcher.height = height;
      launcher.getContext('2d').putImageData(
          toImageData(heap, at, width, height, stride, (x, y) => state.mask[y * width + x]), 0, 0);
      state.scale = fitScale(width, height);
      layout();
      centreLauncher();
      launcher.style.display = 'block';
      state.phase = 'launcher';
    },
    drawIntoLauncher(heap, at, width, height, stride, left, top) {
      const w = launcher.width;
      const alphaAt = (x, y) => {
        const cx = left + x, cy = top + y;
        return cx < w && cy < launcher.height ? state.mask[cy * w + cx] : 0;
      };
      launcher.getContext('2d').putImageData(
          toImageData(heap, at, width, height, stride, alphaAt), left, top);
    },
    hideLauncher() {
      launcher.style.display = 'none';
      state.phase = 'start';
    },
    fullScreenGranted() { return state.fullRequest || Promise.resolve(false); },
    askYesNo,
    openScreen(width, height, full) {
      screen.width = width;
      screen.height = height;
      screen.style.display = 'block';
      layout();
      state.screenImage = new ImageData(width, height);
      if (test) test.demoFrame = 0;  // until the demo's first frame
      if (!full && document.fullscreenElement) document.exitFullscreen();
      state.phase = 'demo';
    },
    present(heap, at, width, height) {
      // Held on a frame, the canvas keeps it, even when the program catches up on
      // frames before it next waits; the frame not shown is not counted either.
      if (test && test.held) {
        test.skipped = true;
        return;
      }
      const started = test ? performance.now() : 0;
      const image = state.screenImage;
      if (!image || image.width !== width || image.height !== height) return;
      const src = new Uint32Array(heap.buffer, at, width * height);
      const dst = new Uint32Array(image.data.buffer);
      for (let i = 0; i < dst.length; ++i) dst[i] = src[i] | 0xff000000;
      // Opaque: the browser composites it without blending.
      screen.getContext('2d', {alpha: false}).putImageData(image, 0, 0);
      if (test) test.busyMs.present += performance.now() - started;
    },
    // The program counts the demo's frames (present/demo_frame_count.h): the canvas
    // shows frame `frame` now.
    demoFrameShown(frame) {
      if (!test || test.held) return;
      if (test.skipped) {
        test.skipped = false;
        return;
      }
      if (test.holdAt === frame) test.held = true;
      test.demoFrame = frame;
      if (test.want.has(frame)) test.frames.set(frame, new Uint8Array(state.screenImage.data));
    },
    closeScreen() {
      screen.style.display = 'none';
      if (document.fullscreenElement) document.exitFullscreen();
    },
    audioRate() { return kSampleRate; },
    framesPlayed() { return audio.played - audio.base; },
    endRun() {
      state.instance = null;
      state.phase = 'start';
      screen.style.display = 'none';
      dialog.style.display = 'none';
      if (document.fullscreenElement) document.exitFullscreen();
      setTimeout(startRun, 0);
      return new Promise(() => {});  // the ended run never resumes
    },
  };
})();
