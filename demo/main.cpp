// The demo's spine: start-up, the frame loop and the presentation.
#include "demo/music_start.h"
#include "demo/timeline.h"
#include "demo/video.h"

#include <SDL/SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ctrl-C and SIGTERM end the demo after the current frame. Installed before
// SDL_Init, which then leaves them alone instead of turning them into
// window-close events (which the loop ignores).
static volatile std::sig_atomic_t stop_requested;

static void on_stop_signal(int)
{
    stop_requested = 1;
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

    std::puts("\n Zoot Ramble");
    timeline_init();
    // The demo cannot go on without its pictures and drawings: stop before
    // any window opens.
    if (timeline_errorstr) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: %s\n", timeline_errorstr);
        return 1;
    }

    // Without a display classic SDL falls back to a text-console driver that
    // paints over the terminal or exits inside SDL_Init; say what to do instead.
    if (!have_display()) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: no display (DISPLAY is not set); to run headless: "
                             "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./zoot\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0)
        sdl_fail("SDL_Init");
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

    SDL_Event event;
    for (;;) {
        quit_flag = 0;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_KEYUP)
                quit_flag = 1;
        frame_step(static_cast<int32_t>(SDL_GetTicks() - clock_start));

        if (SDL_LockSurface(scr) < 0)
            sdl_fail("SDL_LockSurface");
        vscr_present(scr, vscr_show);
        SDL_UnlockSurface(scr);
        SDL_Flip(scr);

        if (quit_flag || stop_requested)
            break;
    }
    SDL_Quit();
    return 0;
}
