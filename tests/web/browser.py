"""Shared pieces of the browser checks: a static server that logs every
request, and Debian's chromium driven headless through chromedriver."""
import functools
import http.server
import os
import shutil
import signal
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'

# A timeout's SIGTERM unwinds like an error, so that the browser is closed
# (chromedriver and chromium would otherwise outlive the script).
signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))


# The checks' results: each prints one line, and the failed ones are kept.
failures = []


def check(name, ok, detail=''):
    print('%s %s%s' % ('ok  ' if ok else 'FAIL', name, (': ' + str(detail)) if detail else ''), flush=True)
    if not ok:
        failures.append(name)
    return ok


def wait_for(b, condition, timeout, step=0.1):
    """Polls a JS expression until it is true; returns it (or the last value)."""
    end = time.time() + timeout
    while True:
        v = b.js('return ' + condition)
        if v or time.time() > end:
            return v
        time.sleep(step)


class Site:
    """Serves a folder on 127.0.0.1 (a free port) under the path `base` (e.g.
    /demos/zoot/, as a page hosted in a sub-folder of a site is; anything
    outside it is 404), and keeps (path, status) of every request."""

    def __init__(self, folder, base='/'):
        self.requests = []
        base = '/' + base.strip('/') + '/' if base.strip('/') else '/'
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def translate_path(self, path):
                if not path.startswith(base):
                    return os.path.join(folder, 'not-under-the-base-path', 'x')
                return super().translate_path('/' + path[len(base):])

            def log_request(self, code='-', size='-'):
                site.requests.append((self.path, int(code) if str(code).isdigit() else 0))

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(Handler, directory=folder))
        self.url = 'http://127.0.0.1:%d%s' % (self.server.server_address[1], base)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def failed(self):
        return [(p, c) for p, c in self.requests if not 200 <= c < 400]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """Headless chromium with a 1280x800 viewport and its console kept."""

    def __init__(self, width=1280, height=800):
        self.profile = tempfile.mkdtemp(prefix='zoot-chromium-')
        o = webdriver.ChromeOptions()
        o.binary_location = CHROMIUM
        for a in ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--disable-quic', '--disable-default-apps', '--disable-extensions',
                  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                  '--user-data-dir=' + self.profile, '--window-size=%d,%d' % (width, height)]:
            o.add_argument(a)
        o.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=o)
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        self.console = []

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def logs(self):
        """Console entries so far (each read once from the driver, kept here)."""
        self.console += self.driver.get_log('browser')
        return self.console

    def errors(self):
        return [e for e in self.logs() if e['level'] == 'SEVERE']

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
