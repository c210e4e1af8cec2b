// The native demo: the display checks, the stop signals, the window and its
// events around the shared start-up and frame loop (platform/driver.h).
#include "common/screen.h"
#include "platform/console.h"
#include "platform/driver.h"
#include "platform/os.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// After an asset's failure when there is no data/ folder here.
static const char DATA_HINT[] = "the demo reads data/ from the working directory: run it from the repository root";

int port_events()
{
    int keyup = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_KEYUP)
            keyup = 1;
    return keyup;
}

int port_stopped()
{
    return stop_requested.load(std::memory_order_relaxed);
}

void port_sleep(uint32_t ms)
{
    SDL_Delay(ms);
}

[[noreturn]] static void sdl_fail(const char *what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "zoot: %s failed: %s\n", what, SDL_GetError());
    SDL_Quit();
    std::exit(1);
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

    console_banner();
    // The demo cannot go on without its pictures and drawings: stop before
    // any window opens.
    if (!console_load(DATA_HINT))
        return 1;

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

    if (!music_begin()) {
        SDL_Quit();
        return 1;
    }
    if (!driver_loop())
        sdl_fail("SDL_LockSurface");
    SDL_Quit();
    return 0;
}
