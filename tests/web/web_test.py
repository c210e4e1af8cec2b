"""The demo's web page in a real browser (Debian's chromium, headless).

usage: web_test.py SITE REPLAY [--base PATH] [--screenshot FILE]

SITE is the built page (build/web, or an unpacked release); it is served
under the path PATH (default /, e.g. /demos/zoot/), with everything outside
it missing, so the page must use relative URLs. REPLAY is zoot-web-replay,
the native drawing of the same frames. Run from the repository root.

One page plays the whole demo, about 3.5 minutes of real time:
  - it loads with no console error and no failed request, shows its title,
    description, link preview and icon, and waits for a click; the click
    starts it, and window.zoot shows the music mixed at 44100 samples a
    second and the position rising over 20 s;
  - frames read from the canvas equal the native presentation of the same
    frame_ms and music position, pixel for pixel;
  - in a 1280x800 window the picture is shown at scale 3, centred and crisp;
  - keys other than F do not end it, F toggles fullscreen;
  - the tab is hidden (another tab in front, so no frames are drawn) from
    the closing scene until the song is well past position 25: it
    ends all the same, with the first frame in song position 25, and shows
    the end screen when it is in front again; "play again" restarts it.
The music's own checks (music_test.py): the audio worklet's sound equals
mod2wav's, stalls of the page leave it in place against the audio clock and
the picture in step, Space, a button and the media keys pause, M mutes,
#at= links start later in the song, and without AudioWorklet the page's own
queue plays (its drift through the same stalls printed).
A second page, loaded over a slow connection, shows its loading progress,
then, with sound refused, runs silently in step and says so. A third
browser shows the waiting page at device pixel ratios 1 to 3 on a desktop
window and a phone held both ways: each canvas pixel is a block of equal,
whole screen pixels, the largest that fits, and a tap starts the demo.
"""
import base64
import io
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Site, check, failures, wait_for  # noqa: E402
import music_test  # noqa: E402


STATUS = 'return [zoot.state, zoot.position, zoot.frames, zoot.samples, performance.now()]'

# Reads the last frame drawn, unscaled from the canvas, in the same JS turn as
# its frame number: the 320x200 picture area (canvas rows 20-219) as RGB.
GRAB = r'''
const c = document.getElementById('canvas');
const d = c.getContext('2d').getImageData(0, 20, 320, 200).data;
let s = '';
for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
return [zoot.frames, btoa(s)];
'''


def visible(b, element_id):
    return b.js('const e = document.getElementById(arguments[0]); return !!e && !e.hidden && '
                'getComputedStyle(e).display !== "none" && e.getBoundingClientRect().width > 0', element_id)


def compare_frames(b, grabs, replay):
    trace = b.js('return zoot.trace')
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, 'trace'), 'w') as f:
            for ms, pos in trace:
                f.write('%d %d\n' % (ms, pos))
        indices = [str(n - 1) for n, _ in grabs]
        subprocess.run([replay, os.path.join(tmp, 'trace'), tmp] + indices, check=True)
        for n, pixels in grabs:
            with open(os.path.join(tmp, 'frame-%d.rgb' % (n - 1)), 'rb') as f:
                native = f.read()
            web = base64.b64decode(pixels)
            diff = sum(1 for i in range(0, len(native), 3) if native[i:i + 3] != web[i:i + 3])
            ms, pos = trace[n - 1]
            check('frame %d (frame_ms %d, position %d) equals the native one' % (n, ms, pos),
                  len(web) == len(native) and diff == 0, '%d of 64000 pixels differ' % diff)


