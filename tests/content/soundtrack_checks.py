"""Measures the shape, harmony, mix and brightness of the soundtrack from its
module and from renders of it.

usage:
  soundtrack_checks.py [--check] MOD2WAV MOD [BEFORE.mod]

MOD2WAV is the demo's offline renderer (the demo's player and mixer, 47 ticks
a second), and modtrace, built beside it, times the positions with the demo's
own player (zoot-capture, beside it too, gives the engine's output rate,
tick length and scenes); xmp (default spline interpolation, 50 ticks a second) renders the
whole mix and single channels (-S solo, -M mute). With BEFORE.mod the figures
of both modules are printed side by side. With --check the exit status is 1
when a figure of MOD misses its floor. A module these checks cannot measure
(one not built by songc from the score) gets one line on stderr saying why,
and exit status 3.

Conventions of the score the module is built from (data/bigtune.score): channel 0 kick,
1 snare and claps, 2 hats and cymbals, 3 bass, 4 pads and stabs, 5 arpeggios
and bells, 6 lead, 7 echoes and effects; the sections follow the scenes and
begin at positions 0, 2, 4, 7, 9, 11, 15, 18, 21, 23 (25 ends the demo).
"""
import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

KICK, SNARE, HATS, BASS, PADS, ARPS, LEAD = 0, 1, 2, 3, 4, 5, 6
# The demo's output rate, its tick in seconds and its sections (the scenes'
# song positions, first to last, with their names): set by engine_facts from
# the engine's own table.
RATE = 0
DEMO_TICK = 0.0
SECTIONS = []
XMP_TICK = 0.02
TRACE_TICKS = 47 * 600  # ten minutes of the demo's ticks: the first pass ends well before
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]
# Chord samples by name: the intervals above the note played, and whether they
# are tuned in equal temperament (the synthesised chords were just).
CHORDS = {"padmin": ((0, 3, 7), True), "padmin6": ((0, 4, 9), True), "padmin64": ((0, 5, 8), True),
          "padmaj": ((0, 4, 7), True), "padmaj6": ((0, 3, 8), True), "padmaj64": ((0, 5, 9), True),
          "stabmin": ((0, 3, 7), False), "stabmaj": ((0, 4, 7), False), "soft": ((0, 3, 7), False),
          "softmaj": ((0, 4, 7), False)}
NOTE = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
# A minor's home chords: the triads of the natural and harmonic minor scale.
HOME = {"Am", "Bdim", "C", "Dm", "Em", "E", "F", "G", "G#dim"}


# ---------------------------------------------------------------- the module

NEEDS = ("these checks measure the soundtrack that songc builds from data/bigtune.score (8 channels in its "
         "roles, 26 positions or more, played in order)")


class Unmeasurable(Exception):
    """A module these checks cannot measure: not one built by songc from the score."""


def channel_count(sig):
    """Channels of a MOD signature, as the demo's loader reads them; 0 for one it does not know."""
    named = {"M.K.": 4, "M!K!": 4, "FLT4": 4, "4CHN": 4, "FLT8": 8, "OCTA": 8}
    if sig in named:
        return named[sig]
    for digits, tail in ((sig[:1], sig[1:]), (sig[:2], sig[2:])):
        if digits.isdigit() and tail in ("CHN", "CH") and len(digits + tail) == 4:
            n = int(digits)
            return n if 2 <= n <= 32 and n % 2 == 0 else 0
    return 0


