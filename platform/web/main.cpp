// The demo in a web page: start-up and the frame driver for a browser.
//
// The same engine as the native demo, behind three differences (the port
// boundary): the frames come from emscripten_set_main_loop instead of a
// blocking loop, and the wait for the music's first row is the loop's first
// state; the timeline reads the music position of the sample being heard;
// the canvas is 32-bit RGBA, so frames go out through vscr_present_rgba
// (platform/web/video.cpp).
//
// The sound: where the browser has an audio worklet, the music's own copy of
// the player and mixer runs there (platform/web/worklet.cpp), on the audio
// thread, and the page hands over the position of every tick it played
// (web_played); the player here only keeps the record. Without one, the page
// pulls the buffers from here (web_mix, music/pace.h) and queues them, or,
// with no sound at all, has them mixed at the real-time pace (web_fill_to).
//
// The page (page.js) owns the start and end screens and the sound output. It
// calls web_start() on a click or key, web_idle() from a timer while no
// frames come, web_pause() to hold and go on, and provides
// Module.zootPage.heard(), .pump() and .report().
//
// A start later in the song (web_locate, then web_start with its first
// sample) plays the music silently up to there; the frames' clock then starts
// as far in as the sound.
//
// The demo ends with the first frame drawn once the sound heard has reached
// song position 25, even if the song has gone past that position since the
// frame before: a hidden tab draws no frames while its sound plays on, and a
// stalled page draws none for a while.
#include "common/port.h"
#include "common/readfile.h"
#include "demo/frame.h"
#include "demo/music_start.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "music/mzx.h"
#include "music/pace.h"
#include "platform/console.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <cmath>
#include <cstdio>
#include <emscripten.h>
#include <vector>

// What the page sees: 0 before the first start, 1 waiting for the music's
// first row, 2 playing, 3 ended, 4 failed.
enum web_state { WEB_IDLE, WEB_STARTING, WEB_PLAYING, WEB_ENDED, WEB_FAILED };

static web_state state = WEB_IDLE;
static Uint32 clock_start;
static int64_t frames;
static int32_t shown_pos; // the position of the latest frame
static int64_t start_at;  // the first sample heard (0, or later in the song)
static bool mixed_here;   // the page pulls the buffers from here
static bool paused;
static Uint32 paused_at;
// Positions of ticks played elsewhere, as the page hands them over.
static int32_t played[4096];
// For a later start: the positions of the ticks from the first one of the
// start's scene up to the start, and that first tick's number.
static std::vector<int32_t> lead_ticks;
static int64_t lead_first;

// The sample being heard now, counted from the first sample mixed; negative
// before the first buffer plays.
EM_JS(double, page_heard, (), { return Module.zootPage.heard(); });
// Lets the page top up its sound queue (it calls web_mix or web_fill_to).
EM_JS(void, page_pump, (), { Module.zootPage.pump(); });
// late_ms: for a frame that shows a new position, how long that position had
// been heard when the frame was drawn; -1 otherwise.
EM_JS(void, page_report, (int st, int position, double nframes, double samples, int ms, double work_ms, double late_ms),
      { Module.zootPage.report(st, position, nframes, samples, ms, work_ms, late_ms); });

static void report(int32_t ms, double work_ms, double late_ms = -1)
{
    page_report(state, mzx_position(), static_cast<double>(frames), static_cast<double>(pace_mixed), ms, work_ms,
                late_ms);
}

// Loads the assets and resets the scenes (timeline_init); on failure says why
// on the console and leaves the page in its failed state.
static bool load_scenes()
{
    // A page has no working folder to hint at.
    if (console_load(nullptr))
        return true;
    state = WEB_FAILED;
    report(0, 0);
    return false;
}

// The page's state after a failure that music_errorstr explains.
static void music_failed()
{
    console_music_failure();
    state = WEB_FAILED;
    report(0, 0);
}