def scaled_view(b, screenshot):
    """At 1280x800: scale 3, centred, every 3x3 block one colour, the canvas's own pixels."""
    rect = b.js('const r = document.getElementById("canvas").getBoundingClientRect();'
                'return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]')
    check('viewport is 1280x800', rect[4:] == [1280, 800], rect[4:])
    check('picture at scale 3, centred', rect[:4] == [160, 40, 960, 720], rect[:4])
    # Hold the picture still (the sound goes on) while the screen and the canvas are read.
    b.js('Browser.mainLoop.pause()')
    try:
        time.sleep(0.3)
        png = b.driver.get_screenshot_as_png()
        _, pixels = b.js(GRAB.replace('getImageData(0, 20, 320, 200)', 'getImageData(0, 0, 320, 240)'))
    finally:
        b.js('Browser.mainLoop.resume()')
    if screenshot:
        with open(screenshot, 'wb') as f:
            f.write(png)
    shot = Image.open(io.BytesIO(png)).convert('RGB')
    check('screenshot is 1280x800', shot.size == (1280, 800), shot.size)
    canvas = base64.b64decode(pixels)
    px = shot.load()
    blocks_mixed = 0
    for y in range(240):
        for x in range(320):
            want = tuple(canvas[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3])
            if any(px[160 + 3 * x + dx, 40 + 3 * y + dy] != want for dy in range(3) for dx in range(3)):
                blocks_mixed += 1
    check('every 3x3 block of the screen is its canvas pixel', blocks_mixed == 0,
          '%d of 76800 blocks differ from their canvas pixel' % blocks_mixed)
    # Black all round (the fullscreen button sits in the top right corner).
    margins = [(x, y) for x in range(0, 1280, 7) for y in range(0, 800, 7)
               if not (160 <= x < 1120 and 40 <= y < 760) and not (x >= 1100 and y < 40)]
    dark = sum(1 for x, y in margins if px[x, y] == (0, 0, 0))
    check('black around the picture', dark == len(margins), '%d of %d sampled pixels black' % (dark, len(margins)))


def shared_page(b, site):
    """Title, description, link preview and icons, at relative URLs that load."""
    head = b.js('''
        const a = (sel, attr) => { const e = document.querySelector(sel); return e ? e.getAttribute(attr) : null; };
        return [document.title, a('meta[name="description"]', 'content'), a('meta[property="og:title"]', 'content'),
                a('meta[property="og:image"]', 'content'), a('link[rel="icon"]', 'href'),
                a('link[rel="apple-touch-icon"]', 'href')]''')
    check('title and description', head[0] == 'Zoot Ramble' and head[2] == 'Zoot Ramble' and
          len(head[1] or '') > 40, head[:3])
    urls = head[3:]
    check('link preview and icons at relative URLs', all(u and '://' not in u and not u.startswith('/') for u in urls),
          urls)
    sizes = b.driver.execute_async_script('''
        const done = arguments[arguments.length - 1];
        Promise.all(arguments[0].map(src => new Promise(ok => {
          const i = new Image();
          i.onload = () => ok([i.src, i.naturalWidth, i.naturalHeight]);
          i.onerror = () => ok([i.src, 0, 0]);
          i.src = src;
        }))).then(done);''', urls)
    check('they load from the page\'s folder: preview 640x400, icons 32 and 180',
          [x[1:] for x in sizes] == [[640, 400], [32, 32], [180, 180]] and all(x[0].startswith(site.url) for x in sizes),
          sizes)


# Paints a pattern into the canvas of the waiting page (every pixel differs
# from its neighbours), hides what lies over it and returns it as RGB.
PATTERN = r'''
const ctx = document.getElementById('canvas').getContext('2d');
const img = ctx.createImageData(320, 240);
for (let y = 0; y < 240; y++)
  for (let x = 0; x < 320; x++) {
    const i = (y * 320 + x) * 4;
    img.data.set([(x + y) & 1 ? 255 : 40, (x * 5) & 255, (y * 7 + 9) & 255, 255], i);
  }
ctx.putImageData(img, 0, 0);
for (const id of ['start', 'fullscreen']) document.getElementById(id).style.visibility = 'hidden';
const d = ctx.getImageData(0, 0, 320, 240).data;
let s = '';
for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
return btoa(s);
'''

