// Zoot Ramble in a web page: start and end screens, scaling, fullscreen, the
// sound output, and window.zoot for whoever watches the page (tests too).
//
// The engine (zoot.js) draws into the canvas once per browser frame. It has
// no audio thread: this page pulls the music's buffers from it (Module._web_mix),
// queues them on a Web Audio context, and tells it which sample is being heard
// (zootPage.heard), so that the scenes follow the sound that is heard. When no
// sound can be played, the music still steers the scenes at the real-time pace.
//
// The page loads the engine itself (zoot.js, zoot.wasm, zoot.data, all
// relative to the page, so the folder works under any path) to show a
// progress bar while they arrive, compiling the wasm as it comes.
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

  const sound = { ctx: null, silent: false, next: 0, queue: [], mixed: 0, silentStart: 0 };
  let running = false;   // between web_start and the end
  let starting = false;  // a start is under way (waiting for the audio context)
  let lastFrameAt = 0;
  let loopIdle = false;  // the frame loop paused until the first start

  function stat(s, v) { s.n++; s.sum += v; if (v > s.max) s.max = v; }

  function notice(text) { const n = $('notice'); n.textContent = text; n.hidden = !text; }

  function showScreens() {
    $('start').hidden = zoot.state !== 'waiting' && zoot.state !== 'loading' || running;
    $('end').hidden = zoot.state !== 'ended';
    $('start-hint').textContent = zoot.state === 'loading' ? loadingText()
      : matchMedia('(pointer: coarse)').matches ? 'tap to start' : 'click or press a key to start';
    $('progress').hidden = zoot.state !== 'loading';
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

  function queueBuffer(start) {
    const ctx = sound.ctx;
    const at = Module._web_mix() >> 1;
    const pcm = Module.HEAP16.subarray(at, at + BUFFER);
    const buf = ctx.createBuffer(1, BUFFER, RATE);
    const ch = buf.getChannelData(0);
    for (let i = 0; i < BUFFER; i++) ch[i] = pcm[i] / 32768;
    const src = ctx.createBufferSource();
    src.buffer = buf;
    src.connect(ctx.destination);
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
      if (sound.silent) return (performance.now() - sound.silentStart) * RATE / 1000;
      const t = heardTime();
      for (let i = sound.queue.length - 1; i >= 0; i--) {
        const e = sound.queue[i];
        if (e.start <= t) return e.sample + Math.min(BUFFER, (t - e.start) * RATE);
      }
      return -1;
    },
    // Keeps LEAD seconds of sound queued (or, silent, mixes up to a buffer
    // ahead of the clock, as a sound device would).
    pump() {
      if (!running) return;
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
      if (zoot.state === 'ended' && was !== 'ended') running = false;
      if (zoot.state === 'waiting' && was === 'loading') {
        zoot.timing.ready = performance.now();
        window.dispatchEvent(new Event('zootready')); // for offline.js
      }
      if (zoot.state !== was) showScreens();
    },
  };

  function begin(useSound) {
    if (!useSound) {
      if (sound.ctx) sound.ctx.close().catch(() => {});
      sound.ctx = null;
      sound.silent = true;
      zoot.sound = 'silent';
      notice('No sound: this browser would not start audio, so the demo runs silently, still in step with its music.');
    } else {
      zoot.sound = 'web audio';
      zoot.latency = { base: sound.ctx.baseLatency || 0, output: sound.ctx.outputLatency || 0 };
    }
    sound.next = 0;
    sound.queue = [];
    sound.mixed = 0;
    zoot.frames = 0;
    zoot.trace = [];
    for (const s of [zoot.work, zoot.interval, zoot.ahead, zoot.late]) { s.n = 0; s.sum = 0; s.max = 0; }
    zoot.dropouts = 0;
    running = true;
    sound.silentStart = performance.now();
    $('start').hidden = true;
    $('end').hidden = true;
    if (loopIdle) { loopIdle = false; Browser.mainLoop.resume(); }
    if (!Module._web_start()) running = false;
    starting = false;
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
  window.addEventListener('keydown', e => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.key === 'f' || e.key === 'F') {
      e.preventDefault();
      toggleFullscreen();
    }
    // Any key starts from the start screen; no key ends the demo.
    if (zoot.state === 'waiting' && !running && e.key !== 'Escape') start();
  });
  document.addEventListener('fullscreenchange', fit);
  // Frames stop in a hidden tab (and in a stalled page); the sound keeps
  // going from a timer, which also ends the demo once its end is heard.
  setInterval(() => {
    if (!running || !Module._web_mix) return;
    page.pump();
    if (document.hidden || performance.now() - lastFrameAt > 250) Module._web_idle();
  }, 20);
  window.addEventListener('resize', fit);
  fit();

  window.Module = {
    canvas,
    onRuntimeInitialized() {
      RATE = Module._web_rate();
      BUFFER = Module._web_buffer();
    },
    // The frame loop has nothing to draw before the first start: it waits
    // paused, so that the page's load ends with no frame tasks.
    postRun: [() => {
      if (zoot.state === 'waiting' && typeof Browser !== 'undefined') { Browser.mainLoop.pause(); loopIdle = true; }
    }],
    zootPage: page,
    doNotCaptureKeyboard: true, // keys belong to the page, not to SDL
    screenIsReadOnly: true,     // every frame rewrites the picture: no read-back on lock
    // With a status callback the runtime starts main in a task of its own,
    // after the one that unpacks the files: two short tasks during the
    // load rather than one long one.
    setStatus: () => {},
    print: line => console.log(line),
    printErr: line => {
      console.log(line);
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

  // Fetches the engine and its assets side by side, counting the bytes as
  // they arrive. The wasm is compiled while it downloads (compileStreaming);
  // once all are in, the engine's script runs (from a blob: URL, so that the
  // browser compiles it as it does a script file) and is handed the compiled
  // module and the data package.
  function load() {
    const files = ['zoot.js', 'zoot.wasm', 'zoot.data'];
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
    const compile = response => WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
      : response.arrayBuffer().then(b => WebAssembly.compile(b));
    Promise.all([
      fetchOne(files[0], 0, 'text/javascript').then(r => r.blob()),
      fetchOne(files[1], 1, 'application/wasm').then(compile),
      fetchOne(files[2], 2, 'application/octet-stream').then(r => r.arrayBuffer()),
    ]).then(([js, wasm, data]) => {
      Module.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm),
          e => fail('The demo could not be started (' + e.message + ').'));
        return {};
      };
      Module.getPreloadedPackage = () => data;
      const script = document.createElement('script');
      script.src = URL.createObjectURL(js);
      script.onload = () => URL.revokeObjectURL(script.src);
      document.body.appendChild(script);
    }).catch(e => fail('The demo could not be loaded (' + e.message + '). Reload the page to try again.'));
  }
  // The downloads start once the start screen has been painted, so that its
  // first paint never waits behind them; a hidden tab paints nothing, hence
  // the timer too.
  let loadStarted = false;
  const startLoad = () => { if (!loadStarted) { loadStarted = true; load(); } };
  requestAnimationFrame(() => setTimeout(startLoad, 0));
  setTimeout(startLoad, 250);
})();