class Module:
    def __init__(self, path):
        b = open(path, "rb").read()
        if len(b) < 1084:
            raise Unmeasurable(f"{len(b)} bytes, too short for a MOD with 31 samples")
        self.sig = b[1080:1084].decode("latin-1")
        self.channels = channel_count(self.sig)
        if self.channels != 8:
            sig = "".join(ch if ch.isprintable() else "?" for ch in self.sig)
            raise Unmeasurable(f"signature \"{sig}\"" + (f" ({self.channels} channels)" if self.channels else
                                                            " (not a MOD the demo plays)"))
        if b[950] < 26:
            raise Unmeasurable(f"{b[950]} positions")
        self.bytes = b
        self.names, self.lens, self.finetune, self.volume, self.loops = [], [], [], [], []
        for i in range(31):
            h = b[20 + 30 * i:50 + 30 * i]
            self.names.append(h[:22].split(b"\0")[0].decode("latin-1").strip())
            self.lens.append((h[22] << 8 | h[23]) * 2)
            self.volume.append(h[25])
            self.loops.append(((h[26] << 8 | h[27]) * 2, (h[28] << 8 | h[29]) * 2))
        self.order = list(b[952:952 + b[950]])
        npat = max(b[952:1080]) + 1
        size = 64 * self.channels * 4
        if len(b) < 1084 + npat * size:
            raise Unmeasurable(f"its {npat} patterns need {1084 + npat * size} bytes, the file has {len(b)}")
        self.patterns = []
        for p in range(npat):
            raw = b[1084 + p * size:1084 + (p + 1) * size]
            rows = []
            for r in range(64):
                row = []
                for c in range(self.channels):
                    x = raw[(r * self.channels + c) * 4:(r * self.channels + c + 1) * 4]
                    period = (x[0] & 15) << 8 | x[1]
                    note = PERIODS.index(period) + 24 if period in PERIODS else -1
                    row.append((x[0] & 0xF0 | x[2] >> 4, note, x[2] & 15, x[3]))
                rows.append(tuple(row))
            self.patterns.append(rows)
        at = 1084 + npat * size
        self.data = []
        for n in self.lens:
            self.data.append(np.frombuffer(b[at:at + n], dtype=np.int8).astype(np.float64))
            at += n

    def solo(self, ch):
        """The module's bytes with every channel but `ch` silent: their notes
        and effects gone but for those that steer the song (speed, breaks,
        jumps, loops and delays), so that it plays with the same timing."""
        b = bytearray(self.bytes)
        for p in range(len(self.patterns)):
            for r in range(64):
                for c in range(self.channels):
                    if c == ch:
                        continue
                    at = 1084 + ((p * 64 + r) * self.channels + c) * 4
                    cmd, par = b[at + 2] & 15, b[at + 3]
                    keep = cmd in (0xB, 0xD, 0xF) or (cmd == 0xE and par >> 4 in (6, 0xE))
                    b[at:at + 4] = bytes([0, 0, cmd if keep else 0, par if keep else 0])
        return bytes(b)

    def rows(self, pos):
        return self.patterns[self.order[pos]]

    def onsets(self, pos, ch):
        """(row, note, sample name) of every note on a channel of a position."""
        out = []
        for r, cells in enumerate(self.rows(pos)):
            smp, note = cells[ch][0], cells[ch][1]
            if note >= 0:
                out.append((r, note, self.names[smp - 1] if smp else ""))
        return out


def first_pass(modtrace, mod):
    """The tick at which each position starts on the first pass through the
    song, and last the tick that comes back to a position played before, as
    the demo's own player plays it (modtrace's trace: tick, position, row,
    tick in the row, ...); and the tick at which each (position, row) starts.
    A row starts where the tick in the row is 0; a row with a break or a jump
    shows row 63 for the rest of it (and the jump's target - 1), so row 63 is
    left out: a song whose position starts there would be timed from its next
    row."""
    trace = subprocess.run([modtrace, mod, str(TRACE_TICKS)], check=True, capture_output=True,
                           text=True).stdout
    ticks, seen, last, rows = [], set(), None, {}
    for line in trace.splitlines():
        tick, pos, row, vbcount = (int(v) for v in line.split(" | ")[0].split()[:4])
        if vbcount != 0 or row == 63:
            continue
        if pos != last:
            last = pos
            ticks.append(tick)
            if pos in seen:
                break
            seen.add(pos)
        rows.setdefault((pos, row), tick)
    return ticks, rows


def chord_name(root_pc, intervals):
    pcs = sorted({(root_pc + i) % 12 for i in intervals})
    for r in pcs:
        rel = sorted((p - r) % 12 for p in pcs)
        if rel == [0, 3, 7]:
            return NOTE[r] + "m"
        if rel == [0, 4, 7]:
            return NOTE[r]
        if rel == [0, 3, 6]:
            return NOTE[r] + "dim"
    return "?"


def pad_chords(m, pos):
    """Chords of the pad channel in a position: (row, name, top note, tempered)."""
    out = []
    for r, note, name in m.onsets(pos, PADS):
        if name in CHORDS:
            iv, tempered = CHORDS[name]
            out.append((r, chord_name(note % 12, iv), note + max(iv), tempered))
    return out


