"""The release's video against the capture it was made from.

usage: video_check.py VIDEO ZOOT_CAPTURE SOURCE_DIR

  - H.264 at 1920x1080, 60 frames a second, with AAC sound;
  - as long as the demo: as many frames as zoot-capture draws for the whole
    run (its WAV lasts frames / 60 s), within one frame, and the sound as long
    within one frame;
  - the first scene, every fourth frame and its last: the capture's frame
    enlarged 4 times pixel by pixel and centred on black, converted to the
    video's 4:2:0 BT.709 colours by ffmpeg, against the decoded frame. H.264
    at the release's quality is not lossless, so the tolerance is: at least
    50 dB PSNR over all three planes, and at most 0.1 % of the samples more
    than 8 off. (Measured: about 70 dB and 0.006 %; a picture one pixel off,
    or scaled smoothly, gives about 30 dB and 1.5 %.)
"""
import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from PIL import Image

W, H, FPS = 1920, 1080, 60
FRAME = W * H * 3 // 2  # yuv420p bytes


def run(*args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, **kw).stdout


def main():
    video, capture, src = sys.argv[1:4]
    failures = []

    def check(name, good, detail=''):
        print('%s %s%s' % ('ok  ' if good else 'FAIL', name, ': ' + str(detail) if detail else ''), flush=True)
        if not good:
            failures.append(name)

    probe = json.loads(run('ffprobe', '-v', 'error', '-count_packets', '-show_streams', '-of', 'json', video))
    streams = {s['codec_type']: s for s in probe['streams']}
    v, a = streams.get('video', {}), streams.get('audio', {})
    check('video stream H.264 1920x1080 at 60/1, 4:2:0',
          (v.get('codec_name'), v.get('width'), v.get('height'), v.get('r_frame_rate'), v.get('pix_fmt'))
          == ('h264', W, H, '60/1', 'yuv420p'), v and (v['codec_name'], v['width'], v['height'], v['r_frame_rate']))
    check('sound stream AAC', a.get('codec_name') == 'aac', a.get('codec_name'))

    with tempfile.TemporaryDirectory() as tmp:
        # The whole run's length, as the capture reports it in its WAV.
        run(capture, '-q', '--wav', os.path.join(tmp, 'whole.wav'), cwd=src)
        with wave.open(os.path.join(tmp, 'whole.wav')) as w:
            frames = round(w.getnframes() * FPS / w.getframerate())
        got = int(v.get('nb_read_packets', 0))
        check('video frames as many as the capture draws', abs(got - frames) <= 1, '%d, capture %d' % (got, frames))
        audio_s = float(a.get('duration', 0))
        check('sound as long as the demo', abs(audio_s - frames / FPS) <= 1 / FPS,
              '%.3f s, capture %.3f s' % (audio_s, frames / FPS))

        # The first scene: its frames end where the first frame drawn at
        # position 200 (the second scene's first row) begins.
        fdir = os.path.join(tmp, 'frames')
        second = os.path.join(tmp, 'second.png')
        run(capture, '-q', '--duration', '30', '--frames', fdir, '--frame', '@200:' + second, cwd=src)
        with open(second, 'rb') as f:
            second_bytes = f.read()
        names = sorted(os.listdir(fdir))
        end = next(i for i, n in enumerate(names) if open(os.path.join(fdir, n), 'rb').read() == second_bytes)
        check('the first scene is found in the capture', end > 60, '%d frames' % end)
        picks = sorted(set(range(0, end, 4)) | {end - 1})

        select = 'not(mod(n\\,4))*lt(n\\,%d)+eq(n\\,%d)' % (end, end - 1)
        decoded = run('ffmpeg', '-v', 'error', '-i', video, '-vf', 'select=' + select, '-vsync', '0',
                      '-frames:v', str(len(picks)), '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-')
        check('decoded the first scene', len(decoded) == FRAME * len(picks), len(decoded) // FRAME)
        worst_psnr, worst_off = 1e9, 0.0
        for k, i in enumerate(picks[:len(decoded) // FRAME]):
            small = Image.open(os.path.join(fdir, 'frame-%06d.png' % i)).convert('RGB')
            canvas = Image.new('RGB', (W, H))
            canvas.paste(small.resize((small.width * 4, small.height * 4), Image.NEAREST),
                         ((W - small.width * 4) // 2, (H - small.height * 4) // 2))
            want = np.frombuffer(run('ffmpeg', '-v', 'error', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-s', '%dx%d' % (W, H),
                                     '-i', '-', '-vf', 'scale=flags=neighbor:out_color_matrix=bt709:out_range=tv,'
                                     'format=yuv420p', '-f', 'rawvideo', '-', input=canvas.tobytes()), np.uint8)
            got = np.frombuffer(decoded[k * FRAME:(k + 1) * FRAME], np.uint8)
            d = np.abs(want.astype(np.int16) - got.astype(np.int16))
            mse = float(np.mean(d.astype(np.float64) ** 2))
            psnr = 99.0 if mse == 0 else 10 * np.log10(255 ** 2 / mse)
            off = float(np.mean(d > 8))
            worst_psnr, worst_off = min(worst_psnr, psnr), max(worst_off, off)
        check('first scene equals the capture enlarged 4 times and centred (%d frames of %d)' % (len(picks), end),
              worst_psnr >= 50 and worst_off <= 0.001,
              'worst %.1f dB, %.4f %% of samples more than 8 off' % (worst_psnr, worst_off * 100))

    if failures:
        sys.exit('FAIL: the video: ' + ', '.join(failures))
    print('ok: the video')


main()
