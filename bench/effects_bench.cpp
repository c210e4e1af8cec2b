// Cost of each effect for one frame, against one 64000-byte memset (the
// scenes' own buffer fill) measured in the same run.
#include "effects/drawing.h"
#include "effects/mosaic.h"
#include "effects/rings.h"
#include "effects/staraz.h"
#include "effects/writeri.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static uint8_t buf_a[64000], buf_b[64000];

static void BM_memset_64000(benchmark::State &state)
{
    int v = 0;
    for (auto _ : state) {
        std::memset(buf_a, v++ & 0x7F, sizeof buf_a);
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memset_64000);

// Rings as the scenes call them: (18, 1), (28, 1) and (23, 2) on a cleared
// buffer, with the time moving as at 60 frames a second.
static void BM_rings(benchmark::State &state)
{
    rings_init();
    const int32_t thickness = static_cast<int32_t>(state.range(0)), variant = static_cast<int32_t>(state.range(1));
    int32_t t = 0;
    for (auto _ : state) {
        rings(buf_a, t, thickness, variant, 2);
        t += 17;
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_rings)->Args({18, 1})->Args({28, 1})->Args({23, 2});

static void BM_kaleido(benchmark::State &state)
{
    for (int i = 0; i < 64000; i++)
        buf_a[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        kaleido(buf_a, 320, 200);
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kaleido);

static void BM_mosaic(benchmark::State &state)
{
    mosaic_init(32);
    for (int i = 0; i < 64000; i++)
        buf_a[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        mosaic(buf_a, buf_b);
        benchmark::DoNotOptimize(buf_b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_mosaic);

// "zoot ramble", centred: 10 glyphs of 28 x 32, with a font of all three pixel
// kinds so that the per-pixel test cannot be predicted.
static void BM_writeri_11_chars(benchmark::State &state)
{
    uint32_t seed = 1;
    for (uint8_t &p : fontbuf) {
        seed = seed * 1103515245 + 12345;
        const uint32_t k = (seed >> 16) % 3;
        p = k == 0 ? 0 : k == 1 ? 255 : 77;
    }
    int time = 0;
    for (auto _ : state) {
        writeri(buf_a, 160, 100, "zoot ramble", 1, time, 3);
        time += 17;
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_writeri_11_chars);

// A synthetic drawing of 50 strokes of 21 points (1000 segments of about 10
// pixels); the drawing scene draws about 4 segments a frame at 60 Hz (one
// every 5 ms), and a whole drawing is the worst frame there can be.
static drawing_rec *bench_drawing()
{
    std::string text;
    char num[32];
    uint32_t seed = 7;
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245 + 12345;
        return static_cast<int>((seed >> 16) % n);
    };
    for (int s = 0; s < 50; s++) {
        text += "21";
        int x = 200 + rnd(2160), y = 400 + rnd(1400);
        for (int p = 0; p < 21; p++) {
            std::snprintf(num, sizeof num, " %d %d", x, y);
            text += num;
            x += rnd(161) - 80;
            y += rnd(161) - 80;
        }
        text += "\n";
    }
    text += "-1\n";
    return drawing_load_mem(text.data(), text.size());
}

static void BM_drawing(benchmark::State &state)
{
    drawing_rec *rec = bench_drawing();
    const int per_frame = static_cast<int>(state.range(0));
    int first = 0;
    for (auto _ : state) {
        drawing(buf_a, rec, first, first + per_frame - 1, 2);
        first = (first + per_frame) % 1000;
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
    drawing_free(rec);
}
BENCHMARK(BM_drawing)->Arg(4)->Arg(1000);

// Six star layers as in the fish stars scene (t = frame_ms / 2 at 60 Hz), with
// two synthetic five-pointed stars of 10 points (8 triangles each) and an
// outline, since the scene's own pictures are content, not code.
static cgm_pic *bench_star(int colour, double turn)
{
    std::string text = "BEGMF 'star'; colrtable 1 255 255 0 255 128 0; fillcolr " + std::to_string(colour) +
                       "; edgevis ON; linecolr 1; linewidth 2; polygon";
    char pt[64];
    for (int i = 0; i < 10; i++) {
        const double a = turn + i * 3.14159265358979 / 5, r = (i & 1) ? 40 : 100;
        std::snprintf(pt, sizeof pt, " (%d,%d)", static_cast<int>(r * std::sin(a)), static_cast<int>(r * std::cos(a)));
        text += pt;
    }
    text += ";";
    return cgm_loadmem(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

static void BM_staraz(benchmark::State &state)
{
    star_pic1 = bench_star(1, 0.0);
    star_pic2 = bench_star(2, 0.3);
    if (!star_pic1 || !star_pic2) {
        state.SkipWithError(cgm_errorstr);
        return;
    }
    int32_t t = 0;
    for (auto _ : state) {
        std::memset(buf_a, 127, sizeof buf_a);
        staraz(buf_a, t);
        t += 8;
        benchmark::DoNotOptimize(buf_a);
        benchmark::ClobberMemory();
    }
    cgm_free(star_pic1);
    cgm_free(star_pic2);
    star_pic1 = star_pic2 = nullptr;
}
BENCHMARK(BM_staraz);

BENCHMARK_MAIN();
