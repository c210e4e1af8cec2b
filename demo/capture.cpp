// Offline capture: the demo's frame loop on a virtual clock, its audio
// rendered by hand up to each frame's time, presented into an offscreen surface.
#include "demo/capture.h"

#include "demo/music_start.h"
#include "demo/timeline.h"
#include "platform/sdl/video.h"
#include "music/mzx.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cstring>

int capture_fps = 60;
int64_t capture_frames;
int32_t capture_pos;
std::vector<int16_t> capture_audio;
int64_t capture_end_sample = -1;
int32_t capture_end_pos;

static int64_t capture_ticks; // ticks played since capture_open

// After every tick: the first tick at the end position or beyond is noted,
// since the song may leave that position again before the next frame (at a
// low frame rate, a short last position lies between two frames).
static void capture_tick()
{
    int32_t pos = mzx_position();
    if (capture_end_sample < 0 && pos >= TIMELINE_END) {
        capture_end_sample = capture_ticks * (MZX_OUTRATE / mzx_rate);
        capture_end_pos = pos;
    }
    capture_ticks++;
}

// Showcase positions (rows 0-63 only: position p x 100 + 64 never comes):
// the opening's second text over a smaller picture, the title, the drawing
// half done with its caption on, the scroller's whole text at its first row,
// a greeting with "greetz" on, the dancer's "d15c0!" break, the fish rings
// before the mosaic, the credits' second picture, the closing picture grown.
const capture_scene capture_scenes[CAPTURE_SCENES] = {
    {"opening"}, {"title rings"}, {"drawing"},    {"scroller"}, {"fish stars"},
    {"greetings"}, {"dancer"},    {"fish rings"}, {"credits"},  {"closing"},
};

int capture_open(int fps, std::string &why)
{
    if (fps < 1) {
        why = "the frame rate must be at least 1";
        return 0;
    }
    capture_fps = fps;
    capture_frames = 0;
    capture_audio.clear();
    // An RGB565 software surface, as the 16-bit window is on the usual
    // displays; creating it needs no video driver.
    if (!scr) {
        scr = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, 0xF800, 0x07E0, 0x001F, 0);
        if (!scr) {
            why = std::string("cannot make the frame surface: ") + SDL_GetError();
            return 0;
        }
    }
    std::memset(scr->pixels, 0, static_cast<size_t>(scr->pitch) * SCREEN_H);
    timeline_init();
    if (timeline_errorstr) {
        why = timeline_errorstr;
        return 0;
    }
    if (!music_open_offline(MUSIC_FILE, why)) {
        why = std::string(MUSIC_FILE) + ": " + why;
        return 0;
    }
    capture_pos = mzx_position();
    capture_ticks = 0;
    capture_end_sample = -1;
    mzx_tickhook = capture_tick;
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
        int n = static_cast<int>(std::min<int64_t>(samples - static_cast<int64_t>(at), CAPTURE_BUFFER));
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
    // Once the end position has been heard, the frame shows it even if the
    // song has moved on since: the demo ends with the first frame after it.
    if (capture_end_sample >= 0 && mzx_position() < TIMELINE_END)
        mzx_setposition(capture_end_pos);
    capture_pos = mzx_position();
    int end = capture_draw(ms);
    capture_frames++;
    return end;
}

int capture_draw(int32_t ms)
{
    quit_flag = 0;
    frame_step(ms);
    vscr_present(scr, vscr_show);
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
    const SDL_PixelFormat *f = scr->format;
    for (int y = 0; y < SCREEN_H; y++) {
        const auto *row = reinterpret_cast<const uint16_t *>(static_cast<const uint8_t *>(scr->pixels) + y * scr->pitch);
        for (int x = 0; x < SCREEN_W; x++) {
            uint32_t v = row[x];
            *rgb++ = static_cast<uint8_t>(((v & f->Rmask) >> f->Rshift) << f->Rloss);
            *rgb++ = static_cast<uint8_t>(((v & f->Gmask) >> f->Gshift) << f->Gloss);
            *rgb++ = static_cast<uint8_t>(((v & f->Bmask) >> f->Bshift) << f->Bloss);
        }
    }
}
