// The native demo: start-up, the stop signals and the frame loop in a window.
#include "common/port.h"
#include "demo/frame.h"
#include "demo/music_start.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "music/mzx.h"
#include "platform/console.h"
#include "platform/present.h"
#include "platform/os.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Ctrl-C and SIGTERM end the demo after the current frame. Installed before
// SDL_Init, which then leaves them alone instead of turning them into
// window-close events (which the loop ignores). Every thread the demo starts
// blocks both signals, so the handler runs on the main thread; the flag is a
// lock-free atomic all the same, safe to set from a handler.
static std::atomic<bool> stop_requested;
static_assert(std::atomic<bool>::is_always_lock_free);

static void on_stop_signal(int)
{
    stop_requested.store(true, std::memory_order_relaxed);
}

static const char HEADLESS_HINT[] = "to run headless: SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./zoot";

// Sleeps until the next frame is due (frame_wait).
static void frame_pace(Uint32 clock_start, uint32_t *frames)
{
    if (uint32_t wait = frame_wait(SDL_GetTicks() - clock_start, frames))
        SDL_Delay(wait);
}

[[noreturn]] static void sdl_fail(const char *what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "zoot: %s failed: %s\n", what, SDL_GetError());
    SDL_Quit();
    std::exit(1);
}

// The start-up's music step: opens audio, reads the module, starts playback
// and waits, without sleeping, until the first row has played. Says so on
// the console; on failure says why and stops the demo (status 1).
static void music_begin()
{
    if (!console_music_launch(MUSIC_DEVICE)) {
        SDL_Quit();
        std::exit(1);
    }
    int started;
    while ((started = music_started()) == 0) {
    }
    if (started < 0) {
        console_music_failure();
        SDL_Quit();
        std::exit(1);
    }
}

static bool have_display()
{
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    const char *display = std::getenv("DISPLAY");
    return (driver && *driver) || (display && *display);
}

int main(int, char **)
{
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);

    std::puts("\n Zoot Ramble");
    timeline_init();
    // The demo cannot go on without its pictures and drawings: stop before
    // any window opens.
    if (timeline_errorstr) {
        std::fflush(stdout);
        // A missing data/ folder usually means the demo was started elsewhere.
        std::error_code ec;
        bool no_data = !std::filesystem::is_directory("data", ec);
        std::fprintf(stderr, "zoot: %s%s\n", timeline_errorstr,
                     no_data ? " (the demo reads data/ from the working directory: run it from the repository root)"
                             : "");
        return 1;
    }
    console_font_warning();

    // Without a display classic SDL falls back to a text-console driver that
    // paints over the terminal or exits inside SDL_Init; say what to do instead.
    if (!have_display()) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: no display (DISPLAY is not set); %s\n", HEADLESS_HINT);
        return 1;
    }
    // Unless a driver was chosen, the window goes to X11 and nowhere else: an
    // unreachable display would otherwise make SDL fall back to that console
    // driver too.
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    bool x11_only = !driver || !*driver;
    if (x11_only)
        setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL_Init probes the sound libraries, which print noise on stderr when
    // there is no sound card; the outcome comes through SDL_GetError. Threads
    // it may start inherit the blocked stop signals.
    sigset_t old_mask;
    os_block_stopsignals(&old_mask);
    int muted = os_mute_stderr();
    int init = SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    os_unmute_stderr(muted);
    os_restore_signals(&old_mask);
    if (init < 0) {
        if (!x11_only || SDL_WasInit(SDL_INIT_VIDEO))
            sdl_fail("SDL_Init");
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: cannot open display %s (%s); %s\n", std::getenv("DISPLAY"), SDL_GetError(),
                     HEADLESS_HINT);
        SDL_Quit();
        return 1;
    }
    std::printf("Video init... ");
    scr = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE);
    if (!scr)
        sdl_fail("SDL_SetVideoMode");
    std::memset(scr->pixels, 0, static_cast<size_t>(scr->pitch) * SCREEN_H);
    std::puts("done.");
    SDL_WM_SetCaption("Zoot Ramble", nullptr);
    SDL_ShowCursor(SDL_DISABLE);

    music_begin();
    std::fflush(stdout);
    Uint32 clock_start = SDL_GetTicks();
    uint32_t frames = 0;

    SDL_Event event;
    for (;;) {
        quit_flag = 0;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_KEYUP)
                quit_flag = 1;
        // The song may have left the end position again since it played
        // (a short last position): the frame then shows the end all the same.
        int32_t pos = mzx_position(), shown = mzx_endhold(pos, INT64_MAX);
        if (shown != pos)
            mzx_setposition(shown);
        frame_step(static_cast<int32_t>(SDL_GetTicks() - clock_start));

        if (!port_present(vscr_show, pal16))
            sdl_fail("SDL_LockSurface");

        if (quit_flag || stop_requested.load(std::memory_order_relaxed))
            break;
        frame_pace(clock_start, &frames);
    }
    SDL_Quit();
    return 0;
}
