#!/usr/bin/env python3
"""Whole-process CPU time of rendering a module to a WAV file: mod2wav against
libxmp and libopenmpt, side by side in one run.

usage: mod2wav_peers.py BUILD_DIR [--reps N] [--also NAME=OTHER_MOD2WAV ...]

BUILD_DIR is a build with the tools and the benchmarks (-DZOOT_BENCH=ON):
BUILD_DIR/tools/mod2wav/mod2wav, and BUILD_DIR/bench/peer_render, which renders
with libxmp or libopenmpt the way mod2wav does (2048-sample buffers written in
batches through libsndfile). The command-line players xmp and openmpt123 run
too, rendering to a file: they cost more than their libraries, being made for
listening rather than rendering.

Every player renders the same module once (no looping) into a 16-bit mono
44100 Hz WAV file with nearest-neighbour resampling; the figure is the child's
user + system CPU time divided by the seconds of audio it wrote (each player
ends the song by its own rule, so the lengths differ a little). The players
take turns, repetition by repetition, and the table shows medians and their
ratios to libxmp, to xmp and to openmpt123 (below 1: cheaper than that one).
On a short module the start-up (loading the libraries, setting up) weighs as
much as the rendering. --also adds another mod2wav build (for example the one
before a change) under NAME.

Modules:
  4 channels:  kollaps-tron.mod from Debian's freedroid-data
  8 channels:  data/bigtune.mod cut to its first 7 positions (the order
               list's length byte set to 7: 57 s), the short one
  8 channels:  data/bigtune.mod, the demo's own module (made by songc)
  32 channels: a "32CH" module written by this script (synthetic looped
               samples, a note or effect on every channel every other row)
Run from the repository root; installs the players with scripts/setup bench.
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

FOUR = "/usr/share/games/freedroid/sound/kollaps-tron.mod"
EIGHT = "data/bigtune.mod"
SHORT_POSITIONS = 7


def make_short(path):
    """data/bigtune.mod played only to the end of its first positions."""
    with open(EIGHT, "rb") as f:
        data = bytearray(f.read())
    data[950] = SHORT_POSITIONS  # the order list's length
    with open(path, "wb") as f:
        f.write(data)

# ProTracker periods of octaves 1 to 3 (finetune 0).
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]


def make_32ch(path):
    """A 32-channel module of 24 positions (about 3 minutes at speed 6)."""
    seed = 12345

    def rnd(n):
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return (seed >> 8) % n

    samples = []
    for k in range(8):
        length = 64 << (k % 4)  # 64 to 512 bytes, whole loop
        if k < 4:  # square-ish pulses of different widths
            data = bytes((100 if (i * 8 // length) < 2 + k else 156) for i in range(length))
        else:  # saw and noise
            data = bytes(((i * 256 // length) if k % 2 else rnd(256)) & 0xFF for i in range(length))
        samples.append(data)
    head = bytearray(b"thirty-two channels".ljust(20, b"\0"))
    for k in range(31):
        if k < len(samples):
            words = len(samples[k]) // 2
            head += b"\0" * 22 + struct.pack(">HBBHH", words, 0, 48, 0, words)
        else:
            head += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    npat, songlen = 12, 24
    head += bytes([songlen, 127]) + bytes([(i * 5) % npat for i in range(songlen)] + [0] * (128 - songlen))
    head += b"32CH"
    pats = bytearray()
    effects = [(0x0, 0x37), (0x4, 0x46), (0xA, 0x02), (0x1, 0x02), (0x3, 0x08), (0xC, 0x30)]
    for _ in range(npat):
        for row in range(64):
            for ch in range(32):
                smp, per, cmd, par = 0, 0, 0, 0
                if (row + ch) % 4 == 0:
                    smp, per = 1 + rnd(len(samples)), PERIODS[rnd(len(PERIODS))]
                if (row + ch) % 2 == 0:
                    cmd, par = effects[rnd(len(effects))]
                pats += bytes([(smp & 0xF0) | (per >> 8), per & 0xFF, ((smp & 0x0F) << 4) | cmd, par])
    with open(path, "wb") as f:
        f.write(bytes(head) + bytes(pats) + b"".join(samples))


def run(cmd, wav):
    """Runs cmd and returns (user + system CPU seconds, seconds of audio in wav)."""
    if os.path.exists(wav):
        os.remove(wav)
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(cmd)}")
    with wave.open(wav) as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 44100):
            sys.exit(f"{cmd[0]}: not 16-bit mono 44100 Hz")
        return usage.ru_utime + usage.ru_stime, w.getnframes() / w.getframerate()


def median(xs):
    xs = sorted(xs)
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 else 2
    build = os.path.abspath(argv[1])
    players = {"mod2wav": os.path.join(build, "tools/mod2wav/mod2wav")}
    peer = os.path.join(build, "bench/peer_render")
    for path in (players["mod2wav"], peer):
        if not os.path.exists(path):
            sys.exit(f"{path} not found: build with -DZOOT_BENCH=ON")
    reps, rest = 9, argv[2:]
    while rest:
        if rest[0] == "--reps" and len(rest) > 1:
            reps, rest = int(rest[1]), rest[2:]
        elif rest[0] == "--also" and len(rest) > 1 and "=" in rest[1]:
            name, path = rest[1].split("=", 1)
            players[name] = os.path.abspath(path)
            rest = rest[2:]
        else:
            sys.exit(f"unknown argument {rest[0]}; see --help")
    subprocess.run(["bash", "scripts/setup", "bench"], check=True)
    if not os.path.exists(EIGHT):
        sys.exit(f"{EIGHT} not found: run from the repository root")
    with tempfile.TemporaryDirectory() as tmp:
        thirtytwo = os.path.join(tmp, "thirtytwo.mod")
        make_32ch(thirtytwo)
        short = os.path.join(tmp, "short.mod")
        make_short(short)
        wav = os.path.join(tmp, "out.wav")
        commands = {name: (lambda m, p=path: [p, m, wav]) for name, path in players.items()}
        commands["libxmp"] = lambda m: [peer, "xmp", m, wav]
        commands["libopenmpt"] = lambda m: [peer, "openmpt", m, wav]
        commands["xmp"] = lambda m: ["xmp", "--norc", "--nocmd", "-q", "-m", "-i", "nearest",
                                              "-f", "44100", "-b", "16", "-o", wav, m]
        commands["openmpt123"] = lambda m: ["openmpt123", "-q", "--batch", "--force", "--no-float",
                                                        "--channels", "1", "--samplerate", "44100",
                                                        "--filter", "1", "-o", wav, m]
        print(f"{'module':34} {'player':20} {'audio s':>8} {'CPU s':>8} {'CPU s per s':>12} "
              f"{'/ libxmp':>9} {'/ xmp':>7} {'/ openmpt123':>12}")
        for label, mod in (("4 ch: freedroid kollaps-tron.mod", FOUR),
                           (f"8 ch: bigtune.mod, {SHORT_POSITIONS} positions", short),
                           ("8 ch: data/bigtune.mod", EIGHT), ("32 ch: generated thirtytwo.mod", thirtytwo)):
            cpu = {name: [] for name in commands}
            audio = {}
            for _ in range(reps):
                for name, make in commands.items():
                    t, a = run(make(mod), wav)
                    cpu[name].append(t)
                    audio[name] = a
            per = {name: median(ts) / audio[name] for name, ts in cpu.items()}
            for name in commands:
                print(f"{label:34} {name:20} {audio[name]:8.1f} {median(cpu[name]):8.4f} {per[name]:12.7f} "
                      f"{per[name] / per['libxmp']:9.2f} {per[name] / per['xmp']:7.2f} "
                      f"{per[name] / per['openmpt123']:12.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
