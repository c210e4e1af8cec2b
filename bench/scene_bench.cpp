// Cost of each scene's frame through the capture path (the timeline drawing
// the frame, then the presentation into the 16-bit surface) against the
// presentation alone. Each scene is measured over its first 10 seconds at
// 60 frames a second: the music is played (without drawing) to the scene's
// first position, then every frame is timed, the sound rendered between
// frames left out. Run from the source tree (it loads data/).
#include "demo/capture.h"
#include "demo/palette.h"
#include "platform/sdl/video.h"
#include "music/mzx.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

static constexpr int FPS = 60;
static constexpr int FRAMES = 10 * FPS;

static void open_or_skip(benchmark::State &state)
{
    if (!capture_open(FPS)) {
        std::string why = capture_errorfile ? std::string(capture_errorfile) + ": " : "";
        state.SkipWithError((why + capture_errorstr).c_str());
    }
}

// Timed the same way as the scenes, one call at a time.
static void BM_present(benchmark::State &state)
{
    open_or_skip(state);
    capture_frame(); // a real first frame and its palette
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        vscr_present(scr, vscr, pal16);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_present)->UseManualTime()->Iterations(FRAMES);

static void BM_scene(benchmark::State &state, int scene)
{
    open_or_skip(state);
    if (!capture_skip_to(scenes[scene].first))
        state.SkipWithError("the song never reaches the scene");
    for (auto _ : state) {
        int32_t ms = capture_ms(capture_frames);
        capture_audio_to(ms);
        if (timeline_scene(mzx_position()) != scene) {
            state.SkipWithError("the scene ended before its frames were measured");
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        capture_draw(ms);
        auto t1 = std::chrono::steady_clock::now();
        capture_frames++;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

static int register_scenes = [] {
    for (int s = 0; s < SCENE_COUNT; s++) {
        char name[48];
        std::snprintf(name, sizeof name, "BM_scene%02d_%s", s + 1, scenes[s].name);
        for (char *c = name; *c; c++)
            if (*c == ' ')
                *c = '_';
        benchmark::RegisterBenchmark(name, BM_scene, s)->UseManualTime()->Iterations(FRAMES);
    }
    return 0;
}();

BENCHMARK_MAIN();