extern "C" {

// The engine's numbers that the page works with: the output rate, and the
// samples in each buffer web_mix returns.
EMSCRIPTEN_KEEPALIVE int web_rate()
{
    return MZX_OUTRATE;
}

EMSCRIPTEN_KEEPALIVE int web_buffer()
{
    return MZX_BUFFER;
}

// The player's ticks per second, for the copy of the player on the audio
// thread.
EMSCRIPTEN_KEEPALIVE int web_tickrate()
{
    return MUSIC_TICKRATE;
}

// The module as its file holds it, for the copy of the player on the audio
// thread (the one loaded here is decoded in place); null when it cannot be
// read. web_music_length() gives its length.
static uint8_t *music_copy;
static size_t music_copylen;
EMSCRIPTEN_KEEPALIVE const uint8_t *web_music()
{
    if (!music_copy)
        music_copy = readfile(SCENE_MUSIC_FILE, MUSIC_MAX_FILE, &music_copylen);
    return music_copy;
}

EMSCRIPTEN_KEEPALIVE double web_music_length()
{
    return static_cast<double>(music_copylen);
}

// Where the page puts the positions of ticks played elsewhere (room for
// web_played_room() of them) before it calls web_played.
EMSCRIPTEN_KEEPALIVE int32_t *web_played_list()
{
    return played;
}

EMSCRIPTEN_KEEPALIVE int web_played_room()
{
    return static_cast<int>(sizeof played / sizeof played[0]);
}

// The next n ticks played elsewhere, from the list, with `mixed` samples
// mixed there in all.
EMSCRIPTEN_KEEPALIVE void web_played(int n, double mixed)
{
    if (state != WEB_STARTING && state != WEB_PLAYING)
        return;
    for (int i = 0; i < n && i < web_played_room(); i++)
        mzx_played(played[i]);
    pace_mixed = static_cast<int64_t>(mixed);
}

// The first sample of a start later in the song: that of the first tick at
// music position `pos` or beyond when pos is 0 or more, else `sample`
// itself; -1 when the demo's end comes first (or the music cannot start).
// Finds it by playing the music silently from a launch of its own, which
// web_start replaces.
EMSCRIPTEN_KEEPALIVE double web_locate(int pos, double sample)
{
    if (state != WEB_IDLE && state != WEB_ENDED)
        return -1;
    if (!music_launch(MUSIC_PULLED))
        return -1;
    static int16_t scratch[MZX_BUFFER];
    int32_t span = mzx_ticklength(mzx_rate);
    if (span > MZX_BUFFER)
        return -1;
    lead_ticks.clear();
    lead_first = 0;
    // An hour of music at most: a song that never reaches the end loops.
    for (int64_t tick = 0; tick < int64_t{MZX_MAX_SECONDS} * mzx_rate; tick++) {
        if (pos < 0 && tick * span > sample)
            return sample;
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(scratch), span * 2);
        if (mzx_reached_at() >= 0)
            return -1;
        int32_t now = mzx_position();
        if (lead_ticks.empty() || timeline_scene(now) != timeline_scene(lead_ticks.back())) {
            lead_ticks.clear();
            lead_first = tick;
        }
        lead_ticks.push_back(now);
        if (pos >= 0 && now >= pos)
            return static_cast<double>(tick * span);
    }
    return -1;
}

// Holds (1) or goes on (0): no frames while held, and the frames' clock
// stands still with the sound.
EMSCRIPTEN_KEEPALIVE void web_pause(int on)
{
    if (on && !paused)
        paused_at = SDL_GetTicks();
    else if (!on && paused)
        clock_start += SDL_GetTicks() - paused_at;
    paused = on != 0;
}

// Mixes the next buffer of MZX_BUFFER signed 16-bit samples and returns it.
EMSCRIPTEN_KEEPALIVE const int16_t *web_mix()
{
    return pace_mix();
}

// Mixes and drops buffers until `sample` samples have been mixed.
EMSCRIPTEN_KEEPALIVE void web_fill_to(double sample)
{
    pace_fill_to(static_cast<int64_t>(sample));
}

// Starts the demo (again, after its end): the scenes from their start, the
// music launched; the clock starts once its first row is heard. `at` is the
// first sample to be heard (0, or one web_locate found); `here` says that the
// page pulls the buffers from here, so the samples before `at` are mixed and
// dropped here; otherwise the player elsewhere skips them and hands their
// ticks over all the same.
EMSCRIPTEN_KEEPALIVE int web_start(double at, int here)
{
    if (state != WEB_IDLE && state != WEB_ENDED)
        return 0;
    // The assets are read here, on the start, rather than while the page
    // loads, where this long task would hold up the page; again for each new
    // run (the earlier assets are not freed).
    if (!load_scenes())
        return 0;
    if (!console_music_launch(MUSIC_PULLED)) {
        state = WEB_FAILED;
        report(0, 0);
        return 0;
    }
    pace_reset();
    start_at = at > 0 ? static_cast<int64_t>(at) : 0;
    mixed_here = here != 0;
    if (mixed_here)
        pace_skip(start_at);
    frames = 0;
    paused = false;
    state = WEB_STARTING;
    report(0, 0);
    return 1;
}

} // extern "C"

static void web_frame();

