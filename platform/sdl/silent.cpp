// The native silent device: with no audio device to open, the audio callback
// runs on a thread of its own at the real-time pace, so that the music still
// drives the scenes.
#include "common/port.h"
#include "music/mzx.h"
#include "platform/os.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

static std::thread silent_thread;
static std::atomic<bool> silent_running;

// Buffers of MZX_BUFFER samples, each due when the samples before it would have
// been played.
static void silent_loop(int rate, port_audio_callback callback)
{
    static int16_t buffer[MZX_BUFFER];
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    int64_t samples = 0;
    while (silent_running.load(std::memory_order_relaxed)) {
        callback(nullptr, reinterpret_cast<uint8_t *>(buffer), static_cast<int>(sizeof buffer));
        samples += MZX_BUFFER;
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(samples * 1000000000 / rate));
    }
}

void port_silent_stop()
{
    if (silent_thread.joinable()) {
        silent_running.store(false);
        silent_thread.join();
    }
}

void port_silent_start(int rate, port_audio_callback callback)
{
    if (silent_thread.joinable() || rate < 1)
        return;
    silent_running.store(true);
    // Everything set up before this point is visible to the thread, since
    // starting a thread orders it after the caller's earlier writes. The
    // thread inherits a mask that blocks the stop signals: they must reach
    // the main thread, whose handler sets the stop flag.
    sigset_t old;
    os_block_stopsignals(&old);
    silent_thread = std::thread(silent_loop, rate, callback);
    os_restore_signals(&old);
    // Stopped at the process's end too: registered by the first start.
    [[maybe_unused]] static const int at_exit = std::atexit(port_silent_stop);
}
