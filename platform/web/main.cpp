// The demo in a web page: start-up and the frame driver for a browser.
//
// The same engine as the native demo, behind three differences (the port
// boundary): the frames come from emscripten_set_main_loop instead of a
// blocking loop, and the wait for the music's first row is the loop's first
// state; there is no audio thread, so the page pulls the music's buffers
// (music/pace.h) and tells which sample is being heard, and the timeline reads
// the music position of that sample; the canvas is 32-bit RGBA, so frames go
// out through vscr_present_rgba (platform/web/video.cpp).
//
// The page (page.js) owns the start and end screens and the sound output. It
// calls web_start() on a click or key, web_mix() for each buffer it queues
// (or web_fill_to() when no sound can be played), web_idle() from a timer
// while no frames come, and provides Module.zootPage.heard(), .pump() and
// .report().
//
// The demo ends with the first frame drawn once the sound heard has reached
// song position 25, even if the song has gone past that position since the
// frame before: a hidden tab draws no frames while its sound plays on, and a
// stalled page draws none for a while.
#include "common/port.h"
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

// What the page sees: 0 before the first start, 1 waiting for the music's
// first row, 2 playing, 3 ended, 4 failed.
enum web_state { WEB_IDLE, WEB_STARTING, WEB_PLAYING, WEB_ENDED, WEB_FAILED };

static web_state state = WEB_IDLE;
static Uint32 clock_start;
static int64_t frames;
static int32_t shown_pos; // the position of the latest frame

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
    timeline_init();
    if (!timeline_errorstr) {
        console_font_warning();
        return true;
    }
    std::fprintf(stderr, "zoot: %s\n", timeline_errorstr);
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
// music launched; the clock starts once its first row is heard.
EMSCRIPTEN_KEEPALIVE int web_start()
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
    frames = 0;
    state = WEB_STARTING;
    report(0, 0);
    return 1;
}

} // extern "C"

static void web_frame();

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
    if (state != WEB_STARTING && state != WEB_PLAYING)
        return;
    double t0 = emscripten_get_now();
    page_pump();
    // The picture follows the sound being heard, not the sound mixed ahead
    // of it: single-threaded, nothing publishes a position between here and
    // the timeline's read.
    auto heard = static_cast<int64_t>(std::floor(page_heard()));
    int32_t pos = mzx_endhold(pace_position_at(heard), heard);
    mzx_setposition(pos);
    if (state == WEB_STARTING) {
        int started = music_started();
        if (started < 0) {
            music_failed();
            return;
        }
        if (!started) {
            report(0, emscripten_get_now() - t0);
            return;
        }
        std::fflush(stdout);
        clock_start = SDL_GetTicks();
        state = WEB_PLAYING;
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
    std::puts("\n Zoot Ramble");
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
