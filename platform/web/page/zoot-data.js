// The data package (zoot.data, the assets as emscripten's file packager
// packs them), fetched on a thread of its own for the page: page.js starts
// this worker while it loads the engine. Half a megabyte arriving on the
// page's main thread would hold the page up in one long task; here it holds
// up nothing, and the page gets the whole package in one message (its
// buffer transferred, not copied). Posts { total } once the response's length
// is known, { loaded } as the bytes arrive, { loaded, data } at the end, or
// { error } when the package cannot be had. Names are relative to this
// script, which lies beside the page.
'use strict';
const NAME = 'zoot.data';
const STEP = 16 * 1024; // bytes between two progress messages, at least

fetch(NAME).then(response => {
  if (!response.ok) throw new Error(NAME + ': ' + response.status + ' ' + response.statusText);
  postMessage({ total: Number(response.headers.get('Content-Length')) || 0 });
  if (!response.body || !response.body.getReader) return response.arrayBuffer().then(b => new Uint8Array(b));
  const reader = response.body.getReader();
  const parts = [];
  let loaded = 0, told = 0;
  const next = () => reader.read().then(({ done, value }) => {
    if (done) {
      const all = new Uint8Array(loaded);
      let at = 0;
      for (const part of parts) {
        all.set(part, at);
        at += part.length;
      }
      return all;
    }
    parts.push(value);
    loaded += value.length;
    if (loaded - told >= STEP) {
      told = loaded;
      postMessage({ loaded });
    }
    return next();
  });
  return next();
}).then(bytes => postMessage({ loaded: bytes.length, data: bytes.buffer }, [bytes.buffer]),
  e => postMessage({ error: e.message }));
