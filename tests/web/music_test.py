"""The music on the page, measured from outside it: the audio worklet's sound
against mod2wav, through main-thread stalls, paused, muted, started later in
the song, and the page's own queue where there is no audio worklet.

How it is measured: a recorder of the test's own (an AudioWorkletProcessor
loaded from a blob URL) taps the page's output node (zoot.output, the gain
node everything plays through) on the audio thread and posts every rendered
block with its context frame (currentFrame). The recording is then found in
mod2wav's rendering of the module: a block at context frame f that is sample
s of the song puts the music at f - s against the audio clock, and a stall
that moves the music moves that number. Nothing here reads the page's own
sample counters; the positions of the song's samples come from modtrace.
"""
import base64
import subprocess
import tempfile
import time
import wave

import numpy as np

from browser import Browser

RATE = 44100
LIMIT_MS = 40      # how far a stall may move the music against the audio clock
STALLS = [300] * 5 + [1200, 3000]

# The recorder, loaded into the page's audio context by the test. It keeps
# every block it renders, 4096 frames at a time, with the frame of the first.
RECORDER = r'''
const done = arguments[arguments.length - 1];
const ctx = zoot.output.context;
const Node = window.__zootWorkletNode || AudioWorkletNode;
const src = `registerProcessor('zoot-recorder', class extends AudioWorkletProcessor {
  constructor() { super(); this.buf = new Float32Array(4096); this.n = 0; this.at = 0; }
  process(inputs) {
    const x = inputs[0][0];
    if (!x) return true;
    if (this.n === 0) this.at = currentFrame;
    this.buf.set(x, this.n);
    this.n += x.length;
    if (this.n === this.buf.length) {
      this.port.postMessage([this.at, this.buf], [this.buf.buffer]);
      this.buf = new Float32Array(4096);
      this.n = 0;
    }
    return true;
  }
});`;
ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([src], { type: 'text/javascript' }))).then(() => {
  const rec = new Node(ctx, 'zoot-recorder', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1],
                                              channelCount: 1, channelCountMode: 'explicit' });
  window.recorded = [];
  rec.port.onmessage = m => recorded.push(m.data);
  zoot.output.connect(rec);
  rec.connect(ctx.destination);  // silence: a node nobody listens to is not run
  done(true);
}, e => done(String(e)));
'''

# The recording so far as [frame, base64 of 16-bit samples] blocks, emptied.
TAKE = r'''
const out = recorded.map(([at, b]) => {
  const s = new Int16Array(b.length);
  for (let i = 0; i < b.length; i++) s[i] = Math.max(-32768, Math.min(32767, Math.round(b[i] * 32768)));
  let t = '';
  const u = new Uint8Array(s.buffer);
  for (let i = 0; i < u.length; i += 8192) t += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
  return [at, btoa(t)];
});
recorded = [];
return out;
'''

# The audio clock and the page's picture at each animation frame, kept by
# the test (the position is what the latest frame showed).
FRAMES = r'''
window.frameLog = [];
const ctx = zoot.output.context;
(function f() {
  const ts = ctx.getOutputTimestamp();
  frameLog.push([ctx.currentTime, ts.contextTime, zoot.position, zoot.frames, performance.now()]);
  requestAnimationFrame(f);
})();
'''


