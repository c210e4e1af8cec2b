"""The page as an installable web app that plays offline, and Lighthouse's
audit of it (Debian's chromium, headless).

usage: app_test.py SITE LIGHTHOUSE [--base PATH]

SITE is the built page (build/web, or an unpacked release), served under the
path PATH (default /, e.g. /demos/zoot/) with everything outside it missing;
LIGHTHOUSE is the lighthouse command (npm). Run from the repository root.
  - no script of the folder has an unload handler (emscripten's SDL layer
    adds one, which the build takes out);
  - chromium finds the page installable (Page.getInstallabilityErrors), its
    manifest's start URL and scope are the page's folder, its icons of 192
    and 512 px load;
  - after one visit a service worker controls the page, and one cache of
    this folder holds every file of it;
  - a new release (a changed file, a new worker) puts its files in a cache
    of its own and deletes the old one;
  - with the server gone, a reload loads the page, a click starts it, the
    frames advance and the sound runs at 44100 samples a second;
  - Lighthouse, mobile and desktop, on the folder served by a plain static
    server (no compression): 95 or more in performance, accessibility, best
    practices and SEO. The other categories must reach it in every run.
    Performance is timed, on a machine that may be busy: it has up to five
    runs (its score swings by 10 or more between runs of the same page), and
    counts only in runs where Lighthouse finds the machine fast enough for
    its model (benchmark index 1000 or more, below which Lighthouse itself
    warns that the score is off) and at most twice as many runnable tasks as
    processors (the load average, Lighthouse's own browser among them), or
    where it passes anyway; when no run is, it is reported and not judged.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Site, check, failures, wait_for  # noqa: E402

FLOOR = 95
FAST_ENOUGH = 1000  # Lighthouse's own threshold (SLOW_CPU_BENCHMARK_INDEX_THRESHOLD)
BUSY = 2  # runnable tasks per processor over which a run is not timed
CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo']
UNLOAD = re.compile(r'''addEventListener\(\s*["'](before)?unload["']|\bon(before)?unload\s*=''')


def run_async(b, body):
    """Runs an async JS function body in the page and returns its result."""
    return b.driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        '(async () => {' + body + '})().then(done, e => done("error: " + e));')


def files_of(folder):
    return sorted(os.path.relpath(os.path.join(d, n), folder).replace(os.sep, '/')
                  for d, _, names in os.walk(folder) for n in names)


CACHES = '''
const out = [];
for (const name of await caches.keys()) {
  const c = await caches.open(name);
  out.push([name, (await c.keys()).map(r => r.url).sort()]);
}
return out;'''


def no_unload(folder):
    found = [name for name in files_of(folder) if name.endswith('.js') and
             UNLOAD.search(open(os.path.join(folder, name), encoding='utf-8', errors='replace').read())]
    check('no script has an unload handler', not found, found)


def installable(b, site, folder):
    b.driver.get(site.url)
    check('the page loads and waits', wait_for(b, 'zoot.state === "waiting"', 30), b.js('return zoot.state'))
    check('a service worker controls it', wait_for(b, '!!navigator.serviceWorker.controller', 30))
    errors = b.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {}).get('installabilityErrors')
    check('chromium finds it installable', errors == [], errors)
    app = run_async(b, '''
        const link = document.querySelector('link[rel="manifest"]');
        const m = await (await fetch(link.href)).json();
        const at = u => new URL(u, link.href).href;
        const icons = await Promise.all(m.icons.map(i => new Promise(ok => {
          const img = new Image();
          img.onload = () => ok([i.sizes, img.naturalWidth, img.naturalHeight]);
          img.onerror = () => ok([i.sizes, 0, 0]);
          img.src = at(i.src);
        })));
        const reg = await navigator.serviceWorker.ready;
        return [m.name, at(m.start_url), at(m.scope), m.display, m.orientation, icons, reg.scope];''')
    check('manifest: "Zoot Ramble", start URL and scope the page\'s folder, fullscreen or standalone, landscape',
          app[0] == 'Zoot Ramble' and app[1:3] == [site.url] * 2 and app[3] in ('fullscreen', 'standalone') and
          app[4] == 'landscape' and app[6] == site.url, app)
    check('icons of 192 and 512 px', sorted(i[1:] for i in app[5]) == [[192, 192], [512, 512]] and
          all(i[0] == '%dx%d' % (i[1], i[2]) for i in app[5]), app[5])
    want = sorted([site.url] + [site.url + f for f in files_of(folder) if f != 'sw.js'])
    cached = wait_for_caches(b, lambda cs: len(cs) == 1 and cs[0][1] == want)
    check('one cache holds every file of the folder', len(cached) == 1 and cached[0][1] == want,
          [(n, [u[len(site.url):] for u in urls]) for n, urls in cached])
    return cached[0][0] if cached else ''


def wait_for_caches(b, good, timeout=30):
    end = time.time() + timeout
    while True:
        cs = run_async(b, CACHES)
        if good(cs) or time.time() > end:
            return cs
        time.sleep(0.2)


def update(b, site, link, folder, tmp, old_cache):
    """The next release in the same place: a changed style sheet and worker."""
    nxt = os.path.join(tmp, 'next')
    shutil.copytree(folder, nxt)
    with open(os.path.join(nxt, 'zoot.css'), 'a') as f:
        f.write('/* the next release */\n')
    sw = os.path.join(nxt, 'sw.js')
    text = open(sw).read()
    text, n = re.subn(r'const VERSION = "([^"]*)"', r'const VERSION = "\1-next"', text)
    check('the worker has its VERSION', n == 1)
    open(sw, 'w').write(text)
    tmp_link = link + '.new'
    os.symlink(nxt, tmp_link)
    os.replace(tmp_link, link)
    b.driver.refresh()
    cached = wait_for_caches(b, lambda cs: len(cs) == 1 and cs[0][0] != old_cache)
    css = run_async(b, 'return (await fetch("zoot.css")).text();')
    check('a new release replaces the cache: one cache, the new one, with its files',
          len(cached) == 1 and cached[0][0] == old_cache + '-next' and 'the next release' in css,
          [n for n, _ in cached])


def offline(b, site):
    site.close()
    b.driver.refresh()
    check('with no server the page loads and waits', wait_for(b, 'zoot.state === "waiting"', 30),
          b.js('return [zoot.state, zoot.loading]'))
    ActionChains(b.driver).move_to_element(b.driver.find_element(By.ID, 'start')).click().perform()
    check('offline, the click starts it', wait_for(b, 'zoot.state === "playing" && zoot.frames > 0', 15),
          b.js('return [zoot.state, zoot.frames, zoot.sound]'))
    first = b.js('return [zoot.frames, zoot.samples, performance.now(), zoot.sound]')
    time.sleep(5)
    last = b.js('return [zoot.frames, zoot.samples, performance.now(), zoot.sound]')
    rate = (last[1] - first[1]) / ((last[2] - first[2]) / 1000)
    check('offline, it plays: frames advance, sound at 44100 samples a second (within 5 %)',
          last[0] > first[0] + 30 and last[3] != 'silent' and abs(rate / 44100 - 1) < 0.05,
          '%d frames, %.0f samples/s, sound %s' % (last[0] - first[0], rate, last[3]))


def app_checks(folder, base):
    tmp = tempfile.mkdtemp(prefix='zoot-app-')
    link = os.path.join(tmp, 'site')
    os.symlink(os.path.abspath(folder), link)
    site = Site(link, base)
    print('info serving %s at %s' % (folder, site.url))
    b = Browser()
    try:
        no_unload(folder)
        old = installable(b, site, folder)
        update(b, site, link, folder, tmp, old)
        check('no request failed', not site.failed(), site.failed())
        check('no console errors', not b.errors(), b.errors())
        offline(b, site)
    finally:
        b.close()
        site.close()
        shutil.rmtree(tmp, ignore_errors=True)


def lighthouse(folder, base, command):
    site = Site(folder, base)
    out = tempfile.mkdtemp(prefix='zoot-lighthouse-')
    try:
        for preset in ('mobile', 'desktop'):
            timed = []  # performance of the runs on a machine fast enough
            seen = []
            for run in range(1, 6):
                report = os.path.join(out, '%s-%d.json' % (preset, run))
                cmd = [command, site.url, '--quiet', '--output=json', '--output-path=' + report,
                       '--only-categories=' + ','.join(CATEGORIES),
                       '--chrome-flags=--headless=new --no-sandbox --disable-gpu --no-first-run']
                if preset == 'desktop':
                    cmd.append('--preset=desktop')
                subprocess.run(cmd, check=True, timeout=240)
                with open(report) as f:
                    r = json.load(f)
                scores = {c: round(100 * (r['categories'][c]['score'] or 0)) for c in CATEGORIES}
                audits = r['audits']
                index = r['environment'].get('benchmarkIndex') or 0
                load = os.getloadavg()[0]
                print('info lighthouse %s run %d: %s (benchmark index %d, load %.1f; TBT %s, LCP %s)' % (
                    preset, run, ', '.join('%s %d' % kv for kv in scores.items()), index, load,
                    audits['total-blocking-time'].get('displayValue'),
                    audits['largest-contentful-paint'].get('displayValue')), flush=True)
                for c in CATEGORIES[1:]:
                    lost = [a['id'] for a in (audits[ref['id']] for ref in r['categories'][c]['auditRefs'])
                            if a.get('score') is not None and a['score'] < 1 and
                            a.get('scoreDisplayMode') in ('binary', 'numeric')]
                    check('lighthouse %s run %d: %s %d' % (preset, run, c, scores[c]), scores[c] >= FLOOR, lost)
                seen.append(scores['performance'])
                # A busy machine only lowers the score: a pass is a pass.
                if scores['performance'] >= FLOOR or (index >= FAST_ENOUGH and load <= BUSY * os.cpu_count()):
                    timed.append(scores['performance'])
                    if scores['performance'] >= FLOOR:
                        break
            if timed:
                check('lighthouse %s: performance %d (best of %s)' % (preset, max(timed), timed), max(timed) >= FLOOR)
            else:
                print('info lighthouse %s: performance not judged, the machine was too busy in every run '
                      '(benchmark index under %d or load over %d); scores %s' % (preset, FAST_ENOUGH, BUSY * os.cpu_count(), seen))
    finally:
        site.close()
        shutil.rmtree(out, ignore_errors=True)


def main():
    args = sys.argv[1:]
    base = '/'
    if '--base' in args:
        i = args.index('--base')
        base = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    folder, command = args
    app_checks(folder, base)
    lighthouse(folder, base, command)
    print('%d failed' % len(failures) if failures else 'all app checks passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
