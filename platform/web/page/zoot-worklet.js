// Zoot Ramble's music on the audio thread: an AudioWorkletProcessor that runs
// the music's own WebAssembly module (zoot-music.wasm: the player and mixer
// alone, see platform/web/worklet.cpp), handed over as bytes with the module
// file, since a worklet cannot fetch. It mixes the engine's buffers
// (wl_buffer() samples at wl_rate() a second) as the output asks for them,
// and posts to the page, for every buffer, the context frame at which its
// first sample is output, that sample's number and the positions of the
// ticks begun in it: the page's picture follows the sound from those.
'use strict';

class ZootMusic extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.failed = null;
    try {
      const wasm = new WebAssembly.Instance(new WebAssembly.Module(o.wasm), {});
      const e = this.e = wasm.exports;
      if (e._initialize) e._initialize();
      this.size = e.wl_buffer();
      const mod = new Uint8Array(o.music);
      const at = e.wl_module(mod.length);
      if (!at) throw new Error('no memory for the module');
      new Uint8Array(e.memory.buffer, at, mod.length).set(mod);
      if (!e.wl_start(o.tickrate)) throw new Error('the module would not play');
      // A start later in the song: the samples before it mixed and dropped,
      // their ticks handed over all the same.
      this.mixed = 0;
      let ticks = [];
      while (this.mixed < o.at) {
        const n = Math.min(this.size, o.at - this.mixed);
        e.wl_mix(n);
        this.mixed += n;
        ticks = ticks.concat(this.takeTicks());
        if (ticks.length > 2048) { this.port.postMessage({ ticks, mixed: this.mixed }); ticks = []; }
      }
      if (ticks.length) this.port.postMessage({ ticks, mixed: this.mixed });
    } catch (err) {
      this.failed = String(err && err.message || err);
      this.port.postMessage({ failed: this.failed });
    }
    this.buf = null;  // the buffer being output
    this.used = 0;    // its samples output so far
    this.port.onmessage = m => { if (m.data === 'stop') this.stopped = true; };
  }

  takeTicks() {
    const e = this.e, n = e.wl_tickcount();
    const list = Array.from(new Int32Array(e.memory.buffer, e.wl_ticklist(), n));
    e.wl_ticksdone();
    return list;
  }

  process(inputs, outputs) {
    if (this.failed || this.stopped) return false;
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length) {
      if (!this.buf || this.used === this.size) {
        const e = this.e;
        const pcm = new Int16Array(e.memory.buffer, e.wl_mix(this.size), this.size);
        this.buf = Float32Array.from(pcm, v => v / 32768);
        this.used = 0;
        this.port.postMessage({ frame: currentFrame + i, sample: this.mixed, ticks: this.takeTicks(),
                                mixed: this.mixed + this.size });
        this.mixed += this.size;
      }
      const n = Math.min(out.length - i, this.size - this.used);
      out.set(this.buf.subarray(this.used, this.used + n), i);
      this.used += n;
      i += n;
    }
    return true;
  }
}

registerProcessor('zoot-music', ZootMusic);