class Song:
    """mod2wav's rendering of the module and modtrace's position of each tick."""

    def __init__(self, build, module, tmp):
        wav = tmp + '/song.wav'
        subprocess.run([build + '/tools/mod2wav/mod2wav', module, wav], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(wav) as w:
            self.pcm = np.frombuffer(w.readframes(w.getnframes()), '<i2').astype(np.int16)
        ticks = len(self.pcm) // 938 + 2
        out = subprocess.run([build + '/tools/modtrace/modtrace', module, str(ticks)], check=True,
                             capture_output=True, text=True).stdout
        rows = [line.split()[:3] for line in out.splitlines() if line[:1].isdigit()]
        self.tickpos = np.array([int(p) * 100 + int(r) for _, p, r in rows])
        self.span = RATE // 47
        self.f = self.pcm.astype(np.float64)
        self.energy = np.concatenate([[0], np.cumsum(self.f * self.f)])

    def position(self, sample):
        return int(self.tickpos[max(0, min(int(sample) // self.span, len(self.tickpos) - 1))])

    def first_sample_at(self, pos):
        return int(np.argmax(self.tickpos >= pos)) * self.span

    def find(self, w, lo=0, hi=None, near=None):
        """The song sample where the window w (int16) best matches, searching
        starts in [lo, hi): normalised cross-correlation through the FFT. A
        song repeats itself: of equally good places, the one nearest `near`."""
        hi = len(self.pcm) - len(w) if hi is None else min(hi, len(self.pcm) - len(w))
        lo = max(0, lo)
        seg = self.f[lo:hi + len(w)]
        x = w.astype(np.float64)
        n = 1 << int(np.ceil(np.log2(len(seg) + len(x))))
        c = np.fft.irfft(np.fft.rfft(seg, n) * np.conj(np.fft.rfft(x, n)), n)[:hi - lo + 1]
        e = self.energy[lo + len(w):hi + len(w) + 1] - self.energy[lo:hi + 1]
        score = c / np.sqrt(np.maximum(e, 1e-9))
        best = np.flatnonzero(score >= score.max() * 0.9999) + lo
        return int(best[np.argmin(np.abs(best - (near if near is not None else best[0])))])


def recording(b):
    """The recording as (first frame, int16 samples) with blocks joined where
    they follow on."""
    blocks = [(at, np.frombuffer(base64.b64decode(d), '<i2')) for at, d in b.js(TAKE)]
    blocks.sort(key=lambda x: x[0])
    return blocks


def offset_at(song, blocks, frame, guess):
    """The music against the audio clock at context frame `frame`: frame minus
    the song sample heard there, from the 4096-sample block holding it,
    looked for within 5 s of the guess; with the samples in that block that
    equal the song's there."""
    for at, s in blocks:
        if at <= frame < at + len(s) and np.abs(s).max() > 256:
            k = at - song.find(s, at - guess - 5 * RATE, at - guess + 5 * RATE, at - guess)
            ref = song.pcm[at - k:at - k + len(s)]
            return k, int(np.sum(ref == s)) if len(ref) == len(s) else 0
    return None, 0


def out_of_step(song, log, since, k, rate):
    """For each frame drawn after `since` (context time): None when it shows
    a row heard while it was drawn, on the audio clock with the music at k
    (the sound leaving for the speakers at the output timestamp; between the
    animation frame before and the one after, give or take 20 ms), else what
    it showed and what was heard. Each animation frame logs the picture of
    the frame before."""
    out = []
    for x, y in zip(log, log[1:]):
        if y[3] > x[3] and x[0] > since:
            lo, hi = x[1] * rate - k - 0.02 * rate, y[1] * rate - k + 0.02 * rate
            ok = {song.position(s) for s in np.arange(lo, hi, rate / 1000)}
            out.append(None if y[2] in ok else (round(y[0], 3), y[2], sorted(ok)))
    return out


def stall_run(b, song, label, guess):
    """Stalls the main thread (five 300 ms, 1.2 s, 3 s) and measures the music
    against the audio clock before and after each, and the picture after."""
    rate = b.js('return zoot.output.context.sampleRate')
    marks = []
    for ms in STALLS:
        time.sleep(1.2)
        t = b.js('const t0 = performance.now(), c = zoot.output.context.currentTime;'
                 'while (performance.now() - t0 < arguments[0]) {} return c', ms)
        marks.append(t)
    time.sleep(1.5)
    blocks = recording(b)
    log = b.js('return frameLog')
    k0, _ = offset_at(song, blocks, int(marks[0] * rate) - 8192, guess)
    moved, late = [], []
    for ms, t in zip(STALLS, marks):
        before, _ = offset_at(song, blocks, int(t * rate) - 8192, k0)
        # Long enough after the stall for a queue to have refilled.
        after_t = t + ms / 1000 + 0.5
        after, _ = offset_at(song, blocks, int(after_t * rate), k0)
        if before is None or after is None:
            moved.append(None)
            continue
        moved.append((after - before) * 1000 / rate)
        # The frames drawn after the stall, from the second on, show the row
        # heard then on the audio clock.
        late.append(out_of_step(song, log, t + ms / 1000 + 0.01, after, rate)[1:4])
    figures = ', '.join('%d ms: %s' % (ms, 'n/a' if m is None else '%+.1f ms' % m) for ms, m in zip(STALLS, moved))
    print('info %s: the music against the audio clock after each stall: %s' % (label, figures), flush=True)
    return moved, late, blocks


def music_page(site, build, check, wait_for):
    with_worklet(site, build, check, wait_for)
    without_worklet(site, build, check, wait_for)
    start_links(site, build, check, wait_for)


def _song(build):
    import tempfile
    tmp = tempfile.mkdtemp(prefix='zoot-song-')
    return Song(build, 'data/bigtune.mod', tmp)


SONG = None


def song_for(build):
    global SONG
    if SONG is None:
        SONG = _song(build)
    return SONG


def start(b, site, hash_, wait_for, before=''):
    b.driver.get(site.url + hash_)
    wait_for(b, 'zoot.state === "waiting"', 30)
    text = b.js('return document.getElementById("start-at").textContent')
    if before:
        b.js(before)
    b.driver.find_element('id', 'start').click()
    wait_for(b, 'zoot.state === "playing" && zoot.frames > 0', 15)
    ok = b.driver.execute_async_script(RECORDER)
    b.js(FRAMES)
    # Where the music should stand against the audio clock, give or take the
    # start's own delay: the test's guess, for finding the sound in the song.
    clock = b.js('return zoot.output.context.currentTime')
    return text, ok, clock


def with_worklet(site, build, check, wait_for):
    song = song_for(build)
    b = Browser()
    try:
        text, rec, clock = start(b, site, '#at=@1140', wait_for)
        guess = int(clock * RATE) - song.first_sample_at(1140)
        check('#at=@1140: the start screen says where', 'song position 11, row 40' in text, text)
        check('the music plays in the audio worklet', b.js('return zoot.player') == 'audio worklet' and rec is True,
              (b.js('return zoot.player'), rec))
        st = b.js('return [zoot.trace[0], zoot.at.sample]')
        check('#at=@1140 starts at the first tick of position 1140, the clock as far in',
              st[1] == song.first_sample_at(1140) and st[0][0] >= st[1] * 1000 // RATE and
              st[0][1] in {song.position((st[0][0] + d) * RATE / 1000) for d in (-20, 0, 20)}, st)
        as_if_from_the_start(b, song, build, check)
        moved, late, blocks = stall_run(b, song, 'audio worklet', guess)
        check('stalls of %s ms move the music less than %d ms against the audio clock' % (STALLS, LIMIT_MS),
              all(m is not None and abs(m) < LIMIT_MS for m in moved), moved)
        check('after each stall the picture is back in step within a frame', all(not any(x) for x in late), late)
        # Every recorded sample is mod2wav's, one song sample per context frame.
        k, _ = offset_at(song, blocks, blocks[1][0], guess)
        music = [(at, s) for at, s in blocks if np.abs(s).max() > 0]
        same = sum(int(np.sum(song.pcm[at - k:at - k + len(s)] == s)) for at, s in music)
        total = sum(len(s) for _, s in music)
        check('the sound is mod2wav\'s, sample for sample (%.1f s recorded)' % (total / RATE),
              total > 15 * RATE and same == total, '%d of %d samples differ' % (total - same, total))
        pause_and_mute(b, song, k, check, wait_for)
        check('no console errors with the worklet', not b.errors(), b.errors())
    finally:
        b.close()


def as_if_from_the_start(b, song, build, check):
    """A frame of a later start is the native drawing of that frame after a
    run from the start (frames every 17 ms up to there): its scene stands as
    it would have."""
    from web_test import GRAB
    time.sleep(2)
    n, pixels = b.js(GRAB)
    trace = b.js('return zoot.trace')[:n]
    lead = [(ms, song.position(ms * RATE / 1000)) for ms in range(0, trace[0][0], 17)]
    with tempfile.TemporaryDirectory() as tmp:
        with open(tmp + '/trace', 'w') as f:
            f.writelines('%d %d\n' % (ms, pos) for ms, pos in lead + trace)
        i = len(lead) + n - 1
        subprocess.run([build + '/tests/web/zoot-web-replay', tmp + '/trace', tmp, str(i)], check=True)
        with open('%s/frame-%d.rgb' % (tmp, i), 'rb') as f:
            native = np.frombuffer(f.read(), np.uint8).reshape(-1, 3)
    web = np.frombuffer(base64.b64decode(pixels), np.uint8).reshape(-1, 3)
    diff = int((native != web).any(axis=1).sum())
    check('a later start draws its scene as a run from the start would (frame %d, position %d)' % (n, trace[-1][1]),
          diff <= 64, '%d of 64000 pixels differ' % diff)


def pause_and_mute(b, song, k, check, wait_for):
    """Space, the button and the media keys hold picture and music together
    and go on in step; M and the button mute."""
    meta = b.js('const m = navigator.mediaSession.metadata; return m && [m.title, m.artist, '
                'm.artwork.map(a => a.src.split("/").pop())]')
    check('Media Session: title, artist and the preview as artwork',
          meta == ['Zoot Ramble', 'Zoot Ramble', ['preview.png']], meta)
    body = b.driver.find_element('tag name', 'body')
    rate = RATE
    for how, hold, go_on in [
            ('Space', lambda: body.send_keys(' '), lambda: body.send_keys(' ')),
            ('the button', lambda: b.js('document.getElementById("pause").click()'),
             lambda: b.js('document.getElementById("pause").click()')),
            ('the media keys', lambda: b.js('zoot.mediaActions.pause()'), lambda: b.js('zoot.mediaActions.play()'))]:
        recording(b)
        hold()
        time.sleep(0.5)
        a = b.js('return [zoot.paused, zoot.frames, zoot.position, zoot.output.context.currentTime, '
                 'navigator.mediaSession.playbackState]')
        time.sleep(1)
        z = b.js('return [zoot.paused, zoot.frames, zoot.position, zoot.output.context.currentTime, zoot.state]')
        check(how + ' holds picture and music', a[0] and a[4] == 'paused' and a[1:3] == z[1:3] and a[3] == z[3]
              and z[4] == 'playing', (a, z))
        go_on()
        t = b.js('return zoot.output.context.currentTime')
        wait_for(b, '!zoot.paused && zoot.output.context.state === "running"', 5)
        time.sleep(1)
        blocks = recording(b)
        log = b.js('const l = frameLog; frameLog = []; return l')
        after, _ = offset_at(song, blocks, blocks[-4][0], k) if len(blocks) > 4 else (None, 0)
        drawn = out_of_step(song, log, t + 0.2, after, rate)[:20] if after else []
        check(how + ' goes on where it was held, picture and music in step',
              after is not None and abs(after - k) * 1000 / rate < LIMIT_MS and drawn and not any(drawn) and
              b.js('return zoot.frames') > z[1], (after, k, [x for x in drawn if x][:3]))
    body.send_keys('m')
    wait_for(b, 'zoot.muted', 5)
    recording(b)
    time.sleep(1)
    muted = recording(b)
    b.js('document.getElementById("mute").click()')
    wait_for(b, '!zoot.muted', 5)
    recording(b)
    time.sleep(1)
    loud = recording(b)
    check('M mutes and the button unmutes, the demo playing on',
          muted and all(not s.any() for _, s in muted[2:]) and loud and any(s.any() for _, s in loud[2:]) and
          b.js('return zoot.state === "playing" && !zoot.muted'),
          (len(muted), len(loud)))


def without_worklet(site, build, check, wait_for):
    """Where AudioWorklet is missing the page queues the sound itself."""
    song = song_for(build)
    b = Browser()
    try:
        text, rec, clock = start(b, site, '#at=95', wait_for,
                          'window.__zootWorkletNode = AudioWorkletNode; delete window.AudioWorkletNode')
        check('#at=95: the start screen says where', text == 'starts 1:35.0 in', text)
        check('without AudioWorklet the page queues the sound', b.js('return zoot.player') == 'page queue' and
              rec is True, (b.js('return zoot.player'), rec))
        first = b.js('return zoot.trace[0]')
        check('#at=95 starts 95 s in', first[0] >= 95000 and
              first[1] in {song.position((first[0] + d) * RATE / 1000) for d in (-20, 0, 20)}, first)
        stall_run(b, song, 'page queue', int(clock * RATE) - 95 * RATE)
        check('the queued sound plays on', b.js('return zoot.state') == 'playing', b.js('return zoot.state'))
        check('no console errors without the worklet', not b.errors(), b.errors())
    finally:
        b.close()


# #at= values that start from the beginning, with what the start screen says.
BAD_STARTS = [
    ('@1570', 'rows 0 to 63'),
    ('@9900', 'ends before it'),
    ('99999', 'ends before it'),
    ('soon', 'not a music position'),
    ('@-5', 'not a music position'),
]


def start_links(site, build, check, wait_for):
    b = Browser()
    try:
        b.driver.get(site.url + '#at=' + BAD_STARTS[0][0])
        wait_for(b, 'zoot.state === "waiting"', 30)
        for value, says in BAD_STARTS:
            b.js('location.hash = arguments[0]', '#at=' + value)
            at = 'document.getElementById("start-at")'
            seen = wait_for(b, '%s.className === "bad" && %s.textContent.includes(%r) && [zoot.at.sample, %s.textContent]'
                            % (at, at, value, at), 5)
            check('#at=%s: the start screen says why and that it starts from the beginning' % value,
                  bool(seen) and seen[0] == 0 and says in seen[1] and 'from the beginning' in seen[1], seen)
        b.driver.find_element('id', 'start').click()
        check('a bad #at= starts from the beginning', wait_for(b, 'zoot.state === "playing" && zoot.frames > 0', 15)
              and b.js('return zoot.trace[0][1]') < 100, b.js('return zoot.trace.slice(0, 2)'))
    finally:
        b.close()
