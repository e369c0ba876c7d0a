'use strict';
// The SNDH player page: opens a file, shows its tags and sub-tunes, and draws what
// is heard. The replay runs in player_worker.js and the sound in player_output.js;
// this thread only handles the controls and the drawing.
(() => {
  const kSampleRate = 48000;
  const kScopeFrames = 1024;
  const kSeekStepMs = 5000;
  const byId = (id) => document.getElementById(id);
  const test = new URLSearchParams(location.search).has('test') ? {analyser: null} : null;

  const state = {
    info: null,     // the open tune's tags and sub-tunes
    subtune: 0,     // the sub-tune heard
    muted: 0,       // bit n: channel n left out
    blocks: [],     // the latest rendered blocks, oldest first
    events: [],     // worker news that applies once its frame is heard
    report: {heard: 0},  // the output's last report: the frame it played
    reportedAt: 0,       // performance.now() when that report came
    position: 0,    // ms into the sub-tune heard
    paused: false,
    wanted: parseHash(),  // the sub-tune and position the address asks for
  };

  const worker = new Worker('player_worker.js');
  let ctx = null, gain = null;

  // The output's latency, from a rendered frame to the ear, in frames. Firefox can
  // deadlock a page against its audio thread when the latency is asked for while the
  // stream starts or stops (getOutputTimestamp asks on every call), so it is read once
  // the output has run steadily for half a second, and never while it changes state.
  let latencyFrames = 0, latencyTimer = 0;
  function setRunning(run) {
    clearTimeout(latencyTimer);
    if (run) ctx.resume(); else ctx.suspend();
  }
  function readLatencySoon() {
    clearTimeout(latencyTimer);
    if (ctx.state !== 'running') return;
    latencyTimer = setTimeout(() => {
      if (ctx.state === 'running') latencyFrames = (ctx.outputLatency || ctx.baseLatency || 0) * ctx.sampleRate;
    }, 500);
  }

  // The output starts with the first gesture or file: browsers hold sound back until then.
  function startOutput() {
    if (ctx) {
      if (ctx.state === 'suspended' && !state.paused) setRunning(true);
      return;
    }
    ctx = new AudioContext({sampleRate: kSampleRate});
    gain = ctx.createGain();
    gain.gain.value = byId('volume').value / 100;
    gain.connect(ctx.destination);
    ctx.audioWorklet.addModule('player_output.js').then(() => {
      const node = new AudioWorkletNode(ctx, 'player-output',
                                        {numberOfInputs: 0, outputChannelCount: [2]});
      const channel = new MessageChannel();
      node.port.postMessage(channel.port1, [channel.port1]);
      worker.postMessage({output: channel.port2, rate: ctx.sampleRate}, [channel.port2]);
      node.port.onmessage = (e) => {
        state.report = e.data;
        state.reportedAt = performance.now();
      };
      node.connect(gain);
      if (test) {
        test.analyser = ctx.createAnalyser();
        test.analyser.fftSize = 8192;
        gain.connect(test.analyser);
      }
    });
    const note = () => { byId('note').style.display = ctx.state === 'running' ? 'none' : 'block'; };
    ctx.onstatechange = () => {
      note();
      readLatencySoon();
    };
    note();
  }

  // The frame being heard now: the output's last report moved on by the time since
  // (at most the 512 frames between two reports), less the output's latency.
  function heardFrame() {
    if (!ctx || ctx.state !== 'running') return state.report.heard;
    const since = Math.min(512, (performance.now() - state.reportedAt) * ctx.sampleRate / 1000);
    return Math.max(0, state.report.heard + since - latencyFrames);
  }

  function showError(message) {
    byId('error').textContent = message;
    byId('error').style.display = message ? 'block' : 'none';
  }

  function formatMs(ms) {
    const s = Math.floor(ms / 1000);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }

  function openBytes(buffer, name) {
    startOutput();
    showError('');
    state.info = null;
    state.subtune = 0;
    byId('subtunes').textContent = '';
    state.fileName = name;
    worker.postMessage({open: buffer}, [buffer]);
  }

  function start(subtune, ms = 0) {
    if (!state.info) return;
    startOutput();
    state.paused = false;
    if (ctx.state === 'suspended') setRunning(true);
    showError('');
    worker.postMessage({start: subtune, ms});
  }

  function seek(ms) {
    if (!state.subtune) return;
    const length = state.info.subtunes[state.subtune - 1].ms;
    ms = Math.max(0, length ? Math.min(ms, length - 1) : ms);
    state.position = ms;
    state.seekedTo = ms;
    worker.postMessage({seek: Math.round(ms)});
  }

  function showInfo(info) {
    state.info = info;
    byId('title').textContent = info.title || state.fileName || '';
    byId('composer').textContent = info.composer;
    byId('year').textContent = info.year;
    byId('timer').textContent =
        `${info.timer === 'V' ? 'vertical blank' : `MFP timer ${info.timer}`}, ${info.rate} Hz` +
        (info.packed ? ' (ICE! packed)' : '');
    const list = byId('subtunes');
    list.textContent = '';
    info.subtunes.forEach((s, i) => {
      const item = document.createElement('li');
      item.textContent = `${i + 1}. ${s.name || `sub-tune ${i + 1}`}  ${s.ms ? formatMs(s.ms) : ''}`;
      item.onclick = () => start(i + 1);
      list.append(item);
    });
    const wanted = state.wanted;
    state.wanted = null;
    const subtune = wanted && wanted.t >= 1 && wanted.t <= info.subtunes.length ? wanted.t : info.first;
    start(subtune, wanted ? wanted.at * 1000 : 0);
  }

  function applyEvent(e) {
    if (e.started) {
      state.subtune = e.started;
      state.position = 0;
      byId('machine').textContent = e.machine;
      // The title line names the sub-tune heard, when the file names it.
      const name = state.info.subtunes[e.started - 1].name;
      const title = state.info.title || state.fileName || '';
      byId('title').textContent = name ? `${title}: ${name}` : title;
      document.title = `${byId('title').textContent} - SNDH player`;
      [...byId('subtunes').children].forEach((li, i) => li.classList.toggle('current', i + 1 === e.started));
    } else if (e.error) {
      state.subtune = 0;
      showError(e.error);
    } else if (e.finished) {
      state.subtune = 0;
    }
  }

  worker.onmessage = (e) => {
    const d = e.data;
    if (d.block) {
      state.blocks.push(d.block);
      if (state.blocks.length > 32) state.blocks.shift();
    } else if (d.info) {
      showInfo(d.info);
    } else if (d.error && d.at === undefined) {
      showError(d.error);
    } else {
      state.events.push(d);
    }
  };

  // The sub-tune and position in the address: #t=2&at=63.
  function parseHash() {
    const h = new URLSearchParams(location.hash.slice(1));
    if (!h.has('t') && !h.has('at')) return null;
    return {t: Number(h.get('t')) || 0, at: Number(h.get('at')) || 0};
  }

  let lastHash = '';
  function keepHash() {
    if (!state.subtune) return;
    const hash = `#t=${state.subtune}&at=${Math.floor(state.position / 1000)}`;
    if (hash !== lastHash) history.replaceState(null, '', hash);
    lastHash = hash;
  }
  setInterval(keepHash, 1000);

  // Each animation frame shows the blocks' contents at the frame being heard.
  const voices = [0, 1, 2].map((c) => {
    const box = byId(`voice${c}`);
    return {box, canvas: box.querySelector('canvas'), bar: box.querySelector('.level div'),
            toggle: box.querySelector('input')};
  });
  function draw() {
    requestAnimationFrame(draw);
    const heard = heardFrame();
    // Once the output has played all it was given (a tune that ended or crashed),
    // the news at its end applies without waiting for the output's latency.
    const due = state.report.starved ? Math.max(heard, state.report.heard) : heard;
    while (state.events.length > 0 && (state.events[0].at <= due || !ctx || ctx.state !== 'running'))
      applyEvent(state.events.shift());
    const blocks = state.blocks;
    const i = blocks.findIndex((b) => heard >= b.at && heard < b.at + b.frames);
    const block = blocks[i];
    if (block && state.subtune) {
      if (state.seekedTo === undefined || Math.abs(block.tell - state.seekedTo) < 1000) {
        state.position = block.tell + (heard - block.at) * 1000 / ctx.sampleRate;
        state.seekedTo = undefined;
      }
    }
    const length = state.subtune ? state.info.subtunes[state.subtune - 1].ms : 0;
    // The page only changes what has changed: each change costs a style, layout and
    // paint pass on this thread.
    setIfChanged(byId('time'), 'textContent', `${formatMs(state.position)} / ${formatMs(length)}`);
    if (document.activeElement !== byId('seek'))
      setIfChanged(byId('seek'), 'value', String(length ? Math.round(1000 * state.position / length) : 0));
    voices.forEach((v, c) => {
      setIfChanged(v.box, 'className', (state.muted >> c & 1) ? 'voice muted' : 'voice');
      setIfChanged(v.bar.style, 'transform', `scaleX(${block && state.subtune ? block.levels[c] / 15 : 0})`);
      drawScope(v.canvas, block && state.subtune ? Scope(blocks, i, heard, c) : null);
    });
  }

  function setIfChanged(target, property, value) {
    if (target[property] !== value) target[property] = value;
  }

  // kScopeFrames samples of one channel ending at the frame heard.
  function Scope(blocks, index, heard, channel) {
    const out = new Float32Array(kScopeFrames);
    let end = Math.floor(heard), n = kScopeFrames;
    for (let i = index; i >= 0 && n > 0; --i) {
      const b = blocks[i];
      if (b.at + b.frames < end) break;
      const from = Math.max(b.at, end - n);
      out.set(b.scopes[channel].subarray(from - b.at, end - b.at), n - (end - from));
      n -= end - from;
      end = from;
    }
    return out;
  }

  function drawScope(canvas, samples) {
    // A channel that holds one level (or none) draws the same picture as before.
    const still = !samples || samples.every((v) => v === samples[0]);
    const key = still ? (samples ? samples[0] : -1) : NaN;
    if (canvas.drawn === key) return;
    canvas.drawn = key;
    const c = canvas.getContext('2d');
    c.fillStyle = '#000';
    c.fillRect(0, 0, canvas.width, canvas.height);
    if (!samples) return;
    // The channel's DAC output, 0 at the bottom and full scale at the top.
    c.strokeStyle = '#70d070';
    c.beginPath();
    const h = canvas.height, w = canvas.width;
    for (let x = 0; x < w; ++x) {
      const v = samples[Math.floor(x * samples.length / w)];
      const y = h - 4 - v * (h - 8);
      if (x === 0) c.moveTo(x, y); else c.lineTo(x, y);
    }
    c.stroke();
  }
  requestAnimationFrame(draw);

  // Controls and keys.
  function togglePause() {
    if (!ctx || !state.subtune) return;
    state.paused = !state.paused;
    setRunning(!state.paused);
  }
  function step(by) {
    if (!state.info) return;
    const count = state.info.subtunes.length;
    start(((state.subtune || 1) - 1 + by + count) % count + 1);
  }
  function toggleMute(c) {
    state.muted ^= 1 << c;
    voices[c].toggle.checked = !(state.muted >> c & 1);
    worker.postMessage({muted: state.muted});
  }
  function setVolume(percent) {
    byId('volume').value = Math.max(0, Math.min(100, percent));
    if (gain) gain.gain.value = byId('volume').value / 100;
  }
  byId('play').onclick = togglePause;
  byId('prev').onclick = () => step(-1);
  byId('next').onclick = () => step(1);
  byId('volume').oninput = () => setVolume(Number(byId('volume').value));
  byId('advance').onchange = () => worker.postMessage({advance: byId('advance').checked});
  byId('seek').onchange = () => {
    if (state.subtune) seek(Number(byId('seek').value) / 1000 * state.info.subtunes[state.subtune - 1].ms);
    byId('seek').blur();
  };
  voices.forEach((v, c) => { v.toggle.onchange = () => toggleMute(c); });
  addEventListener('keydown', (e) => {
    startOutput();
    if (e.target.tagName === 'INPUT' && e.target.type === 'file') return;
    const actions = {
      ' ': togglePause, n: () => step(1), p: () => step(-1),
      ArrowLeft: () => seek(state.position - kSeekStepMs), ArrowRight: () => seek(state.position + kSeekStepMs),
      ArrowUp: () => setVolume(Number(byId('volume').value) + 10),
      ArrowDown: () => setVolume(Number(byId('volume').value) - 10),
      1: () => toggleMute(0), 2: () => toggleMute(1), 3: () => toggleMute(2),
    };
    const action = actions[e.key];
    if (!action) return;
    e.preventDefault();
    action();
  });
  addEventListener('pointerdown', startOutput);

  // Opening: the file picker, a dropped file, or ?url= on this site.
  byId('file').onchange = () => {
    const file = byId('file').files[0];
    byId('file').value = '';  // the same file again is a fresh choice
    if (file) file.arrayBuffer().then((b) => openBytes(b, file.name));
  };
  const drop = byId('drop');
  addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  addEventListener('dragleave', () => drop.classList.remove('over'));
  addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    const file = e.dataTransfer.files[0];
    if (file) file.arrayBuffer().then((b) => openBytes(b, file.name));
  });
  const url = new URLSearchParams(location.search).get('url');
  if (url) {
    const address = new URL(url, location.href);
    if (address.origin !== location.origin) {
      showError(`only files from this site open here, not ${address.origin}`);
    } else {
      fetch(address).then((r) => {
        if (!r.ok) throw new Error(`${address.pathname}: ${r.status} ${r.statusText}`);
        return r.arrayBuffer();
      }).then((b) => openBytes(b, address.pathname.split('/').pop()),
              (e) => showError(e.message));
    }
  }

  if (test) {
    window.playerTest = Object.assign(test, {
      heardFrame, state: () => ({subtune: state.subtune, position: state.position,
                                 title: byId('title').textContent, error: byId('error').textContent,
                                 length: state.subtune ? state.info.subtunes[state.subtune - 1].ms : 0,
                                 latency: ctx ? latencyFrames * 1000 / ctx.sampleRate : 0}),
      seek, start, toggleMute,
    });
  }
})();
