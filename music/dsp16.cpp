// The SDL audio device (mono, 2048-sample buffers) and the silent device used
// when SDL cannot open audio: both install the same driver entries.
#include "music/dsp16.h"

#include "music/mix.h"
#include "music/mzx.h"
#include "music/sd.h"
#include "platform/os.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

int dsp_rate = 44100;
SDL_AudioSpec dsp_spec;

void sd_dsp16_initmixer()
{
    sd_mix_init(dsp_rate);
}

void sd_dsp16_secondhand() {}
void sd_dsp16_start() {}
void sd_dsp16_stop() {}

void sd_dsp16_shutdown()
{
    SDL_CloseAudio();
}

static void install_device(void (*shutdown)())
{
    sd_init = sd_dsp16_initmixer;
    sd_secondhand = sd_dsp16_secondhand;
    sd_start = sd_dsp16_start;
    sd_stop = sd_dsp16_stop;
    sd_shutdown = shutdown;
    sd_mix_setfunctions();
}

// SDL_OpenAudio with stderr sent to /dev/null: the sound libraries below SDL
// print to stderr while probing (ALSA's lines when there is no sound card, the
// disk writer's banner), whereas the outcome is reported through the result
// and SDL_GetError. Runs at start-up, before any other thread writes there.
// The stop signals are blocked meanwhile, so that SDL's audio thread starts
// with them blocked and they keep reaching the main thread.
static int open_quietly()
{
    sigset_t old;
    os_block_stopsignals(&old);
    int muted = os_mute_stderr();
    int result = SDL_OpenAudio(&dsp_spec, nullptr);
    os_unmute_stderr(muted);
    os_restore_signals(&old);
    return result;
}

int sd_dsp16_init(int rate, int, int)
{
    dsp_rate = rate;
    dsp_spec.freq = rate;
    // The mixer's 8-bit output goes with the lower rates.
    dsp_spec.format = rate >= 44100 ? AUDIO_S16LSB : AUDIO_U8;
    dsp_spec.channels = 1;
    dsp_spec.samples = 2048;
    dsp_spec.callback = mix_newhand;
    dsp_spec.userdata = nullptr;
    // No obtained spec: SDL converts for the hardware if it has to.
    if (open_quietly() < 0) {
        sd_errorstr = "SDL audio error";
        return 0;
    }
    install_device(sd_dsp16_shutdown);
    sd_devicename = "SDL audio";
    return 1;
}

#ifdef __EMSCRIPTEN__
// A web page has no threads: whoever drives the frames pulls the buffers
// itself (music/pace.h), so the silent device has nothing to start or stop.
static void silent_shutdown() {}
#else
// The silent device's thread: buffers of 2048 samples, each due when the
// samples before it would have been played.
static std::thread silent_thread;
static std::atomic<bool> silent_running;

static void silent_loop(int rate)
{
    static int16_t buffer[2048];
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    int64_t samples = 0;
    while (silent_running.load(std::memory_order_relaxed)) {
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buffer), static_cast<int>(sizeof buffer));
        samples += 2048;
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(samples * 1000000000 / rate));
    }
}

static void silent_shutdown()
{
    if (silent_thread.joinable()) {
        silent_running.store(false);
        silent_thread.join();
    }
}
#endif

int sd_silent_init(int rate, int, int)
{
    dsp_rate = rate;
    install_device(silent_shutdown);
    sd_devicename = "silent";
    return 1;
}

#ifdef __EMSCRIPTEN__
void sd_silent_pause(int) {}
#else
void sd_silent_pause(int pause_on)
{
    if (pause_on) {
        silent_shutdown();
        return;
    }
    if (silent_thread.joinable() || dsp_rate < 1)
        return;
    silent_running.store(true);
    // Everything set up before this point is visible to the thread, since
    // starting a thread orders it after the caller's earlier writes. The
    // thread inherits a mask that blocks the stop signals: they must reach
    // the main thread, whose handler sets the stop flag.
    sigset_t old;
    os_block_stopsignals(&old);
    silent_thread = std::thread(silent_loop, dsp_rate);
    os_restore_signals(&old);
    static bool at_exit_registered;
    if (!at_exit_registered) {
        at_exit_registered = true;
        std::atexit(silent_shutdown);
    }
}
#endif
