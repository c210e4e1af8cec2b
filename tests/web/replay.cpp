// zoot-web-replay: draws the frames a browser drew, natively, for comparison.
// Reads a trace of "frame_ms position" lines (one per frame the page drew, in
// order), runs the timeline through every one of them with the native 16-bit
// presentation, and writes the chunky area (320x200, surface rows 20-219) of
// each frame asked for as raw RGB bytes, each RGB565 value with its low bits
// zero, to OUTDIR/frame-<index>.rgb. Run from the repository root (data/).
#include "demo/frame.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "platform/sdl/video.h"
#include "music/mzx.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zoot-web-replay TRACE OUTDIR INDEX...\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "r");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::pair<int32_t, int32_t>> trace;
    int ms, pos;
    while (std::fscanf(f, "%d %d", &ms, &pos) == 2)
        trace.emplace_back(ms, pos);
    std::fclose(f);
    std::set<long> wanted;
    for (int i = 3; i < argc; i++)
        wanted.insert(std::strtol(argv[i], nullptr, 10));

    scr = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, RGB565_RED, RGB565_GREEN, RGB565_BLUE, 0);
    if (!scr) {
        std::fprintf(stderr, "zoot-web-replay: no surface: %s\n", SDL_GetError());
        return 1;
    }
    timeline_init();
    if (timeline_errorstr) {
        std::fprintf(stderr, "zoot-web-replay: %s: %s\n", timeline_errorfile, timeline_errorstr);
        return 1;
    }
    const SDL_PixelFormat *fmt = scr->format;
    std::vector<uint8_t> rgb(VSCR_SIZE * 3);
    for (size_t i = 0; i < trace.size(); i++) {
        mzx_setposition(trace[i].second);
        quit_flag = 0;
        frame_step(trace[i].first);
        if (!wanted.count(static_cast<long>(i)))
            continue;
        vscr_present(scr, vscr_show, pal16);
        uint8_t *out = rgb.data();
        for (int y = 0; y < VSCR_H; y++) {
            const auto *row = reinterpret_cast<const uint16_t *>(static_cast<const uint8_t *>(scr->pixels) +
                                                                 (y + SCREEN_TOP) * scr->pitch);
            for (int x = 0; x < VSCR_W; x++) {
                uint32_t v = row[x];
                *out++ = static_cast<uint8_t>(((v & fmt->Rmask) >> fmt->Rshift) << fmt->Rloss);
                *out++ = static_cast<uint8_t>(((v & fmt->Gmask) >> fmt->Gshift) << fmt->Gloss);
                *out++ = static_cast<uint8_t>(((v & fmt->Bmask) >> fmt->Bshift) << fmt->Bloss);
            }
        }
        std::string name = std::string(argv[2]) + "/frame-" + std::to_string(i) + ".rgb";
        FILE *o = std::fopen(name.c_str(), "wb");
        if (!o || std::fwrite(rgb.data(), 1, rgb.size(), o) != rgb.size()) {
            std::perror(name.c_str());
            return 1;
        }
        std::fclose(o);
    }
    return 0;
}