def bass_figures(m, pos):
    """The bass channel's bars (16 rows) as figures: onset rows and intervals to
    the bar's first note, so that a figure and its transpositions are one."""
    figs = set()
    ons = m.onsets(pos, BASS)
    for bar in range(4):
        notes = [(r - 16 * bar, n) for r, n, _ in ons if 16 * bar <= r < 16 * bar + 16]
        if len(notes) >= 3:
            figs.add(tuple((r, n - notes[0][1]) for r, n in notes))
    return figs


def structure(m, last=25):
    f = {}
    progs = {}
    for p in range(last):
        ch = [c[1] for c in pad_chords(m, p)]
        prog = tuple(c for i, c in enumerate(ch) if i == 0 or c != ch[i - 1])
        if len(prog) >= 2:
            progs.setdefault(prog, []).append(p)
    common = max(progs.items(), key=lambda kv: len(kv[1])) if progs else ((), [])
    f["progression_share"] = 100.0 * len(common[1]) / last
    f["progression_most"] = "-".join(common[0]) + " at " + ",".join(map(str, common[1]))
    outside = sorted({p for p in range(last) for c in pad_chords(m, p) if c[1] not in HOME})
    f["positions_outside_home"] = len(outside)
    f["outside_chords"] = ",".join(sorted({c[1] for p in outside for c in pad_chords(m, p) if c[1] not in HOME}))
    figs = {}
    for p in range(last):
        for fig in bass_figures(m, p):
            figs.setdefault(fig, set()).add(p)
    f["bass_figure_positions"] = max((len(v) for v in figs.values()), default=0)
    same = 0
    pair = ""
    for a in range(last):
        for b in range(a + 1, last):
            ra, rb = m.rows(a), m.rows(b)
            n = sum(1 for r in range(64) if ra[r] == rb[r] and any(c[0] or c[1] >= 0 or c[2] or c[3] for c in ra[r]))
            if n > same:
                same, pair = n, f"{a}/{b}"
    f["identical_rows_max"] = same
    f["identical_rows_pair"] = pair
    moves, untempered = [], 0
    prev = None
    for p in range(last):
        for r, name, top, tempered in pad_chords(m, p):
            untempered += not tempered
            if prev is not None and name != prev[0]:
                moves.append(abs(top - prev[1]))
            prev = (name, top)
    f["pad_top_move_max"] = max(moves, default=99)
    f["pad_chords_untempered"] = untempered
    # Rows played of position 25, where the demo ends (a break or jump cuts it short).
    f["last_pattern_rows"] = next((r + 1 for r in range(64) if any(
        c[2] in (0xB, 0xD) for c in m.rows(25)[r])), 64) if len(m.order) > 25 else 0
    f["positions"] = len(m.order)
    return f


# Tonal samples by name: the note they are made to be played at, and the
# notes (MIDI numbers) they sound there; copies (leade, glocke) sound as
# their originals. A lead an octave up (lead8) sounds C5 at C-2.
TONAL = {"lead": ("C-2", (60,)), "lead2": ("C-2", (60,)), "lead8": ("C-2", (72,)),
         "bass": ("A-1", (33,)), "glock": ("C-3", (84,)), "epiano": ("C-2", (60,))}
TONAL.update({n: ("A-1", (33,)) for n in ("sbass", "b1", "b2", "b4", "b6", "sb1", "sb2")})  # basses and their plucks
TONAL.update({n: ("C-2", tuple(60 + i for i in iv)) for n, (iv, _) in CHORDS.items() if n.startswith("pad")})
COPIES = {"leade": "lead2", "glocke": "glock"}
CLIMAX = (19, 24)  # the positions where the story peaks: the lift and the closing theme


def note_index(name):
    return NOTE.index(name[:2].rstrip("-")) + 12 * int(name[2]) + 12


def midi_of(note, name):
    """The MIDI note a module note sounds with a sample; None for an untuned one."""
    base, sounds = TONAL.get(COPIES.get(name, name), (None, None))
    return None if base is None else note - note_index(base) + sounds[0]


def clash(pc, chord):
    """A semitone or a tritone against a chord tone (a chord tone itself never clashes)."""
    return pc not in chord and any((pc - c) % 12 in (1, 6, 11) for c in chord)


