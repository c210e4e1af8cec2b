// Cost of rendering the demo's module: this player and mixer (through the
// audio callback, as the demo runs them) against libxmp and libopenmpt, all
// mono 44100 Hz 16-bit with nearest-neighbour resampling. Each iteration
// renders 200 seconds of the song (nearly all of it, sparse opening and full
// eight-voice sections alike) from a freshly loaded module.
#include "music/mzx.h"

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Loads the same module into three players and times each one filling equal buffers, so that their
// figures can be set side by side. module_file reads the file and hands every benchmark its own
// copy; loading and set-up then run with the clock paused, and the rendering loop writes over one
// buffer again and again. BM_zoot must reset player state held in globals on each iteration, while
// the two libraries get a new context or module object. report turns the measured time into a
// speed.
static constexpr int SECONDS = 200;
static constexpr int RATE = MZX_OUTRATE;
static constexpr int BUFFER = MZX_BUFFER;

static std::vector<uint8_t> module_file()
{
    static std::vector<uint8_t> data;
    // Empty means either not read yet or not opened, so a failed open is tried again on the next
    // call.
    if (data.empty()) {
        FILE *f = std::fopen(ZOOT_SOURCE_DIR "/data/bigtune.mod", "rb");
        if (!f)
            return data;
        uint8_t chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            data.insert(data.end(), chunk, chunk + got);
        std::fclose(f);
    }
    return data;
}

// "realtime": seconds of audio rendered per second of CPU time.
static void report(benchmark::State &state)
{
    // The rate is the value times the iterations over the time: 4 iterations in 2 seconds of CPU
    // time give 200 * 4 / 2 = 400.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(SECONDS), benchmark::Counter::kIsIterationInvariantRate);
}

static void BM_zoot(benchmark::State &state)
{
    std::vector<uint8_t> file = module_file();
    if (file.empty()) {
        state.SkipWithError("data/bigtune.mod not found");
        return;
    }
    std::vector<uint8_t> module(file.size());
    std::vector<int16_t> buf(BUFFER);
    mzx_init_silent();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(module.data(), file.data(), file.size()); // decoded in place: fresh each time
        if (!mzx_get(module.data(), static_cast<uint32_t>(module.size()))) {
            state.SkipWithError("module rejected");
            return;
        }
        // These globals outlive an iteration, so each one starts from the same values whatever the
        // last left behind.
        mzx_rate = 47;
        mzx_carry = 0;
        state.ResumeTiming();
        // Rounds up to whole buffers: 8820000 samples take 4307 buffers of 2048, 736 samples over.
        // The callback's length is in bytes, hence BUFFER * 2.
        for (int done = 0; done < SECONDS * RATE; done += BUFFER)
            mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data()), BUFFER * 2);
        benchmark::DoNotOptimize(buf.data());
    }
    report(state);
}
BENCHMARK(BM_zoot)->Unit(benchmark::kMillisecond);

static void BM_libxmp(benchmark::State &state)
{
    std::vector<uint8_t> file = module_file();
    std::vector<int16_t> buf(BUFFER);
    for (auto _ : state) {
        state.PauseTiming();
        xmp_context ctx = xmp_create_context();
        if (xmp_load_module_from_memory(ctx, file.data(), static_cast<long>(file.size())) != 0) {
            state.SkipWithError("libxmp rejected the module");
            xmp_free_context(ctx);
            return;
        }
        xmp_start_player(ctx, RATE, XMP_FORMAT_MONO);
        // Interpolation is a setting of the running player, so it comes after xmp_start_player.
        xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
        state.ResumeTiming();
        // The last argument, 0, turns off libxmp's loop check.
        for (int done = 0; done < SECONDS * RATE; done += BUFFER)
            xmp_play_buffer(ctx, buf.data(), BUFFER * 2, 0);
        benchmark::DoNotOptimize(buf.data());
        state.PauseTiming();
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_libxmp)->Unit(benchmark::kMillisecond);

static void BM_libopenmpt(benchmark::State &state)
{
    std::vector<uint8_t> file = module_file();
    std::vector<int16_t> buf(BUFFER);
    for (auto _ : state) {
        state.PauseTiming();
        openmpt_module *mod = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr);
        if (!mod) {
            state.SkipWithError("libopenmpt rejected the module");
            return;
        }
        openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        state.ResumeTiming();
        // libopenmpt counts samples here, not bytes, so BUFFER is passed undoubled.
        for (int done = 0; done < SECONDS * RATE; done += BUFFER)
            openmpt_module_read_mono(mod, RATE, BUFFER, buf.data());
        benchmark::DoNotOptimize(buf.data());
        state.PauseTiming();
        openmpt_module_destroy(mod);
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_libopenmpt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
