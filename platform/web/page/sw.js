// The service worker: keeps every file of the page in a cache named after the
// release and its files, and serves them from there, so that after one visit
// the page loads and plays with no network. The build fills in VERSION (the
// project's version and a hash of the files) and FILES (every file of the
// built folder, relative to it, and "./" for the folder itself); a release
// with other files is a new worker, which fills a new cache and deletes the
// old ones of this folder. Names are relative to the worker, so the folder
// works under any path.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
// Caches are shared by the whole origin: this folder's names start with its
// scope, so that copies of the page in other folders keep theirs.
const PREFIX = 'zoot-ramble ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', event => {
  // "no-cache": revalidated with the server (an unchanged file comes from the
  // browser's cache, which the page has just filled), never a stale copy.
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith(PREFIX) && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  // The query (?audio=off, ?lead=...) picks the page's options, not a file.
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(hit => hit || fetch(request)));
});