def lead_harmony(m, last=25):
    """The lead (channel 6) against the chord under it, row by row through the
    song in order. The chord on a row is the latest chord sample of channel 4
    (pads and stabs, their notes from CHORDS) with the latest note of the bass
    (channel 3), as the ear keeps the harmony through rests and cut stabs. The
    lead sounds from its note until its volume (default, Cxx, Axy slides at 5
    ticks a row) reaches 0 or its next note. A lead note clashes when it is a
    semitone or a tritone from a chord tone on a beat (every fourth row) or on
    3 rows or more; its clashing rows are counted where they sound."""
    pad, bass, cur, notes = set(), None, None, []
    per_pos = [0] * last
    smp = 0
    for p in range(last):
        for r, cells in enumerate(m.rows(p)):
            c = cells[PADS]
            if c[1] >= 0 and c[0] and m.names[c[0] - 1] in CHORDS:
                pad = {(c[1] + i) % 12 for i in CHORDS[m.names[c[0] - 1]][0]}
            if cells[BASS][1] >= 0:
                bass = cells[BASS][1] % 12
            sm, note, cmd, par = cells[LEAD]
            smp = sm or smp
            if note >= 0 and smp:
                cur = {"pos": p, "row": r, "note": note, "name": m.names[smp - 1],
                       "vol": m.volume[smp - 1], "rows": []}
                notes.append(cur)
            if cur is not None and cmd == 0xC:
                cur["vol"] = par
            if cur is not None and cur["vol"] > 0:
                chord = pad | ({bass} if bass is not None else set())
                cur["rows"].append((p, r, clash(cur["note"] % 12, chord)))
            if cur is not None and cmd == 0xA:
                cur["vol"] = min(64, max(0, cur["vol"] + 5 * ((par >> 4) - (par & 15))))
            if any(x[2] in (0xB, 0xD) for x in cells):
                break
    bad = 0
    for n in notes:
        rows = [(p, r) for p, r, c in n["rows"] if c]
        if rows and (len(rows) >= 3 or any(r % 4 == 0 for _, r in rows)):
            bad += 1
            for p, _ in rows:
                per_pos[p] += 1
    return notes, bad, per_pos


def harmony_figures(m):
    f = {}
    notes, bad, per_pos = lead_harmony(m)
    f["lead_notes"] = len(notes)
    f["lead_clash_pct"] = 100.0 * bad / max(1, len(notes))
    f["clash_rows_max"] = max(per_pos)
    f["clash_rows_by_position"] = " ".join(f"{p}:{n}" for p, n in enumerate(per_pos) if n) or "none"
    # The lead's highest note by section (MIDI), and where the story peaks.
    tops = {}
    for n in notes:
        midi = midi_of(n["note"], n["name"])
        if midi is not None:
            tops[n["pos"]] = max(tops.get(n["pos"], 0), midi)
    def name(midi):
        return f"{NOTE[midi % 12]}{midi // 12 - 1}"
    f["lead_top_by_section"] = " ".join(
        f"{s}:{name(max(tops.get(p, 0) for p in range(a, b)))}" for a, b, s in SECTIONS
        if any(tops.get(p) for p in range(a, b)))
    climax = max((tops.get(p, 0) for p in range(*CLIMAX)), default=0)
    before = max((tops.get(p, 0) for p in range(CLIMAX[0])), default=0)
    f["climax_lead_top"] = name(climax) if climax else "-"
    f["climax_lead_c6_and_highest"] = climax >= 84 and climax > before
    return f


def pitch_cents(x, rate, freqs):
    """The deviation in cents of the strongest spectral peak within 60 cents
    of any of `freqs` (parabolic interpolation on a log spectrum)."""
    n = 1 << 19
    spec = np.abs(np.fft.rfft(x * np.hanning(len(x)), n)) + 1e-12
    best = (0, 0.0)
    for fe in freqs:
        lo, hi = int(fe * 2 ** (-60 / 1200) * n / rate), int(fe * 2 ** (60 / 1200) * n / rate) + 1
        if hi >= len(spec) - 1 or lo < 1:
            continue
        k = lo + int(np.argmax(spec[lo:hi]))
        a, b, c = np.log(spec[k - 1:k + 2])
        d = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c else 0.0
        if spec[k] > best[0]:
            best = (spec[k], 1200 * np.log2((k + d) * rate / n / fe))
    return best[1]


