'use strict';
// The SNDH player page: opens a file, shows its tags and sub-tunes, and follows what
// is heard. The replay runs in player_worker.js, which also draws the scopes
// (player_scopes.js), and the sound in player_output.js; this thread only handles the
// controls and the page's text.
(() => {
  const kSampleRate = 48000;
  const kSeekStepMs = 5000;
  const byId = (id) => document.getElementById(id);
  const test = new URLSearchParams(location.search).has('test') ? {analyser: null} : null;

  const state = {
    info: null,     // the open tune's tags and sub-tunes
    subtune: 0,     // the sub-tune heard
    muted: 0,       // bit n: channel n left out, bit 3: the DMA sound
    blocks: [],     // the latest rendered blocks (position, DMA sound), oldest first
    events: [],     // worker news that applies once its frame is heard
    report: {heard: 0, time: 0, dry: true},  // the output's last report
    position: 0,    // ms into the sub-tune heard
    paused: false,
    wanted: parseHash(),  // the sub-tune and position the address asks for
  };

  const worker = new Worker('player_worker.js');
  let ctx = null, gain = null;

  // The device's latency: how far the speaker is behind the frames the output takes, in
  // s. Firefox can deadlock a page against its audio thread when the latency is asked
  // for while the stream starts or stops (getOutputTimestamp asks on every call), so it
  // is read once the output has run steadily for half a second, never while it changes.
  let latency = 0, latencyTimer = 0;
  function setRunning(run) {
    clearTimeout(latencyTimer);
    if (run) ctx.resume(); else ctx.suspend();
  }
  function readLatencySoon() {
    clearTimeout(latencyTimer);
    if (ctx.state !== 'running') return;
    latencyTimer = setTimeout(() => {
      if (ctx.state !== 'running') return;
      latency = ctx.outputLatency || ctx.baseLatency || 0;
      tellClock();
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
      node.port.onmessage = (e) => { state.report = e.data; };
      node.connect(gain);
      if (test) {
        test.analyser = ctx.createAnalyser();
        test.analyser.fftSize = 8192;
        gain.connect(test.analyser);
      }
    });
    const note = () => {
      byId('note').style.display = ctx.state === 'running' ? 'none' : 'block';
      readLatencySoon();
      tellClock();
    };
    ctx.onstatechange = note;
    note();
  }

  // The frame being heard now: the output's last report moved on by the audio clock
  // since, less the device's latency (unless the output had run dry then).
  const heardAt = (audioTime) => state.report.heard + (audioTime - latency - state.report.time) * ctx.sampleRate;
  function heardFrame() {
    if (!ctx || ctx.state !== 'running' || state.report.dry) return state.report.heard;
    return Math.max(0, heardAt(ctx.currentTime));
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
    if (d.blocks) {
      state.blocks.push(...d.blocks);
      state.blocks.splice(0, state.blocks.length - 32);
    } else if (d.litRows) {
      test.litRows(d);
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

  const el = Object.fromEntries(['time', 'seek', 'scope', 'ste', 'stereo'].map((id) => [id, byId(id)]));
  const toggles = [...byId('voices').querySelectorAll('input'), el.ste.querySelector('input')];

  // The worker draws the scopes on this canvas, at the size it shows (CSS pixels: the
  // device's extra pixels would only cost more to fill). A browser that cannot hand a
  // canvas to a worker plays without them.
  if (el.scope.transferControlToOffscreen) {
    const offscreen = el.scope.transferControlToOffscreen();
    worker.postMessage({canvas: offscreen}, [offscreen]);
  }
  let seekWidth = 300;
  new ResizeObserver(() => {
    worker.postMessage({scopeWidth: Math.round(el.scope.clientWidth)});
    seekWidth = Math.max(1, el.seek.clientWidth);
  }).observe(el.scope);

  // The worker moves the output's reports on by its own clock; it needs to know whether
  // the sound runs, and how far the speaker is behind the frames the output takes (the
  // device's latency), which only this thread can read.
  let toldClock = {running: false, lag: 0};
  function tellClock() {
    if (!ctx) return;
    const running = ctx.state === 'running';
    if (running === toldClock.running && latency === toldClock.lag) return;
    toldClock = {running, lag: latency};
    worker.postMessage({clock: toldClock});
  }

  // The page follows what is heard a few times a second, and changes only what has
  // changed: each change costs a style, layout or paint pass on this thread, and so
  // would an animation frame.
  let shownTime = '', shownSeek = -1;
  function follow() {
    const heard = heardFrame();
    while (state.events.length > 0 && (state.events[0].at <= heard || !ctx || ctx.state !== 'running'))
      applyEvent(state.events.shift());
    // The latest block heard: its position moved on by the frames since.
    const block = state.blocks.findLast((b) => b.at <= heard);
    if (block && state.subtune) {
      if (state.seekedTo === undefined || Math.abs(block.tell - state.seekedTo) < 1000) {
        state.position = block.tell + (heard - block.at) * 1000 / ctx.sampleRate;
        state.seekedTo = undefined;
      }
      if (el.ste.hidden !== !(block.dma & 1)) el.ste.hidden = !(block.dma & 1);
      if (el.stereo.hidden !== !(block.dma & 2)) el.stereo.hidden = !(block.dma & 2);
    }
    const length = state.subtune ? state.info.subtunes[state.subtune - 1].ms : 0;
    const time = `${formatMs(state.position)} / ${formatMs(length)}`;
    // The seek bar moves with the time shown, or sooner when its thumb would move by a
    // few pixels: each move is a frame to paint.
    const seek = length ? Math.round(1000 * state.position / length) : 0;
    if (document.activeElement !== el.seek &&
        (time !== shownTime || Math.abs(seek - shownSeek) * seekWidth >= 8 * 1000))
      el.seek.value = shownSeek = seek;
    if (time !== shownTime) el.time.textContent = shownTime = time;
    tellClock();
  }
  setInterval(follow, 200);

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
    toggles[c].checked = !(state.muted >> c & 1);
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
  toggles.forEach((t, c) => { t.onchange = () => toggleMute(c); });
  addEventListener('keydown', (e) => {
    startOutput();
    if (e.target.tagName === 'INPUT' && e.target.type === 'file') return;
    const actions = {
      ' ': togglePause, n: () => step(1), p: () => step(-1),
      ArrowLeft: () => seek(state.position - kSeekStepMs), ArrowRight: () => seek(state.position + kSeekStepMs),
      ArrowUp: () => setVolume(Number(byId('volume').value) + 10),
      ArrowDown: () => setVolume(Number(byId('volume').value) - 10),
      1: () => toggleMute(0), 2: () => toggleMute(1), 3: () => toggleMute(2),
      4: () => { if (!el.ste.hidden) toggleMute(3); },
    };
    const action = actions[e.key];
    if (!action) return;
    e.preventDefault();
    follow();  // the position heard now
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
      heardFrame,
      state: () => {
        follow();
        return {subtune: state.subtune, position: state.position, title: byId('title').textContent,
                error: byId('error').textContent, length: state.subtune ? state.info.subtunes[state.subtune - 1].ms : 0,
                latency: latency * 1000};
      },
      seek, start, toggleMute,
      // The rows each scope lights, and how far the frame the worker draws from (moved on
      // by the worker's wall clock) is from the one at the speaker at the same moment by
      // the audio clock, in ms.
      scopes: () => new Promise((resolve) => {
        test.litRows = (d) => {
          const audioTime = ctx.currentTime - (performance.timeOrigin + performance.now() - d.wall) / 1000;
          resolve({rows: d.litRows, offMs: (d.heard - heardAt(audioTime)) / ctx.sampleRate * 1000});
        };
        worker.postMessage({litRows: true});
      }),
      dma: () => ({shown: !el.ste.hidden, stereo: !el.stereo.hidden}),
    });
  }
})();
