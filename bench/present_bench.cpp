// Cost of presenting one frame (64000 chunky pixels through pal16 into a
// 16-bit surface) against a plain copy of the 128000 bytes it writes.
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_memcpy_128000(benchmark::State &state)
{
    std::vector<uint8_t> src(128000, 1), dst(128000);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_128000);

static void BM_present(benchmark::State &state)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, RGB565_RED, RGB565_GREEN, RGB565_BLUE, 0);
    for (int i = 0; i < 256; i++)
        pal16[i] = static_cast<uint16_t>(i * 251);
    std::vector<uint8_t> buf(VSCR_SIZE);
    for (int i = 0; i < VSCR_SIZE; i++)
        buf[i] = static_cast<uint8_t>(i * 13);
    for (auto _ : state) {
        vscr_present(s, buf.data(), pal16);
        benchmark::DoNotOptimize(s->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_present);

BENCHMARK_MAIN();