// Before the first frame of a later start: the frames of its scene up to
// there, drawn and not shown (every 50 ms of the music), so that the scene
// stands as it would have at that moment (it counts its time from its first
// frame, and some of it builds up frame by frame).
static void lead_in(int32_t ms_start)
{
    int32_t span = mzx_ticklength(mzx_rate);
    auto first_ms = static_cast<int32_t>(lead_first * span * 1000 / MZX_OUTRATE);
    for (int32_t ms = first_ms; ms < ms_start && !lead_ticks.empty(); ms += 50) {
        int64_t k = static_cast<int64_t>(ms) * MZX_OUTRATE / 1000 / span - lead_first;
        if (k < 0)
            k = 0;
        if (k >= static_cast<int64_t>(lead_ticks.size()))
            break;
        mzx_setposition(lead_ticks[static_cast<size_t>(k)]);
        quit_flag = 0;
        frame_step(ms);
    }
}

extern "C" {

// For a page that draws no frames (in a hidden tab the browser stops the
// frame callbacks, while the sound and a timer go on): once the sound heard
// has reached the end, the last frame is drawn and the demo ends, so that the
// page shows its end screen when it is seen again. Returns 1 when it ended.
EMSCRIPTEN_KEEPALIVE int web_idle()
{
    if (state != WEB_PLAYING || mzx_reached_at() < 0)
        return 0;
    if (static_cast<int64_t>(std::floor(page_heard())) < mzx_reached_at())
        return 0;
    web_frame();
    return state == WEB_ENDED;
}

} // extern "C"

static void web_frame()
{
    // Nothing ends the demo in a browser but its own end: events are dropped.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    if ((state != WEB_STARTING && state != WEB_PLAYING) || paused)
        return;
    double t0 = emscripten_get_now();
    page_pump();
    // The picture follows the sound being heard, not the sound mixed ahead
    // of it: single-threaded, nothing publishes a position between here and
    // the timeline's read.
    auto heard = static_cast<int64_t>(std::floor(page_heard()));
    // Played elsewhere, the ticks of the sound heard may still be on their
    // way (after a stall, the page's frame can come before the messages that
    // waited): the picture waits for them rather than show a row gone by.
    if (!mixed_here && heard >= pace_mixed && state == WEB_PLAYING) {
        report(static_cast<int32_t>(SDL_GetTicks() - clock_start), emscripten_get_now() - t0);
        return;
    }
    mzx_setposition(pace_position_at(heard));
    int32_t pos = frame_hold(heard);
    if (state == WEB_STARTING) {
        // A start later in the song is under way once its first sample is
        // heard.
        int started = start_at > 0 ? heard >= start_at : music_started();
        if (started < 0) {
            music_failed();
            return;
        }
        if (!started) {
            report(0, emscripten_get_now() - t0);
            return;
        }
        std::fflush(stdout);
        // Later in the song, the clock starts as far in as the sound heard.
        clock_start = SDL_GetTicks() - static_cast<Uint32>((start_at > 0 ? heard : 0) * 1000 / MZX_OUTRATE);
        state = WEB_PLAYING;
        if (start_at > 0) {
            lead_in(static_cast<int32_t>(SDL_GetTicks() - clock_start));
            mzx_setposition(pos);
        }
    }
    double late_ms = -1;
    if (frames == 0 || pos != shown_pos)
        late_ms = static_cast<double>(heard - pace_position_since(heard)) * 1000.0 / MZX_OUTRATE;
    shown_pos = pos;
    quit_flag = 0;
    auto ms = static_cast<int32_t>(SDL_GetTicks() - clock_start);
    frame_step(ms);
    port_present(vscr_show, pal16);
    frames++;
    if (quit_flag)
        state = WEB_ENDED;
    report(ms, emscripten_get_now() - t0, late_ms);
}

int main()
{
    console_banner();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    std::printf("Video init... ");
    // The canvas is 32-bit RGBA whatever depth is asked for: ask for that.
    scr = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_SWSURFACE);
    if (!scr) {
        std::fprintf(stderr, "zoot: SDL_SetVideoMode failed: %s\n", SDL_GetError());
        state = WEB_FAILED;
        report(0, 0);
        return 1;
    }
    // Not cleared here: the canvas shows its black background until the first
    // frame, and its first lock (a read-back of the whole canvas) waits for
    // the start instead of holding up the page's load.
    std::puts("done.");
    SDL_WM_SetCaption("Zoot Ramble", nullptr);
    report(0, 0);
    // One call per browser frame; main returns and the page lives on.
    emscripten_set_main_loop(web_frame, 0, 0);
    return 0;
}
