// Offline capture: the demo's frame loop on a virtual clock, its audio
// rendered by hand up to each frame's time, presented into a frame surface in
// memory.
#include "demo/capture.h"

#include "common/port.h"
#include "demo/frame.h"
#include "demo/music_start.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "music/mzx.h"

#include <algorithm>
#include <cstdio>

int capture_fps = 60;
int64_t capture_frames;
int32_t capture_pos;
std::vector<int16_t> capture_audio;

const char *capture_errorfile;
const char *capture_errorstr;
static char capture_msg[160];

// Notes a failure: the file it concerns (null when none) and why. Returns 0.
static int capture_fail(const char *file, const char *why)
{
    capture_errorfile = file;
    capture_errorstr = why;
    return 0;
}

int capture_open(int fps)
{
    capture_errorfile = capture_errorstr = nullptr;
    if (fps < 1)
        return capture_fail(nullptr, "the frame rate must be at least 1");
    capture_fps = fps;
    capture_frames = 0;
    capture_audio.clear();
    if (!port_offscreen()) {
        std::snprintf(capture_msg, sizeof capture_msg, "cannot make the frame surface: %s", port_error());
        return capture_fail(nullptr, capture_msg);
    }
    timeline_init();
    if (timeline_errorstr)
        return capture_fail(timeline_errorfile, timeline_errorstr);
    if (!music_open_offline(SCENE_MUSIC_FILE))
        return capture_fail(music_errorfile, music_errorstr);
    capture_pos = mzx_position();
    // The song may leave the end position again before the next frame (at a
    // low frame rate, a short last position lies between two frames).
    mzx_watch(SCENE_END);
    mzx_tickhook = nullptr;
    return 1;
}

int32_t capture_ms(int64_t frame)
{
    return static_cast<int32_t>(frame * 1000 / capture_fps);
}

int64_t capture_samples_at(int64_t ms)
{
    return ms * MZX_OUTRATE / 1000;
}

// Renders on until `samples` are there, in buffers of at most the device's
// size; the mixer gives the same samples however the calls split them.
static void render_until(int64_t samples)
{
    while (static_cast<int64_t>(capture_audio.size()) < samples) {
        size_t at = capture_audio.size();
        int n = static_cast<int>(std::min<int64_t>(samples - static_cast<int64_t>(at), MZX_BUFFER));
        capture_audio.resize(at + static_cast<size_t>(n));
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(&capture_audio[at]), n * 2);
    }
}

void capture_audio_to(int32_t ms)
{
    // The sample heard at `ms` is the last one rendered, so the position
    // read now is that of the tick being heard.
    render_until(capture_samples_at(ms) + 1);
}

int64_t capture_sound()
{
    int64_t samples = capture_frames * MZX_OUTRATE / capture_fps;
    render_until(samples);
    return samples;
}

int capture_frame()
{
    int32_t ms = capture_ms(capture_frames);
    capture_audio_to(ms);
    // Everything rendered has been heard: the frame is drawn as the native
    // loop draws it, held at the end once the end has played.
    quit_flag = 0;
    frame_show(ms);
    capture_pos = mzx_position();
    capture_frames++;
    return quit_flag != 0;
}

int capture_draw(int32_t ms)
{
    quit_flag = 0;
    frame_step(ms);
    port_present(vscr_show, pal16);
    return quit_flag != 0;
}

int capture_skip_to(int32_t pos)
{
    int64_t limit = capture_frames + int64_t{3600} * capture_fps;
    while (mzx_position() < pos) {
        if (capture_frames >= limit)
            return 0;
        capture_audio_to(capture_ms(capture_frames));
        capture_frames++;
    }
    capture_pos = mzx_position();
    return 1;
}

void capture_rgb(uint8_t *rgb)
{
    port_readscreen(rgb);
}
