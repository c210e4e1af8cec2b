#!/usr/bin/env python3
"""Measures how well the picture of zoot-capture's video follows its sound: at
every scene change, the time the new scene's first frame appears in the video
against the time its first music position is heard in the video's sound track.

usage: capture_sync.py BUILD_DIR [--fps N] [--scale N] [--capture OTHER_ZOOT_CAPTURE]

Runs BUILD_DIR/tools/zoot-capture/zoot-capture (from the repository root) for
a whole video plus one frame per scene at its first position (--frame @POS),
then measures from the outputs, not from the capture's own clock:
  - sound: the tick that starts each scene's first position, from modtrace
    (tick k starts at sample k x the tick length), moved by the lag of the video's decoded
    sound track against the WAV around that time (cross-correlation; 0 when
    the track is placed as rendered);
  - picture: the frame of the decoded video that is nearest the scene's
    reference frame within half a second of the sound time, at frame / fps.
--capture measures another zoot-capture build (for example the one before a
change). The offset is picture time minus sound time: positive when the picture comes
late, negative when early. Needs ffmpeg and numpy (scripts/setup bench).
"""
import json
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:  # numpy is Debian's, for the system's python3
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    sys.exit("numpy is missing: bash scripts/setup bench")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from png_info import read as read_png  # noqa: E402



def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 else 2
    build, fps, scale, other = os.path.abspath(argv[1]), 60, 1, None
    rest = argv[2:]
    while rest:
        if rest[0] == "--fps" and len(rest) > 1:
            fps, rest = int(rest[1]), rest[2:]
        elif rest[0] == "--scale" and len(rest) > 1:
            scale, rest = int(rest[1]), rest[2:]
        elif rest[0] == "--capture" and len(rest) > 1:
            other, rest = os.path.abspath(rest[1]), rest[2:]
        else:
            sys.exit(f"unknown argument {rest[0]}; see --help")
    subprocess.run(["bash", "scripts/setup", "bench", "capture"], check=True)
    capture = other or os.path.join(build, "tools/zoot-capture/zoot-capture")
    # The scenes after the opening, which starts with the video, from the
    # engine's scene table.
    table = subprocess.run([os.path.join(build, "tools/zoot-capture/zoot-capture"), "--scene-table", "json"],
                           check=True, capture_output=True, text=True).stdout
    table = json.loads(table)
    firsts = [scene["first"] for scene in table["scenes"]][1:]
    rate, tick = table["rate"], table["tick"]
    modtrace = os.path.join(build, "tools/modtrace/modtrace")
    with tempfile.TemporaryDirectory() as tmp:
        video, wav = os.path.join(tmp, "v.mp4"), os.path.join(tmp, "v.wav")
        shots = [os.path.join(tmp, f"scene{k}.png") for k in range(len(firsts))]
        cmd = [capture, "-q", "--fps", str(fps), "--scale", str(scale), "--video", video, "--wav", wav]
        for pos, shot in zip(firsts, shots):
            cmd += ["--frame", f"@{pos}:{shot}"]
        subprocess.run(cmd, check=True)

        # The tick that starts each scene's first position.
        trace = subprocess.run([modtrace, "data/bigtune.mod", "20000"], check=True, capture_output=True,
                               text=True).stdout.splitlines()
        ticks = []
        for pos in firsts:
            for line in trace:
                t, p, r = (int(v) for v in line.split()[:3])
                if p * 100 + r >= pos:
                    ticks.append(t)
                    break

        rendered = np.frombuffer(open(wav, "rb").read()[44:], dtype="<i2").astype(np.float64)
        heard = np.frombuffer(subprocess.run(
            ["ffmpeg", "-v", "error", "-i", video, "-map", "0:a", "-f", "s16le", "-ac", "1", "-ar", str(rate), "-"],
            check=True, capture_output=True).stdout, dtype="<i2").astype(np.float64)

        def lag_at(sample):
            """Samples by which the video's sound comes later than the WAV near `sample`."""
            span, search = 4096, 2205  # a 93 ms stretch, looked for within 50 ms either way
            a = max(sample - span // 2, search)
            ref = rendered[a:a + span]
            best, best_lag = None, 0
            for lag in range(-search, search + 1):
                seg = heard[a + lag:a + lag + span]
                if len(seg) < span:
                    continue
                c = float(np.dot(ref, seg)) / (np.linalg.norm(ref) * np.linalg.norm(seg) + 1e-9)
                if best is None or c > best:
                    best, best_lag = c, lag
            return best_lag

        w, h = 320 * scale, 240 * scale
        refs = []
        for shot in shots:
            _, _, rows = read_png(shot)
            refs.append(np.frombuffer(b"".join(rows), dtype=np.uint8).astype(np.int32))
        sound = [(t * tick + lag_at(t * tick)) / rate for t in ticks]
        windows = [(int((s - 0.5) * fps), int((s + 0.5) * fps) + 1) for s in sound]
        errors = [[] for _ in firsts]
        dec = subprocess.Popen(["ffmpeg", "-v", "error", "-i", video, "-map", "0:v", "-f", "rawvideo", "-pix_fmt",
                                "rgb24", "-"], stdout=subprocess.PIPE)
        frame = 0
        while True:
            buf = dec.stdout.read(w * h * 3)
            if len(buf) < w * h * 3:
                break
            img = None
            for k, (lo, hi) in enumerate(windows):
                if lo <= frame < hi:
                    if img is None:
                        img = np.frombuffer(buf, dtype=np.uint8).astype(np.int32)
                    errors[k].append((float(np.mean((img - refs[k]) ** 2)), frame))
            frame += 1
        dec.wait()

        print(f"{'scene':>5} {'position':>8} {'sound s':>9} {'picture s':>9} {'offset ms':>9} "
              f"{'frames':>7} {'match':>7} {'before':>7}")
        worst = 0.0
        for k, pos in enumerate(firsts):
            if not errors[k]:
                print(f"{k + 2:5} {pos:8} no frames near {sound[k]:.3f} s")
                continue
            err, best = min(errors[k])
            prev = next((e for e, f in errors[k] if f == best - 1), float("nan"))
            pic = best / fps
            off = (pic - sound[k]) * 1000
            worst = max(worst, abs(off))
            print(f"{k + 2:5} {pos:8} {sound[k]:9.3f} {pic:9.3f} {off:9.1f} {off * fps / 1000:7.2f} "
                  f"{err:7.1f} {prev:7.1f}")
        print(f"largest offset {worst:.1f} ms = {worst * fps / 1000:.2f} frames at {fps} fps "
              f"(match/before: mean squared difference of the chosen frame and of the frame before it "
              f"to the scene's first frame)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
