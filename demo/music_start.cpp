// Music start: opens audio, reads the module, starts playback and holds the
// start-up until the first row has played.
#include "demo/music_start.h"

#include "music/mzx.h"
#include "music/pt.h"

#include <SDL/SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char MUSIC_FILE[] = "data/bigtune.mod";
// Far above any valid module (32 channels x 128 patterns and 31 samples of
// 128 KiB come to about 5 MiB), yet small enough to refuse a wrong file early.
static constexpr size_t MUSIC_MAX = 16u << 20;
// How long the position may stand still before the first row counts as lost.
static constexpr Uint32 START_TIMEOUT_MS = 8000;

// Holds the module for the whole run: the patterns are decoded in place and
// the mixer plays the samples straight from it. Never freed.
static uint8_t *music_buf;

[[noreturn]] static void music_fail(const char *reason, const char *detail)
{
    std::puts("failed.");
    std::fflush(stdout);
    if (detail)
        std::fprintf(stderr, "zoot: %s: %s: %s\n", MUSIC_FILE, reason, detail);
    else
        std::fprintf(stderr, "zoot: %s: %s\n", MUSIC_FILE, reason);
    std::exit(1);
}

// Reads the whole file; its length goes in *length.
static uint8_t *read_module(size_t *length)
{
    FILE *f = std::fopen(MUSIC_FILE, "rb");
    if (!f)
        music_fail("cannot open", std::strerror(errno));
    size_t cap = 1u << 20, len = 0;
    auto *buf = static_cast<uint8_t *>(std::malloc(cap));
    if (!buf)
        music_fail("out of memory", nullptr);
    for (;;) {
        len += std::fread(buf + len, 1, cap - len, f);
        if (len < cap)
            break;
        if (cap > MUSIC_MAX) {
            std::fclose(f);
            music_fail("file too large", "more than 16 MiB");
        }
        cap *= 2;
        auto *grown = static_cast<uint8_t *>(std::realloc(buf, cap));
        if (!grown)
            music_fail("out of memory", nullptr);
        buf = grown;
    }
    if (std::ferror(f)) {
        int e = errno;
        std::fclose(f);
        music_fail("cannot read", std::strerror(e));
    }
    std::fclose(f);
    if (len > MUSIC_MAX)
        music_fail("file too large", "more than 16 MiB");
    *length = len;
    return buf;
}

void music_begin()
{
    std::printf("Music init... ");
    std::fflush(stdout);
    // No audio device: the music still drives the scenes, in silence.
    bool silent = !mzx_init();
    if (silent)
        mzx_init_silent();
    size_t length = 0;
    music_buf = read_module(&length);
    if (!mzx_get(music_buf, static_cast<uint32_t>(length)))
        music_fail("not a playable module", pt_errorstr);
    std::puts("done.");
    if (silent) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: no audio device (%s); the music plays silently\n", SDL_GetError());
    }
    mzx_start(47);

    // Busy-wait for the first row: the position reads -37 (far above 100 as
    // an unsigned number) until the audio thread has played the first tick.
    int32_t last = mzx_position();
    Uint32 since = SDL_GetTicks();
    for (;;) {
        int32_t pos = mzx_position();
        if (static_cast<uint32_t>(pos) <= 100)
            break;
        Uint32 now = SDL_GetTicks();
        if (pos != last) {
            last = pos;
            since = now;
        } else if (now - since > START_TIMEOUT_MS) {
            std::fflush(stdout);
            std::fprintf(stderr, "zoot: the music did not start: position stayed at %d for %u s\n",
                         static_cast<int>(pos), START_TIMEOUT_MS / 1000);
            std::exit(1);
        }
    }
}
