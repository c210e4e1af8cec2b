// Registers the service worker (sw.js) that keeps every file of the page, so
// that after one visit the demo loads and plays without a network. It waits
// until the page has its engine and assets (page.js sends "zootloaded"), so
// that the worker's copies revalidate what the browser's cache already holds
// instead of downloading them a second time alongside the page.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('zootloaded', () => {
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('zoot: no offline copy (' + e.message + ')'));
  }, { once: true });
}
