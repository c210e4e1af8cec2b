// Zoot Ramble in a web page: start and end screens, scaling, fullscreen, the
// sound output, and window.zoot for whoever watches the page (tests too).
//
// The engine (zoot.js) draws into the canvas once per browser frame, and
// this page tells it which sample of the music is being heard
// (zootPage.heard), so that the scenes follow the sound that is heard. The
// music plays on the audio thread where the browser has an audio worklet:
// zoot-worklet.js runs the music's own module (zoot-music.wasm, the player and
// mixer alone) and posts the position of every tick it plays, which this page
// hands to the engine (Module._web_played); a stalled page then leaves the
// sound alone. Without a worklet, this page pulls the music's buffers from the
// engine (Module._web_mix) and queues them on a Web Audio context. When no
// sound can be played, the music still steers the scenes at the real-time
// pace.
//
// Controls: Space (or the pause button, or the media keys through the Media
// Session) holds picture and music together and goes on; M (or the mute
// button) mutes; F toggles fullscreen. A link ending in #at=@1500 (music
// position: song position x 100 + row, as the engine counts it, so song
// position 15, row 0) or #at=95 (seconds) starts the demo there: the music is
// played silently up to it, so that sound and picture are as they would be.
//
// The page loads the engine itself (zoot.js, zoot.wasm, zoot.data, the last
// through a worker, zoot-data.js, and zoot-music.wasm, all relative to the
// page, so the folder works under any path) to show a progress bar while
// they arrive, compiling the wasm as it comes. Its start-up is a chain of
// short tasks (see load() and Module below), so that the page answers input
// all along.
'use strict';
(function () {
  // The engine's output rate and the samples in each buffer pulled from it,
  // as the engine gives them once it runs (before its main).
  let RATE = 0, BUFFER = 0;
  const params = new URLSearchParams(location.search);
  // How far ahead of the sound being played the queue is kept topped up, in
  // seconds (?lead=0.1 to try another). The scenes follow the sound heard, so
  // a longer queue costs no sync, only a little start-up; it has to ride out
  // the page's slowest moments, when nothing refills it.
  const LEAD = Math.min(2, Math.max(0.02, Number(params.get('lead')) || 0.5));
  const STATES = ['waiting', 'waiting', 'playing', 'ended', 'failed'];

  const $ = id => document.getElementById(id);
  const canvas = $('canvas');

  const zoot = window.zoot = {
    state: 'loading',   // loading, waiting, playing, ended, failed
    position: -37,      // the music position the timeline used last
    frames: 0,          // frames drawn in this run
    samples: 0,         // audio samples mixed in this run
    sound: 'none yet',  // "web audio" or "silent"
    player: 'none yet', // where the music is mixed: "audio worklet", "page queue" or "silent"
    paused: false,
    muted: false,
    at: { sample: 0, text: '', error: '' }, // where the demo starts (#at=), and why not there
    dropouts: 0,        // times the sound queue ran dry while playing
    trace: [],          // [frame_ms, position] of every frame drawn in this run
    timing: {},         // ready (ms after navigation), click, firstFrame (ms after click)
    work: { n: 0, sum: 0, max: 0 },      // engine time per drawn frame, ms
    interval: { n: 0, sum: 0, max: 0 }, // time between drawn frames, ms
    ahead: { n: 0, sum: 0, max: 0 },     // mixed sound ahead of the heard sound, ms
    late: { n: 0, sum: 0, max: 0 },      // a new position on screen after it began to be heard, ms
    latency: null,      // the audio context's own base and output latency, s
    loading: { loaded: 0, total: 0 }, // bytes of the engine and its assets arrived, and expected
    scale: 1,           // screen (device) pixels per canvas pixel
  };

  const sound = {
    ctx: null, silent: false, next: 0, queue: [], mixed: 0, silentStart: 0,
    out: null,         // the gain node everything plays through (mute)
    node: null,        // the audio worklet's node, when the music plays there
    map: null,         // { frame, sample }: a sample of the worklet's and the context frame it is output at
    workletAdded: false,
    pausedAt: 0,       // performance.now() when a silent run was held
  };
  let musicWasm = null;  // zoot-music.wasm's bytes
  let running = false;   // between web_start and the end
  let starting = false;  // a start is under way (waiting for the audio context)
  let lastFrameAt = 0;
  let loopIdle = false;  // the frame loop paused until the first start
  let timers = false;    // the page's timers, started with the first run

  // Runs f in a task of its own, after whatever the browser has queued (a
  // paint, input): the page's start-up is a chain of such short tasks, none
  // of which holds the page up for long.
  const later = f => setTimeout(f, 0);

  function stat(s, v) { s.n++; s.sum += v; if (v > s.max) s.max = v; }

  function notice(text) { const n = $('notice'); n.textContent = text; n.hidden = !text; }

  function showScreens() {
    $('start').hidden = zoot.state !== 'waiting' && zoot.state !== 'loading' || running;
    $('end').hidden = zoot.state !== 'ended';
    $('start-hint').textContent = zoot.state === 'loading' ? loadingText()
      : matchMedia('(pointer: coarse)').matches ? 'tap to start' : 'click or press a key to start';
    $('progress').hidden = zoot.state !== 'loading';
    const at = $('start-at');
    at.textContent = zoot.at.error || zoot.at.text;
    at.hidden = zoot.state === 'loading' || !at.textContent;
    at.className = zoot.at.error ? 'bad' : '';
    showControls();
  }

  // The pause and mute buttons, shown while the demo runs and the pointer
  // has moved lately (or while it is held).
  let pointerAt = -1e9;
  function showControls() {
    $('controls').hidden = !running || !(zoot.paused || performance.now() - pointerAt < 2500);
    $('pause').textContent = zoot.paused ? 'play (space)' : 'pause (space)';
    $('pause').setAttribute('aria-pressed', String(zoot.paused));
    $('mute').textContent = zoot.muted ? 'unmute (M)' : 'mute (M)';
    $('mute').setAttribute('aria-pressed', String(zoot.muted));
  }

  function loadingText() {
    const { loaded, total } = zoot.loading;
    if (total > 0) return 'loading\u2026 ' + Math.min(99, Math.floor(100 * loaded / total)) + ' %';
    return loaded > 0 ? 'loading\u2026 ' + Math.round(loaded / 1024) + ' KB' : 'loading\u2026';
  }

  function fail(text) {
    running = false;
    zoot.state = 'failed';
    notice(text);
    $('start').hidden = true;
    $('end').hidden = true;
  }

  // The largest whole number of screen pixels per canvas pixel at which the
  // 320x240 picture fits, taken in device pixels (a CSS pixel is
  // devicePixelRatio screen pixels: 1.25, 1.5, 3 on many screens), and the
  // canvas sized and placed in CSS pixels so that each canvas pixel is an
  // equal block of whole screen pixels.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.floor(window.innerWidth * dpr + 1e-6), h = Math.floor(window.innerHeight * dpr + 1e-6);
    const s = Math.max(1, Math.floor(Math.min(w / 320, h / 240)));
    const x = Math.max(0, Math.floor((w - 320 * s) / 2)), y = Math.max(0, Math.floor((h - 240 * s) / 2));
    // A transform, not a CSS size: layout rounds lengths to 1/64 of a CSS
    // pixel, which misses the screen pixel grid at ratios such as 1.5 or 3
    // (320 x 4 / 3 = 426.67); a transform keeps the exact factor.
    const root = document.documentElement.style;
    root.setProperty('--zoot-transform', 'translate(' + x / dpr + 'px, ' + y / dpr + 'px) scale(' + s / dpr + ')');
    zoot.scale = s;
    // A new ratio (browser zoom, a window moved to another screen) need not
    // change the window's size: watch for the next one.
    if (fit.ratio !== dpr) {
      fit.ratio = dpr;
      const q = matchMedia('(resolution: ' + dpr + 'dppx)');
      if (q.addEventListener) q.addEventListener('change', fit, { once: true });
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) $('stage').requestFullscreen().catch(() => {});
  }

  function makeContext() {
    if (params.get('audio') === 'off') return null;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return null;
    try { return new AC({ sampleRate: RATE }); } catch (e) { /* rate not offered: the default one */ }
    try { return new AC(); } catch (e) { return null; }
  }

  // The context time of the sample leaving the speakers now.
  function heardTime() {
    const ctx = sound.ctx;
    if (ctx.getOutputTimestamp) {
      const ts = ctx.getOutputTimestamp();
      if (ts.contextTime > 0 && ts.performanceTime > 0)
        return Math.min(ctx.currentTime, ts.contextTime + (performance.now() - ts.performanceTime) / 1000);
    }
    return ctx.currentTime - (ctx.outputLatency || ctx.baseLatency || 0);
  }

  function clockText(samples) {
    const t = samples / RATE, m = Math.floor(t / 60);
    return m + ':' + (t - 60 * m).toFixed(1).padStart(4, '0');
  }

  // Where the link asks the demo to start (#at=@1500 or #at=95): the first
  // sample there, found by the engine, and what the start screen says.
  function locate() {
    const m = /(?:^#|&)at=([^&]*)/.exec(location.hash);
    const value = m ? decodeURIComponent(m[1]) : '';
    zoot.at = { sample: 0, text: '', error: '' };
    if (!m) return;
    const usage = ' Write #at=@1500 for song position 15, row 0, or #at=95 for 95 seconds in. ' +
      'Starting from the beginning.';
    const pos = /^@(\d{1,5})$/.exec(value), secs = /^\d{1,5}(\.\d+)?$/.exec(value);
    if (!pos && !secs) {
      zoot.at.error = 'Cannot start at "' + value + '": not a music position or a number of seconds.' + usage;
      return;
    }
    const p = pos ? Number(pos[1]) : -1;
    if (pos && p % 100 > 63) {
      zoot.at.error = 'Cannot start at "' + value + '": a pattern has rows 0 to 63.' + usage;
      return;
    }
    const sample = Module._web_locate(p, pos ? 0 : Math.round(Number(value) * RATE));
    if (sample < 0) {
      zoot.at.error = 'Cannot start at "' + value + '": the demo ends before it.' + usage;
      return;
    }
    zoot.at.sample = sample;
    zoot.at.text = pos ? 'starts at song position ' + Math.floor(p / 100) + ', row ' + p % 100 +
      ' (' + clockText(sample) + ' in)' : 'starts ' + clockText(sample) + ' in';
  }

  function queueBuffer(start) {
    const ctx = sound.ctx;
    const at = Module._web_mix() >> 1;
    const pcm = Module.HEAP16.subarray(at, at + BUFFER);
    const buf = ctx.createBuffer(1, BUFFER, RATE);
    const ch = buf.getChannelData(0);
    for (let i = 0; i < BUFFER; i++) ch[i] = pcm[i] / 32768;
    const src = ctx.createBufferSource();
    src.buffer = buf;
    src.connect(sound.out);
    src.start(start);
    sound.queue.push({ start, sample: sound.mixed });
    if (sound.queue.length > 64) sound.queue.shift();
    sound.mixed += BUFFER;
    sound.next = start + BUFFER / RATE;
  }

  // What the engine calls (see platform/web/main.cpp).
  const page = {
    // The sample being heard, counted from the first one mixed; -1 before.
    heard() {
      if (sound.silent) {
        const now = zoot.paused ? sound.pausedAt : performance.now();
        return zoot.at.sample + (now - sound.silentStart) * RATE / 1000;
      }
      const t = heardTime();
      if (sound.node) return sound.map ? Math.max(-1, sound.map.sample + t * RATE - sound.map.frame) : -1;
      for (let i = sound.queue.length - 1; i >= 0; i--) {
        const e = sound.queue[i];
        if (e.start <= t) return e.sample + Math.min(BUFFER, (t - e.start) * RATE);
      }
      return -1;
    },
    // Keeps LEAD seconds of sound queued (or, silent, mixes up to a buffer
    // ahead of the clock, as a sound device would).
    pump() {
      if (!running || sound.node) return;
      if (sound.silent) {
        Module._web_fill_to(page.heard() + BUFFER);
        return;
      }
      const now = sound.ctx.currentTime;
      // A hidden tab gets its timer once a second at best: queue more.
      const lead = document.hidden ? Math.max(LEAD, 1.5) : LEAD;
      while (sound.next < now + lead) {
        if (sound.queue.length === 0) {
          queueBuffer(now + 0.02);
        } else if (sound.next < now) {
          // The queue ran dry: a gap in the sound. Go on from now.
          zoot.dropouts++;
          queueBuffer(now + 0.005);
        } else {
          queueBuffer(sound.next);
        }
      }
    },
    report(st, position, frames, samples, ms, work, late) {
      const was = zoot.state;
      if (zoot.state === 'failed') return;
      // Ready (from main): the page says so in a task after main's.
      if (was === 'loading' && STATES[st] === 'waiting') {
        zoot.position = position;
        later(ready);
        return;
      }
      zoot.state = STATES[st];
      zoot.position = position;
      zoot.samples = samples;
      if (frames > zoot.frames) {
        const now = performance.now();
        zoot.trace.push([ms, position]);
        stat(zoot.work, work);
        if (zoot.frames > 0) stat(zoot.interval, now - lastFrameAt);
        lastFrameAt = now;
        if (frames === 1) zoot.timing.firstFrame = now - zoot.timing.click;
        const heard = page.heard();
        if (heard >= 0) stat(zoot.ahead, (samples - heard) * 1000 / RATE);
        if (late >= 0) stat(zoot.late, late);
      }
      zoot.frames = frames;
      if (zoot.state === 'ended' && was !== 'ended') {
        running = false;
        stopWorklet();
        if ('mediaSession' in navigator) navigator.mediaSession.playbackState = 'none';
      }
      if (zoot.state !== was) showScreens();
    },
  };

  // The engine is ready: where the link starts it, the start screen, and
  // the offline copy (offline.js) after that.
  function ready() {
    if (zoot.state !== 'loading') return;
    zoot.state = 'waiting';
    zoot.timing.ready = performance.now();
    locate();
    showScreens();
    window.dispatchEvent(new Event('zootready'));
  }

  // The music on the audio thread: the worklet's node, playing from the
  // link's start; null where there is no audio worklet or it cannot play at
  // the engine's rate (buffer sources are resampled, a worklet is not).
  function openWorklet() {
    const ctx = sound.ctx;
    if (!window.AudioWorkletNode || !ctx.audioWorklet || ctx.sampleRate !== RATE || !musicWasm) {
      return Promise.resolve(null);
    }
    const added = sound.workletAdded ? Promise.resolve() : ctx.audioWorklet.addModule('zoot-worklet.js');
    return added.then(() => {
      sound.workletAdded = true;
      const at = Module._web_music();
      if (!at) return null;
      const node = new AudioWorkletNode(ctx, 'zoot-music', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: {
          wasm: musicWasm, music: Module.HEAPU8.slice(at, at + Module._web_music_length()).buffer,
          tickrate: Module._web_tickrate(), at: zoot.at.sample,
        },
      });
      node.port.onmessage = m => fromWorklet(node, m.data);
      node.connect(sound.out);
      return node;
    }, e => { console.log('zoot: no audio worklet (' + e.message + '): the page queues the sound'); return null; });
  }

  // What the worklet posts: the ticks it played (handed to the engine), and
  // for each buffer the context frame its first sample goes out at.
  function fromWorklet(node, d) {
    if (node !== sound.node) return;
    if (d.failed) {
      fail('The music could not start on the audio thread (' + d.failed + '). Reload the page to try again.');
      return;
    }
    if (d.frame !== undefined) sound.map = { frame: d.frame, sample: d.sample };
    const list = Module._web_played_list() >> 2, room = Module._web_played_room();
    for (let i = 0; i < d.ticks.length || i === 0; i += room) {
      const part = d.ticks.slice(i, i + room);
      Module.HEAP32.set(part, list);
      Module._web_played(part.length, d.mixed);
    }
  }

  function stopWorklet() {
    if (!sound.node) return;
    sound.node.port.postMessage('stop');
    sound.node.disconnect();
    sound.node = null;
    sound.map = null;
  }

  function begin(useSound) {
    stopWorklet();
    if (!useSound) {
      if (sound.ctx) sound.ctx.close().catch(() => {});
      sound.ctx = null;
      sound.silent = true;
      zoot.sound = 'silent';
      notice('No sound: this browser would not start audio, so the demo runs silently, still in step with its music.');
      zoot.player = 'silent';
      go(true);
      return;
    }
    zoot.sound = 'web audio';
    zoot.latency = { base: sound.ctx.baseLatency || 0, output: sound.ctx.outputLatency || 0 };
    if (!sound.out) {
      sound.out = sound.ctx.createGain();
      sound.out.connect(sound.ctx.destination);
      zoot.output = sound.out;
    }
    sound.out.gain.value = zoot.muted ? 0 : 1;
    openWorklet().then(node => {
      sound.node = node;
      zoot.player = node ? 'audio worklet' : 'page queue';
      go(!node);
    });
  }

  // The run itself, once the sound's way is known; `here`: the page pulls
  // the buffers (queue or silent) rather than the worklet mixing them.
  function go(here) {
    sound.next = 0;
    sound.queue = [];
    sound.mixed = zoot.at.sample;
    zoot.frames = 0;
    zoot.trace = [];
    for (const s of [zoot.work, zoot.interval, zoot.ahead, zoot.late]) { s.n = 0; s.sum = 0; s.max = 0; }
    zoot.dropouts = 0;
    zoot.paused = false;
    running = true;
    sound.silentStart = performance.now();
    $('start').hidden = true;
    $('end').hidden = true;
    startTimers();
    if (loopIdle) { loopIdle = false; Browser.mainLoop.resume(); }
    if (!Module._web_start(zoot.at.sample, here ? 1 : 0)) {
      running = false;
      stopWorklet();
    }
    starting = false;
    if ('mediaSession' in navigator) navigator.mediaSession.playbackState = 'playing';
    showControls();
  }

  // Holds the picture and the music together, or goes on with both: the
  // audio context's clock stops, and with it the sound heard that the
  // picture follows; the engine's frame clock stops too.
  function setPaused(on) {
    if (!running || zoot.state !== 'playing' || on === zoot.paused) return;
    zoot.paused = on;
    if ('mediaSession' in navigator) navigator.mediaSession.playbackState = on ? 'paused' : 'playing';
    showControls();
    if (sound.silent) {
      if (on) sound.pausedAt = performance.now();
      else sound.silentStart += performance.now() - sound.pausedAt;
      Module._web_pause(on ? 1 : 0);
      return;
    }
    if (on) {
      Module._web_pause(1);
      sound.ctx.suspend().catch(() => {});
    } else {
      // The frames go on once the sound does.
      sound.ctx.resume().catch(() => {}).then(() => { if (!zoot.paused) Module._web_pause(0); });
    }
  }

  function setMuted(on) {
    zoot.muted = on;
    if (sound.out) sound.out.gain.value = on ? 0 : 1;
    showControls();
  }

  // A click or key on the start screen, or "play again": browsers let sound
  // start only from such a gesture, so the audio context is made here.
  function start() {
    if (starting || running || (zoot.state !== 'waiting' && zoot.state !== 'ended')) return;
    starting = true;
    zoot.timing.click = performance.now();
    if (sound.silent) { begin(false); return; }
    if (!sound.ctx) sound.ctx = makeContext();
    if (!sound.ctx) { begin(false); return; }
    const ctx = sound.ctx;
    const resumed = ctx.state === 'running' ? Promise.resolve() : ctx.resume();
    const timeout = new Promise(resolve => setTimeout(resolve, 2000));
    Promise.race([resumed.then(() => ctx.state === 'running', () => false), timeout.then(() => false)])
      .then(ok => begin(ok));
  }

  $('start').addEventListener('click', start);
  $('again').addEventListener('click', start);
  $('fullscreen').addEventListener('click', e => { e.stopPropagation(); toggleFullscreen(); });
  $('pause').addEventListener('click', e => { e.stopPropagation(); setPaused(!zoot.paused); });
  $('mute').addEventListener('click', e => { e.stopPropagation(); setMuted(!zoot.muted); });
  for (const kind of ['pointermove', 'pointerdown']) {
    window.addEventListener(kind, () => { pointerAt = performance.now(); showControls(); });
  }
  // The media keys and a phone's lock screen (set up in a task of its own).
  if ('mediaSession' in navigator) later(() => {
    const ms = navigator.mediaSession;
    if (window.MediaMetadata) {
      ms.metadata = new MediaMetadata({
        title: 'Zoot Ramble', artist: 'Zoot Ramble',
        artwork: [{ src: new URL('preview.png', location.href).href, sizes: '640x400', type: 'image/png' }],
      });
    }
    const actions = {
      play: () => (zoot.state === 'playing' ? setPaused(false) : start()),
      pause: () => setPaused(true),
    };
    for (const [action, handler] of Object.entries(actions)) {
      try { ms.setActionHandler(action, handler); } catch (e) { /* not offered here */ }
    }
    zoot.mediaActions = actions;
  });
  window.addEventListener('hashchange', () => {
    if (!running && !starting && (zoot.state === 'waiting' || zoot.state === 'ended')) { locate(); showScreens(); }
  });
  window.addEventListener('keydown', e => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.key === 'f' || e.key === 'F') {
      e.preventDefault();
      toggleFullscreen();
    }
    if (running && zoot.state === 'playing') {
      if (e.key === ' ') {
        e.preventDefault();
        setPaused(!zoot.paused);
      } else if (e.key === 'm' || e.key === 'M') {
        setMuted(!zoot.muted);
      }
    }
    // Any key starts from the start screen; no key ends the demo.
    if (zoot.state === 'waiting' && !running && e.key !== 'Escape') start();
  });
  document.addEventListener('fullscreenchange', fit);
  // The timers the demo needs once it runs (none before: the page's load
  // stays free of them). Frames stop in a hidden tab (and in a stalled
  // page); the sound keeps going from a timer, which also ends the demo once
  // its end is heard. The controls hide when the pointer rests.
  function startTimers() {
    if (timers) return;
    timers = true;
    setInterval(() => {
      if (!running) return;
      page.pump();
      if (document.hidden || performance.now() - lastFrameAt > 250) Module._web_idle();
    }, 20);
    setInterval(showControls, 500);
  }
  window.addEventListener('resize', fit);
  fit();

  window.Module = {
    canvas,
    // The runtime starts in short tasks: the data package is unpacked in
    // one, the runtime set up in the next (setStatus makes the runtime wait
    // a task for it), and main runs in a third.
    noInitialRun: true,
    onRuntimeInitialized() {
      RATE = Module._web_rate();
      BUFFER = Module._web_buffer();
      later(() => {
        Module.callMain([]);
        // The frame loop has nothing to draw before the first start: it
        // waits paused, so that the page's load ends with no frame tasks.
        if (zoot.state !== 'failed') { Browser.mainLoop.pause(); loopIdle = true; }
      });
    },
    zootPage: page,
    doNotCaptureKeyboard: true, // keys belong to the page, not to SDL
    screenIsReadOnly: true,     // every frame rewrites the picture: no read-back on lock
    setStatus: () => {},
    print: line => say(line),
    printErr: line => {
      say(line);
      if (/^zoot: /.test(line)) notice(line.slice(6));
    },
    // exit() from the engine (also main returning 0, which leaves the frame
    // loop running): with a failure status it cannot go on.
    quit: (status, toThrow) => {
      if (status !== 0) {
        fail($('notice').textContent || 'The demo stopped (status ' + status + ').');
        if (typeof Browser !== 'undefined') Browser.mainLoop.pause();
      }
      throw toThrow;
    },
    onAbort: what => fail('The demo stopped: ' + what),
  };

  // The engine's console lines go to the browser's console in a task of
  // their own, after the one that wrote them (a console with a debugger
  // attached is slow to write to).
  let lines = [];
  function say(line) {
    if (!lines.length) {
      later(() => {
        const out = lines;
        lines = [];
        for (const l of out) console.log(l);
      });
    }
    lines.push(line);
  }

  // Fetches the engine and its assets side by side, each request started in
  // a task of its own, counting the bytes as they arrive. The wasm is
  // compiled while it downloads (compileStreaming); the data package, the
  // largest, is fetched by a worker (zoot-data.js), off the main thread. Once
  // all are in, the engine's script runs (from a blob: URL, so that the
  // browser compiles it as it does a script file) and is handed the compiled
  // module and the data package (in a task after the one where the last
  // file came); the module is instantiated in a task of its own, and the
  // runtime is handed the instance in the next.
  function load() {
    const files = ['zoot.js', 'zoot.wasm', 'zoot-music.wasm', 'zoot.data'];
    const got = files.map(() => 0), expected = files.map(() => 0);
    const progress = () => {
      const loaded = got.reduce((a, b) => a + b, 0);
      // A server that compresses sends fewer bytes than arrive: never past 100 %.
      const total = expected.every(n => n > 0) ? Math.max(loaded, expected.reduce((a, b) => a + b, 0)) : 0;
      zoot.loading = { loaded, total };
      $('progress-bar').style.width = total ? (100 * loaded / total).toFixed(1) + '%' : '0';
      if (zoot.state === 'loading') $('start-hint').textContent = loadingText();
    };
    // The file's response again, of the given type, its bytes counted as they are read.
    const fetchOne = (name, i, type) => fetch(name).then(response => {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      expected[i] = Number(response.headers.get('Content-Length')) || 0;
      progress();
      const headers = { 'Content-Type': type };
      if (!response.body || !response.body.getReader || typeof ReadableStream === 'undefined') {
        return response.arrayBuffer().then(b => { got[i] = b.byteLength; progress(); return new Response(b, { headers }); });
      }
      const reader = response.body.getReader();
      return new Response(new ReadableStream({
        pull: controller => reader.read().then(({ done, value }) => {
          if (done) { controller.close(); return; }
          got[i] += value.length;
          progress();
          controller.enqueue(value);
        }),
        cancel: reason => reader.cancel(reason),
      }), { headers });
    });
    // The data package's bytes, from the worker (here, where there are no workers).
    const fetchData = i => new Promise((resolve, reject) => {
      if (!window.Worker) {
        fetchOne(files[i], i, 'application/octet-stream').then(r => r.arrayBuffer()).then(resolve, reject);
        return;
      }
      const worker = new Worker('zoot-data.js');
      worker.onmessage = ({ data: m }) => {
        if (m.error) { worker.terminate(); reject(new Error(m.error)); return; }
        if (m.total !== undefined) expected[i] = m.total;
        if (m.loaded !== undefined) got[i] = m.loaded;
        progress();
        if (m.data) { worker.terminate(); resolve(m.data); }
      };
      worker.onerror = e => { e.preventDefault(); reject(new Error('zoot-data.js: ' + (e.message || 'no worker'))); };
    });
    const compile = response => WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
      : response.arrayBuffer().then(b => WebAssembly.compile(b));
    const jobs = [
      () => fetchOne(files[0], 0, 'text/javascript').then(r => r.blob()),
      () => fetchOne(files[1], 1, 'application/wasm').then(compile),
      () => fetchOne(files[2], 2, 'application/wasm').then(r => r.arrayBuffer()),
      () => fetchData(3),
      // The canvas's 2D context, which SDL_SetVideoMode takes in main, made
      // here in a task of its own.
      () => { canvas.getContext('2d'); },
    ];
    const all = Promise.all(jobs.map(job => new Promise(resolve => later(() => resolve(job())))));
    all.then(files => new Promise(resolve => later(() => resolve(files)))).then(([js, wasm, music, data]) => {
      musicWasm = music;
      Module.instantiateWasm = (imports, receive) => {
        later(() => WebAssembly.instantiate(wasm, imports).then(instance => later(() => receive(instance, wasm)),
          e => fail('The demo could not be started (' + e.message + ').')));
        return {};
      };
      Module.getPreloadedPackage = () => data;
      const script = document.createElement('script');
      script.src = URL.createObjectURL(js);
      script.onload = () => URL.revokeObjectURL(script.src);
      document.body.appendChild(script);
    }).catch(e => fail('The demo could not be loaded (' + e.message + '). Reload the page to try again.'));
  }
  // The downloads start once the start screen is on the screen (the
  // browser's first contentful paint has been shown), so that its first
  // paint never waits behind them or the tasks they bring. A hidden tab
  // paints nothing: there they start at once, or as soon as it is hidden;
  // where the browser does not tell when it painted, after the next frame.
  let loadStarted = false;
  const startLoad = () => { if (!loadStarted) { loadStarted = true; load(); } };
  const paintTiming = window.PerformanceObserver && (PerformanceObserver.supportedEntryTypes || []).includes('paint');
  if (document.visibilityState === 'hidden') {
    later(startLoad);
  } else if (paintTiming) {
    new PerformanceObserver((list, observer) => {
      if (!list.getEntries().some(e => e.name === 'first-contentful-paint')) return;
      observer.disconnect();
      later(startLoad);
    }).observe({ type: 'paint', buffered: true });
    document.addEventListener('visibilitychange', () => later(startLoad), { once: true });
    setTimeout(startLoad, 5000); // a paint never reported
  } else {
    requestAnimationFrame(() => setTimeout(startLoad, 0));
  }
})();
