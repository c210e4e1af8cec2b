// The Windows port's silent device: with no audio device to open, the audio
// callback runs on a thread of its own at the real-time pace, so that the
// music still drives the scenes.
#include "common/port.h"
#include "music/mzx.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

static HANDLE silent_thread;
static HANDLE silent_stop; // set to end the thread at once, mid-wait
static int silent_rate;
static port_audio_callback silent_callback;

// Buffers of MZX_BUFFER samples, each due when the samples before it would
// have been played: the waits are counted from the start on the performance
// counter, so that late wake-ups never add up.
static DWORD WINAPI silent_loop(void *)
{
    static int16_t buffer[MZX_BUFFER];
    LARGE_INTEGER freq, start, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    int64_t samples = 0;
    for (;;) {
        silent_callback(nullptr, reinterpret_cast<uint8_t *>(buffer), static_cast<int>(sizeof buffer));
        samples += MZX_BUFFER;
        int64_t due_ms = samples * 1000 / silent_rate;
        QueryPerformanceCounter(&now);
        int64_t now_ms = (now.QuadPart - start.QuadPart) * 1000 / freq.QuadPart;
        DWORD wait = due_ms > now_ms ? static_cast<DWORD>(due_ms - now_ms) : 0;
        if (WaitForSingleObject(silent_stop, wait) == WAIT_OBJECT_0)
            return 0;
    }
}

void port_silent_stop()
{
    if (!silent_thread)
        return;
    SetEvent(silent_stop);
    WaitForSingleObject(silent_thread, INFINITE);
    CloseHandle(silent_thread);
    CloseHandle(silent_stop);
    silent_thread = silent_stop = nullptr;
}

void port_silent_start(int rate, port_audio_callback callback)
{
    if (silent_thread || rate < 1)
        return;
    silent_rate = rate;
    silent_callback = callback;
    silent_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Everything set up before this point is visible to the thread: creating
    // a thread orders it after the caller's earlier writes.
    if (silent_stop)
        silent_thread = CreateThread(nullptr, 0, silent_loop, nullptr, 0, nullptr);
    if (!silent_thread) {
        // Nothing else to fall back on: the music's start then times out
        // and says so.
        if (silent_stop)
            CloseHandle(silent_stop);
        silent_stop = nullptr;
        return;
    }
    // Stopped at the process's end too: registered by the first start.
    [[maybe_unused]] static const int at_exit = std::atexit(port_silent_stop);
}