SCREENS = [  # name, CSS pixels, a phone (touch, tap to start)
    ('desktop window', 1280, 800, False),
    ('phone upright', 390, 844, True),
    ('phone on its side', 844, 390, True),
]
RATIOS = [1, 1.25, 1.5, 2, 3]


def screen_pixels(site):
    """At device pixel ratios 1 to 3, on a desktop window and a phone both
    ways: each canvas pixel is a block of s x s screen pixels, s the largest
    whole number at which 320x240 fits, centred, black around it."""
    b = Browser()
    try:
        for name, w, h, phone in SCREENS:
            for dpr in RATIOS:
                b.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                    'width': w, 'height': h, 'deviceScaleFactor': dpr, 'mobile': phone})
                b.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': phone, 'maxTouchPoints': 5})
                b.driver.get(site.url)
                what = '%s %dx%d at %g' % (name, w, h, dpr)
                if not check(what + ': the page waits', wait_for(b, 'zoot.state === "waiting"', 30),
                             b.js('return zoot.state')):
                    continue
                hint = b.js('return document.getElementById("start-hint").textContent')
                canvas = np.frombuffer(base64.b64decode(b.js(PATTERN)), np.uint8).reshape(240, 320, 3)
                time.sleep(0.2)
                shot = np.array(Image.open(io.BytesIO(b.driver.get_screenshot_as_png())).convert('RGB'))
                W, H = round(w * dpr), round(h * dpr)
                s = min(W // 320, H // 240)
                ok = shot.shape == (H, W, 3) and s >= 1 and b.js('return zoot.scale') == s
                bad = -1
                # Centred to a screen pixel (the screen may have half a pixel
                # more than its CSS size times the ratio, e.g. 390 x 1.25).
                for x0, y0 in [((W - 320 * s) // 2 + dx, (H - 240 * s) // 2 + dy) for dx in (0, -1) for dy in (0, -1)]:
                    if not ok or min(x0, y0) < 0:
                        continue
                    blocks = shot[y0:y0 + 240 * s, x0:x0 + 320 * s].reshape(240, s, 320, s, 3)
                    bad = int((blocks != canvas[:, None, :, None, :]).any(axis=(1, 3, 4)).sum())
                    ring = [shot[y, x0:x0 + 320 * s] for y in (y0 - 1, y0 + 240 * s) if 0 <= y < H] + \
                           [shot[y0:y0 + 240 * s, x] for x in (x0 - 1, x0 + 320 * s) if 0 <= x < W]
                    if bad == 0 and all(not r.any() for r in ring):
                        break
                ok = ok and bad == 0
                check('%s: every canvas pixel is %dx%d screen pixels, %dx%d of %dx%d' % (what, s, s, 320 * s, 240 * s, W, H),
                      ok, 'screenshot %s, scale %s, %d of 76800 blocks differ' % (shot.shape, b.js('return zoot.scale'), bad))
                if phone:
                    check(what + ': the hint says tap', hint == 'tap to start', hint)
                if phone and dpr == 3:
                    b.js('document.getElementById("start").style.visibility = ""')
                    for kind in ('touchStart', 'touchEnd'):
                        b.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
                            'type': kind, 'touchPoints': [] if kind == 'touchEnd' else [{'x': w // 2, 'y': h // 2}]})
                    check(what + ': a tap starts it', wait_for(b, 'zoot.state === "playing" && zoot.frames > 0', 15),
                          b.js(STATUS))
        check('no console errors at any pixel ratio', not b.errors(), b.errors())
    finally:
        b.close()


def main_page(site, replay, screenshot):
    b = Browser()
    try:
        b.driver.get(site.url)
        check('page loads and waits', wait_for(b, 'zoot.state === "waiting"', 30), b.js('return zoot.state'))
        shared_page(b, site)
        check('start screen shows the title and the hint', visible(b, 'start') and
              'Zoot Ramble' in b.driver.find_element(By.ID, 'start').text and
              'click or press a key to start' in b.driver.find_element(By.ID, 'start').text,
              b.driver.find_element(By.ID, 'start').text)
        time.sleep(1.5)
        st = b.js(STATUS)
        check('nothing starts without a click', st[0] == 'waiting' and st[2] == 0 and st[3] == 0, st)

        ActionChains(b.driver).move_to_element(b.driver.find_element(By.ID, 'start')).click().perform()
        check('the click starts it', wait_for(b, 'zoot.state === "playing"', 15), b.js(STATUS))
        check('the sound is the browser\'s', b.js('return zoot.sound') == 'web audio', b.js('return zoot.sound'))
        first = b.js(STATUS)
        positions = [first[1]]
        grabs = []
        for second in range(1, 21):
            time.sleep(1)
            if second in (3, 9, 15):
                grabs.append(b.js(GRAB))
            if second == 6:
                # space (pause), q, Enter, Escape, space (go on)
                ActionChains(b.driver).send_keys(' q\ue007\ue00c ').perform()
            positions.append(b.js('return zoot.position'))
        last = b.js(STATUS)
        rate = (last[3] - first[3]) / ((last[4] - first[4]) / 1000)
        check('music mixed at 44100 samples a second (within 3 %%) over %.1f s' % ((last[4] - first[4]) / 1000),
              abs(rate / 44100 - 1) < 0.03, '%.0f samples/s' % rate)
        check('position rises', all(a <= c for a, c in zip(positions, positions[1:])) and positions[-1] > positions[0] + 100,
              positions)
        check('keys other than F do not end it', last[0] == 'playing', last[0])
        compare_frames(b, grabs, replay)
        scaled_view(b, screenshot)

        b.driver.find_element(By.TAG_NAME, 'body').send_keys('f')
        on = wait_for(b, '!!document.fullscreenElement', 3)
        b.driver.find_element(By.TAG_NAME, 'body').send_keys('F')
        off = wait_for(b, '!document.fullscreenElement', 3)
        check('F toggles fullscreen', on and off and b.js('return zoot.state') == 'playing', (on, off))

        # Another tab in front from the closing scene (position 2300) on for
        # 30 s: past the end (at most two whole patterns away, 16.3 s) and
        # past position 25 (at most one pattern, 8.2 s), so that the song has
        # gone on. The hidden page draws no frames; its sound and a timer go on.
        check('the closing scene', wait_for(b, 'zoot.position >= 2300', 300, step=0.25), b.js(STATUS))
        b.js("window.seen = []; document.addEventListener('visibilitychange', "
             "() => seen.push([document.visibilityState, zoot.state, zoot.frames]))")
        pos = b.js('return zoot.position')
        page_tab = b.driver.current_window_handle
        b.driver.switch_to.new_window('tab')
        time.sleep(30)
        b.driver.close()
        b.driver.switch_to.window(page_tab)
        seen = wait_for(b, 'seen.length >= 2 && seen', 5)
        check('hidden from position %d, it ended before it was shown again' % pos,
              bool(seen) and seen[0][:2] == ['hidden', 'playing'] and seen[-1][:2] == ['visible', 'ended'], seen)
        if seen:
            print('info frames drawn while hidden: %d' % (seen[-1][2] - seen[0][2]))
        check('the demo ends by itself at position 2500',
              wait_for(b, 'zoot.state === "ended"', 5, step=1), b.js(STATUS))
        st = b.js(STATUS)
        trace = b.js('return zoot.trace')
        # The song's last position breaks on its first row, so the player may
        # show row 63 of it on the tick after row 0: the end is the first
        # frame at 2500 or beyond, in song position 25.
        check('the last frame is the first one drawn in song position 25',
              2500 <= st[1] <= 2563 and trace[-1][1] == st[1] and all(p < 2500 for _, p in trace[:-1]),
              (st, trace[-3:]))
        check('the end screen shows "play again"', visible(b, 'end') and visible(b, 'again') and
              'play again' in b.driver.find_element(By.ID, 'again').text)
        # Drop-outs depend on the machine's load (and this test stalls the page
        # while it reads frames): counted here, measured by bench/web_bench.py.
        print('info drop-outs in the sound: %d' % b.js('return zoot.dropouts'))

        b.driver.find_element(By.ID, 'again').click()
        check('"play again" starts it over', wait_for(b, 'zoot.state === "playing" && zoot.position < 100', 15),
              b.js(STATUS))
        check('no console errors', not b.errors(), b.errors())
    finally:
        b.close()


def slow_loading(b, url):
    """Over a slow connection (200 KB/s) the page shows how much has arrived."""
    b.driver.execute_cdp_cmd('Network.enable', {})
    b.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
        'offline': False, 'latency': 20, 'downloadThroughput': 200 * 1024, 'uploadThroughput': 200 * 1024})
    try:
        b.driver.get(url)
        seen = []
        end = time.time() + 60
        while time.time() < end:
            st = b.js('const w = id => document.getElementById(id).getBoundingClientRect().width;'
                      'return [zoot.state, zoot.loading.loaded, zoot.loading.total,'
                      ' document.getElementById("start-hint").textContent, w("progress-bar"), w("progress")]')
            if st[0] != 'loading':
                break
            seen.append(st)
            time.sleep(0.1)
    finally:
        b.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
    partway = [x for x in seen if 0 < x[1] < x[2]]
    loaded = [x[1] for x in seen]

    def shown(x):  # the text and the bar say what has arrived
        return (x[3] == 'loading\u2026 %d %%' % min(99, 100 * x[1] // x[2]) and
                x[5] > 0 and abs(x[4] / x[5] - x[1] / x[2]) < 0.01)
    check('loading shows its progress (%d steps seen, %d bytes in all)' % (len(set(loaded)), seen[-1][2] if seen else 0),
          len(set(x[1] for x in partway)) >= 5 and all(map(shown, partway)) and loaded == sorted(loaded),
          partway[:2] + partway[-2:])
    check('then waits for a click', wait_for(b, 'zoot.state === "waiting"', 30) and
          b.js('return zoot.loading.loaded === zoot.loading.total && document.getElementById("progress").hidden'),
          b.js('return [zoot.state, zoot.loading]'))


def silent_page(site):
    b = Browser()
    try:
        slow_loading(b, site.url + '?audio=off')
        ActionChains(b.driver).send_keys('x').perform()  # any key starts it
        check('without sound a key starts it', wait_for(b, 'zoot.state === "playing"', 15), b.js(STATUS))
        first = b.js(STATUS)
        time.sleep(6)
        last = b.js(STATUS)
        rate = (last[3] - first[3]) / ((last[4] - first[4]) / 1000)
        check('silently, in step: 44100 samples a second (within 5 %)', abs(rate / 44100 - 1) < 0.05,
              '%.0f samples/s, sound %s' % (rate, b.js('return zoot.sound')))
        check('the position rises', last[1] > first[1] + 30, (first[1], last[1]))
        check('the page says there is no sound', visible(b, 'notice') and 'silently' in
              b.driver.find_element(By.ID, 'notice').text, b.driver.find_element(By.ID, 'notice').text)
        check('no console errors without sound', not b.errors(), b.errors())
    finally:
        b.close()


def main():
    args = sys.argv[1:]
    opts = {'--screenshot': None, '--base': '/'}
    for o in opts:
        if o in args:
            i = args.index(o)
            opts[o] = args[i + 1]
            del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    site = Site(args[0], opts['--base'])
    print('info serving %s at %s' % (args[0], site.url))
    try:
        screen_pixels(site)
        silent_page(site)
        main_page(site, os.path.abspath(args[1]), opts['--screenshot'])
        # The native build folder the replay comes from (its mod2wav and modtrace).
        music_test.music_page(site, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(args[1])))),
                              check, wait_for)
        check('no request failed', not site.failed(), site.failed())
    finally:
        site.close()
    print('%d failed' % len(failures) if failures else 'all browser checks passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
