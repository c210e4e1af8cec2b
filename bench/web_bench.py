"""Figures of the demo's web page in Debian's chromium (headless): sizes,
start-up, frame times, audio-to-picture offset and drop-outs.

usage: /usr/bin/python3 bench/web_bench.py SITE [--leads 0.05,0.1] [--seconds S]

SITE is the built page (bash scripts/web build puts it in build/web). One
whole run at the page's default sound queue, then S seconds (default 40) at
each extra queue length given with --leads (seconds kept queued ahead).
Offsets: "mixed ahead" is how far the mixed music runs ahead of the sound
being heard, which is how late the picture would be if the scenes read the
position of the music mixed; "late" is how long a new position had been
heard when the frame showing it was drawn (the scenes read the position of
the sample being heard), not counting the one frame the browser takes to
show a drawn canvas.
"""
import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Browser, Site  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


def sizes(site):
    print('file        bytes   gzipped')
    for name in ['zoot.wasm', 'zoot.data', 'zoot.js', 'page.js', 'index.html', 'zoot.css']:
        with open(os.path.join(site, name), 'rb') as f:
            raw = f.read()
        print('%-10s %7d %8d' % (name, len(raw), len(gzip.compress(raw, 9))))


def run(site, query, seconds):
    b = Browser()
    try:
        b.driver.get(site.url + query)
        end = time.time() + 30
        while b.js('return zoot.state') != 'waiting' and time.time() < end:
            time.sleep(0.05)
        ActionChains(b.driver).move_to_element(b.driver.find_element(By.ID, 'start')).click().perform()
        end = time.time() + (seconds if seconds else 400)
        while time.time() < end and b.js('return zoot.state') != 'ended':
            time.sleep(1)
        z = b.js('return {state: zoot.state, position: zoot.position, frames: zoot.frames, sound: zoot.sound,'
                 'dropouts: zoot.dropouts, timing: zoot.timing, work: zoot.work, interval: zoot.interval,'
                 'ahead: zoot.ahead, late: zoot.late, latency: zoot.latency,'
                 'nav: performance.getEntriesByType("navigation")[0].loadEventEnd}')
        return z
    finally:
        b.close()


def mean(s):
    return s['sum'] / s['n'] if s['n'] else float('nan')


def report(label, z):
    print('\n%s: %s at position %d, %d frames, sound: %s, latency %s' % (
        label, z['state'], z['position'], z['frames'], z['sound'], z['latency']))
    print('  page loaded %.0f ms, engine ready %.0f ms after navigation; first frame %.0f ms after the click' % (
        z['nav'], z['timing'].get('ready', float('nan')), z['timing'].get('firstFrame', float('nan'))))
    print('  engine time a frame: mean %.2f ms, worst %.1f ms; between frames: mean %.1f ms, worst %.1f ms' % (
        mean(z['work']), z['work']['max'], mean(z['interval']), z['interval']['max']))
    print('  mixed ahead of heard: mean %.0f ms, worst %.0f ms; new position on screen after it is heard: '
          'mean %.1f ms, worst %.1f ms (%d changes)' % (
              mean(z['ahead']), z['ahead']['max'], mean(z['late']), z['late']['max'], z['late']['n']))
    print('  drop-outs: %d' % z['dropouts'])


def main():
    args = sys.argv[1:]
    leads, seconds = [], 40
    if '--leads' in args:
        i = args.index('--leads')
        leads = [x for x in args[i + 1].split(',') if x]
        del args[i:i + 2]
    if '--seconds' in args:
        i = args.index('--seconds')
        seconds = float(args[i + 1])
        del args[i:i + 2]
    if len(args) != 1:
        print(__doc__)
        return 2
    sizes(args[0])
    site = Site(args[0])
    try:
        report('whole run, default queue', run(site, '', 0))
        for lead in leads:
            report('%g s at queue lead %s s' % (seconds, lead), run(site, '?lead=' + lead, seconds))
        failed = site.failed()
        if failed:
            print('failed requests:', failed)
    finally:
        site.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
