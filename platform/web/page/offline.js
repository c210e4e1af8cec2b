// Registers the service worker (sw.js) that keeps every file of the page, so
// that after one visit the demo loads and plays without a network. It waits
// until the engine is ready (page.js sends "zootready") and the page is idle:
// the worker's copies then revalidate what the browser's cache already holds
// instead of downloading the files a second time, and its work stays out of
// the page's start-up.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('zootready', () => {
    const idle = window.requestIdleCallback || (f => setTimeout(f, 500));
    idle(() => navigator.serviceWorker.register('sw.js')
      .catch(e => console.warn('zoot: no offline copy (' + e.message + ')')), { timeout: 3000 });
  }, { once: true });
}