def tuning(m):
    """Every tonal sample's tuning against the lead's, in cents, and the level
    swing of every looped tonal sample over its loop (a detuned pair beats)."""
    cents, swing = {}, {}
    for i, name in enumerate(m.names):
        if name not in TONAL or m.lens[i] < 64:
            continue
        base, sounds = TONAL[name]
        x = m.data[i]
        rate = 3546836.0 / PERIODS[note_index(base) - 24]
        if m.loops[i][1] <= 2 and len(x) < 0.15 * rate:
            continue  # a one-shot of too few cycles to tell cents
        ls, ll = m.loops[i]
        if ll > 2:
            x = np.tile(x[ls:ls + ll], max(4, (1 << 16) // ll))
            w = int(rate * 0.01)
            loop = x[:max(ll, 8 * w)]
            lev = [np.sqrt(np.mean(loop[k:k + w] ** 2)) for k in range(0, len(loop) - w + 1, w // 2)]
            if min(lev) > 0:
                swing[name] = 20 * np.log10(max(lev) / min(lev))
        else:
            x = x[len(x) // 10:]
        freqs = [440 * 2 ** ((s - 69) / 12) * h for s in sounds for h in ((1,) if len(sounds) > 1 or name == "glock"
                                                                           else (1, 2, 3, 4))]
        cents[name] = pitch_cents(x, rate, freqs)
    ref = cents.get("lead", cents.get("lead2", 0.0))
    off = {k: v - ref for k, v in cents.items()}
    f = {}
    f["tuning_cents"] = " ".join(f"{k}:{v:+.1f}" for k, v in off.items())
    f["tuning_worst_cents"] = max((abs(v) for v in off.values()), default=0.0)
    f["loop_swing_db"] = " ".join(f"{k}:{v:.1f}" for k, v in swing.items())
    f["lead_loop_swing_max_db"] = max((v for k, v in swing.items() if k.startswith("lead")), default=0.0)
    return f


# ---------------------------------------------------------------- renders

def read_wav(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1 and w.getframerate() == RATE, path
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0


def xmp(mod, tmp, name, *args):
    out = os.path.join(tmp, name + ".wav")
    subprocess.run(["xmp", "-q", "--nocmd", "-m", "-f", str(RATE), *args, "-o", out, mod],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(out)


def seg(x, t, a, b):
    return x[int(t[a] * RATE):int(t[b] * RATE)]


def band_energy(frames, lo, hi):
    """Energy per frame between lo and hi Hz (frames: rows of 2048 samples)."""
    spec = np.abs(np.fft.rfft(frames * np.hanning(frames.shape[1]), axis=1)) ** 2
    freqs = np.fft.rfftfreq(frames.shape[1], 1 / RATE)
    return spec[:, (freqs >= lo) & (freqs < hi)].sum(axis=1), spec, freqs


def frames_of(x, n=2048):
    k = len(x) // n
    return x[:k * n].reshape(k, n)


def clicks(x, rate):
    """Jumps between consecutive samples above 0.02 of full scale that are 1.5
    times larger than every other jump within 25 ms: their count and the
    largest."""
    d = np.abs(np.diff(x))
    w = int(0.025 * rate)
    pad = np.concatenate([np.zeros(w), d, np.zeros(w + 1)])
    mx, k = pad.copy(), 1  # mx[i]: the largest of pad[i:i + k]
    while 2 * k <= w:
        mx = np.maximum(mx, np.concatenate([mx[k:], np.zeros(k)]))
        k *= 2
    i = np.nonzero(d > 0.02)[0]
    before = np.maximum(mx[i], mx[i + w - k])
    after = np.maximum(mx[i + w + 1], mx[i + 2 * w + 1 - k])
    big = d[i][d[i] > 1.5 * np.maximum(before, after)]
    return len(big), float(big.max()) if len(big) else 0.0


def demo_render(mod2wav, tmp, name, data):
    path = os.path.join(tmp, name + ".mod")
    with open(path, "wb") as out:
        out.write(data)
    wav = os.path.join(tmp, name + ".wav")
    subprocess.run([mod2wav, path, wav], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(wav)


def db(x):
    return 10 * np.log10(np.mean(x * x) + 1e-12)


def mix_figures(mod2wav, m, ticks, rows, song, full):
    """Headroom, clicks, the final chord, weight and air, and the balance of
    the drums and of the pads against the lead."""
    f = {}
    t = [k * DEMO_TICK for k in ticks]
    f["full_scale_samples"] = int(np.sum((song >= 32767 / 32768) | (song <= -1.0)))
    with tempfile.TemporaryDirectory() as tmp:
        solo = [demo_render(mod2wav, tmp, f"solo{c}", m.solo(c)) for c in range(m.channels)]
    counts, largest = [], 0.0
    for c, x in enumerate(solo):
        n, big = clicks(x[:int(t[25] * RATE)], RATE)
        counts.append(n)
        largest = max(largest, big)
    f["clicks"] = sum(counts)
    f["clicks_largest_fs"] = largest
    f["clicks_by_channel"] = " ".join(f"{c}:{n}" for c, n in enumerate(counts) if n) or "none"
    # The final chord: the last chord of the pads before position 25, its
    # level over 50 ms windows, above -40 dBFS for how long; and the last half
    # second before position 25.
    last = max(r for r, _, _ in m.onsets(24, PADS))
    t0, end = rows[(24, last)] * DEMO_TICK, t[25]
    w = int(0.05 * RATE)
    ring = 0.0
    for k in range(int(t0 * RATE), int(end * RATE) - w, w):
        if db(song[k:k + w]) < -40:
            break
        ring = (k + w) / RATE - t0
    f["final_chord_ring_s"] = ring
    f["last_half_second_db"] = db(song[int((end - 0.5) * RATE):int(end * RATE)])
    f["position_25_s"] = end
    # Weight and air: shares of the energy of the whole song (xmp's render).
    e, spec, freqs = band_energy(frames_of(full[:int(ticks[25] * XMP_TICK * RATE)]), 0, RATE)
    f["below_250hz_pct"] = 100.0 * spec[:, freqs < 250].sum() / spec.sum()
    f["above_8khz_pct"] = 100.0 * spec[:, freqs >= 8000].sum() / spec.sum()

    def under(a, b):
        """How far channel b sits under channel a (dB) where both play notes."""
        both = [p for p in range(25) if m.onsets(p, a) and m.onsets(p, b)]
        xa = np.concatenate([seg(solo[a], t, p, p + 1) for p in both])
        xb = np.concatenate([seg(solo[b], t, p, p + 1) for p in both])
        return db(xa) - db(xb)
    f["hats_under_kick_db"] = under(KICK, HATS)
    f["pads_under_lead_db"] = under(LEAD, PADS)
    e, spec, freqs = band_energy(frames_of(solo[PADS][:int(t[25] * RATE)]), 0, RATE)
    f["pads_above_8khz_pct"] = 100.0 * spec[:, freqs >= 8000].sum() / spec.sum()
    return f


def audio(mod, mod2wav, m, ticks, rows):
    f = {}
    with tempfile.TemporaryDirectory() as tmp:
        ours = os.path.join(tmp, "ours.wav")
        subprocess.run([mod2wav, mod, ours], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        song = read_wav(ours)
        full = xmp(mod, tmp, "full")
        lead = xmp(mod, tmp, "lead", "-S", str(LEAD))
        nolead = xmp(mod, tmp, "nolead", "-M", str(LEAD))
        arps = xmp(mod, tmp, "arps", "-S", str(ARPS))
    t = [k * DEMO_TICK for k in ticks]
    tx = [k * XMP_TICK for k in ticks]
    rms = []
    for p in range(2, 25):
        s = seg(song, t, p, p + 1)
        rms.append(10 * np.log10(np.mean(s * s) + 1e-12))
    f["rms_by_position"] = " ".join(f"{v:.1f}" for v in rms)
    f["rms_span_db"] = max(rms) - min(rms)
    top3 = sorted(range(2, 25), key=lambda p: rms[p - 2])[-3:]
    f["loudest_three"] = ",".join(map(str, sorted(top3)))
    f["loudest_three_in_11_22"] = all(11 <= p <= 22 for p in top3)
    f["loudest_position"] = top3[-1]
    # Onsets a second: notes on all channels per position (busyness), reported.
    dens = []
    for p in range(2, 25):
        n = sum(len(m.onsets(p, c)) for c in range(m.channels))
        dens.append(n / (t[p + 1] - t[p]))
    f["title_rms_db"] = np.mean(rms[0:2])
    f["greetings_rms_db"] = np.mean(rms[9:13])
    f["title_onsets_s"] = np.mean(dens[0:2])
    f["greetings_onsets_s"] = np.mean(dens[9:13])
    # Brightness: share of energy above 8 kHz in sections with full drums.
    hf = []
    for a, b, name in SECTIONS:
        if all(len(m.onsets(p, KICK)) >= 4 and len(m.onsets(p, SNARE)) >= 2 and len(m.onsets(p, HATS)) >= 4
               for p in range(a, b)):
            e, spec, freqs = band_energy(frames_of(seg(full, tx, a, b)), 20, RATE / 2)
            hf.append((100.0 * spec[:, freqs >= 8000].sum() / spec.sum(), name))
    f["hf_share_min_pct"] = min(hf)[0] if hf else 0.0
    f["hf_share_by_section"] = " ".join(f"{n}:{v:.1f}" for v, n in hf)
    # The snare as played: its sample at the rate of its most frequent note.
    notes = {}
    for p in range(25):
        for r, note, name in m.onsets(p, SNARE):
            if name.startswith("snare"):
                notes[note] = notes.get(note, 0) + 1
    if notes:
        note = max(notes, key=notes.get)
        rate = 3546895.0 / PERIODS[note - 24]
        idx = next(i for i, n in enumerate(m.names) if n.startswith("snare"))
        x = m.data[idx]
        spec = np.abs(np.fft.rfft(x, 1 << 16)) ** 2
        freqs = np.fft.rfftfreq(1 << 16, 1 / rate)
        f["snare_below_250_pct"] = 100.0 * spec[freqs < 250].sum() / spec.sum()
    # The lead against the rest of its band (400 Hz - 4 kHz), and the arpeggios' pitch.
    lead_db, arp_ratio = [], []
    for a, b, name in SECTIONS:
        if not any(m.onsets(p, LEAD) for p in range(a, b)):
            continue
        le, _, _ = band_energy(frames_of(seg(lead, tx, a, b)), 400, 4000)
        re, _, _ = band_energy(frames_of(seg(nolead, tx, a, b)), 400, 4000)
        on = le > 1e-3 * le.max()
        if on.any():
            lead_db.append((float(np.median(10 * np.log10(le[on] / (re[on] + 1e-9)))), name))
        if any(m.onsets(p, ARPS) for p in range(a, b)):
            fl, sl, freqs = band_energy(frames_of(seg(lead, tx, a, b)), 80, 6000)
            fa, sa, _ = band_energy(frames_of(seg(arps, tx, a, b)), 80, 6000)
            both = (fl > 1e-3 * fl.max()) & (fa > 1e-3 * fa.max())
            if both.sum() >= 4:
                band = (freqs >= 80) & (freqs < 6000)
                pl = freqs[band][np.argmax(sl[both][:, band], axis=1)]
                pa = freqs[band][np.argmax(sa[both][:, band], axis=1)]
                r = np.median(pa) / np.median(pl)
                arp_ratio.append((max(r, 1 / r), name, np.median(pl), np.median(pa)))
    f["lead_over_band_min_db"] = min(lead_db)[0] if lead_db else 0.0
    f["lead_over_band_by_section"] = " ".join(f"{n}:{v:.1f}" for v, n in lead_db)
    f["arp_lead_pitch_ratio_min"] = min(arp_ratio)[0] if arp_ratio else 99.0
    f["arp_lead_by_section"] = " ".join(f"{n}:{pl:.0f}/{pa:.0f}Hz" for _, n, pl, pa in arp_ratio)
    f.update(mix_figures(mod2wav, m, ticks, rows, song, full))
    return f


FLOORS = [
    ("rms_span_db", lambda v: v >= 6, ">= 6"),
    ("loudest_three_in_11_22", lambda v: v, "true"),
    ("progression_share", lambda v: v <= 40, "<= 40 %"),
    ("positions_outside_home", lambda v: v >= 1, ">= 1"),
    ("bass_figure_positions", lambda v: v <= 6, "<= 6"),
    ("identical_rows_max", lambda v: v <= 16, "<= 16"),
    ("lead_over_band_min_db", lambda v: v >= 6, ">= 6"),
    ("arp_lead_pitch_ratio_min", lambda v: v >= 1.9, ">= 1.9 (an octave, within a semitone)"),
    ("hf_share_min_pct", lambda v: v >= 2, ">= 2 %"),
    ("snare_below_250_pct", lambda v: v < 35, "< 35 %"),
    ("pad_top_move_max", lambda v: v <= 2, "<= 2 semitones"),
    ("pad_chords_untempered", lambda v: v == 0, "0"),
    ("last_pattern_rows", lambda v: v == 64, "64"),
    ("positions", lambda v: v >= 26, ">= 26"),
    ("full_scale_samples", lambda v: v == 0, "0"),
    ("clicks", lambda v: v <= 20, "<= 20"),
    ("clicks_largest_fs", lambda v: v <= 0.1, "<= 0.1"),
    ("lead_clash_pct", lambda v: v <= 5, "<= 5 %"),
    ("clash_rows_max", lambda v: v <= 10, "<= 10"),
    ("loudest_position", lambda v: 19 <= v <= 23, "19-23"),
    ("climax_lead_c6_and_highest", lambda v: v, "true"),
    ("final_chord_ring_s", lambda v: v >= 3, ">= 3 s"),
    ("last_half_second_db", lambda v: v <= -60, "<= -60 dB"),
    ("position_25_s", lambda v: 195 <= v <= 215, "195-215 s"),
    ("below_250hz_pct", lambda v: v >= 45, ">= 45 %"),
    ("above_8khz_pct", lambda v: v <= 2.6, "<= 2.6 %"),
    ("hats_under_kick_db", lambda v: v >= 6, ">= 6 dB"),
    ("pads_under_lead_db", lambda v: v <= 12, "<= 12 dB"),
    ("tuning_worst_cents", lambda v: v <= 4, "<= 4 cents"),
    ("lead_loop_swing_max_db", lambda v: v <= 3, "<= 3 dB"),
]


def engine_facts(tools):
    """The output rate, the tick and the scenes' sections, from the engine's
    scene table as zoot-capture prints it."""
    global RATE, DEMO_TICK, SECTIONS
    capture = os.path.join(tools, "zoot-capture", "zoot-capture") if tools else "zoot-capture"
    table = json.loads(subprocess.run([capture, "--scene-table", "json"], check=True, capture_output=True,
                                      text=True).stdout)
    RATE = table["rate"]
    DEMO_TICK = table["tick"] / RATE
    firsts = [s["first"] // 100 for s in table["scenes"]] + [table["end"] // 100]
    SECTIONS = [(firsts[k], firsts[k + 1], s["name"]) for k, s in enumerate(table["scenes"])]


def figures(mod, mod2wav):
    # modtrace and zoot-capture are built beside mod2wav (tools/modtrace/modtrace,
    # tools/zoot-capture/zoot-capture, tools/mod2wav/mod2wav).
    tools = os.path.dirname(os.path.dirname(mod2wav))
    modtrace = os.path.join(tools, "modtrace", "modtrace") if tools else "modtrace"
    engine_facts(tools)
    try:
        m = Module(mod)
        ticks, rows = first_pass(modtrace, mod)
        if len(ticks) < 26:
            raise Unmeasurable("its first pass plays fewer than 26 positions")
    except Unmeasurable as e:
        raise Unmeasurable(f"{mod}: {e.args[0]}") from None
    f = structure(m)
    f.update(harmony_figures(m))
    f.update(tuning(m))
    f.update(audio(mod, mod2wav, m, ticks, rows))
    return f


def fmt(v):
    if isinstance(v, bool):
        return "yes" if v else "no"
    if isinstance(v, float):
        return f"{v:.2f}"
    return str(v)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) not in (2, 3):
        sys.exit(__doc__)
    try:
        now = figures(args[1], args[0])
        before = figures(args[2], args[0]) if len(args) == 3 else None
    except Unmeasurable as e:
        print(f"soundtrack_checks.py: {e.args[0]}: {NEEDS}", file=sys.stderr)
        return 3
    floors = {k: (ok, text) for k, ok, text in FLOORS}
    failed = []
    for k, v in now.items():
        line = f"{k:26s} {fmt(v):>12s}"
        if before is not None:
            line += f"   before: {fmt(before.get(k, '-'))}"
        if k in floors:
            good = floors[k][0](v)
            line += f"   [floor {floors[k][1]}: {'ok' if good else 'MISSED'}]"
            if not good:
                failed.append(k)
        print(line)
    if check and failed:
        print("missed: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
