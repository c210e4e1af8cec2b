// The Windows port's audio device: waveOut, mono, MZX_BUFFER-sample buffers
// filled by the music's callback on a thread of the port's own.
#include "common/port.h"
#include "music/mzx.h"
#include "platform/win32/window.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstring>

const char port_audio_name[] = "waveOut";
const char port_audio_failure[] = "waveOut error";

// Two buffers, as SDL keeps: one plays while the other is mixed, so the
// music runs 1-2 buffers ahead of what is heard, as natively.
constexpr int WAVE_BUFFERS = 2;

static HWAVEOUT device;
static WAVEHDR headers[WAVE_BUFFERS];
static int16_t samples[WAVE_BUFFERS][MZX_BUFFER]; // 8-bit output uses the first half
static int buffer_bytes;
static uint8_t silence; // the byte of a silent sample: 0, or 0x80 for unsigned 8-bit
static port_audio_callback audio_callback;

static HANDLE buffer_done; // the device signals it as each buffer finishes playing
static HANDLE audio_thread;
static CRITICAL_SECTION audio_lock; // made at the first open, kept for good
static bool lock_made;
static bool paused = true;              // under audio_lock
static std::atomic<bool> audio_running; // cleared to end the thread

// Fills one buffer (silence while paused, as SDL does) and queues it.
static void fill(WAVEHDR &h)
{
    EnterCriticalSection(&audio_lock);
    if (paused)
        std::memset(h.lpData, silence, static_cast<size_t>(buffer_bytes));
    else
        audio_callback(nullptr, reinterpret_cast<uint8_t *>(h.lpData), buffer_bytes);
    LeaveCriticalSection(&audio_lock);
    waveOutWrite(device, &h, sizeof h);
}

static DWORD WINAPI audio_loop(void *)
{
    for (WAVEHDR &h : headers)
        fill(h);
    while (audio_running.load()) {
        WaitForSingleObject(buffer_done, INFINITE);
        for (WAVEHDR &h : headers) {
            // The device sets the flag from a thread of its own.
            if (!audio_running.load())
                break;
            if (reinterpret_cast<volatile DWORD &>(h.dwFlags) & WHDR_DONE)
                fill(h);
        }
    }
    return 0;
}

// Gives the device, its buffers and their event back (no thread uses them).
static void device_release()
{
    for (WAVEHDR &h : headers)
        waveOutUnprepareHeader(device, &h, sizeof h);
    waveOutClose(device);
    device = nullptr;
    CloseHandle(buffer_done);
    buffer_done = nullptr;
}

int port_audio_open(int rate, port_audio_callback callback)
{
    // The mixer's 8-bit output goes with the rates below the demo's.
    bool wide = rate >= MZX_OUTRATE;
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = static_cast<DWORD>(rate);
    fmt.wBitsPerSample = wide ? 16 : 8;
    fmt.nBlockAlign = static_cast<WORD>(fmt.wBitsPerSample / 8);
    fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;
    buffer_bytes = MZX_BUFFER * fmt.nBlockAlign;
    silence = wide ? 0 : 0x80;
    audio_callback = callback;

    buffer_done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!buffer_done) {
        win_seterror("CreateEventW", GetLastError());
        return 0;
    }
    MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(buffer_done), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        CloseHandle(buffer_done);
        buffer_done = nullptr;
        device = nullptr;
        // No sound card at all: SDL's words for it, so the demo says the
        // same on every platform.
        if (r == MMSYSERR_BADDEVICEID || r == MMSYSERR_NODRIVER) {
            win_seterror_text("No available audio device");
        } else {
            char text[MAXERRORLENGTH] = "";
            waveOutGetErrorTextA(r, text, sizeof text);
            char what[MAXERRORLENGTH + 32];
            std::snprintf(what, sizeof what, "waveOutOpen failed: %s", text);
            win_seterror_text(what);
        }
        return 0;
    }
    for (int i = 0; i < WAVE_BUFFERS; i++) {
        headers[i] = {};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i]);
        headers[i].dwBufferLength = static_cast<DWORD>(buffer_bytes);
        waveOutPrepareHeader(device, &headers[i], sizeof headers[i]);
    }
    if (!lock_made) {
        InitializeCriticalSection(&audio_lock);
        lock_made = true;
    }
    paused = true;
    audio_running.store(true);
    audio_thread = CreateThread(nullptr, 0, audio_loop, nullptr, 0, nullptr);
    if (!audio_thread) {
        win_seterror("CreateThread", GetLastError());
        audio_running.store(false);
        device_release();
        return 0;
    }
    // Late buffers are heard as clicks; drawing can wait.
    SetThreadPriority(audio_thread, THREAD_PRIORITY_HIGHEST);
    return 1;
}

void port_audio_pause(int pause_on)
{
    if (!lock_made)
        return;
    EnterCriticalSection(&audio_lock);
    paused = pause_on != 0;
    LeaveCriticalSection(&audio_lock);
}

void port_audio_lock()
{
    if (lock_made)
        EnterCriticalSection(&audio_lock);
}

void port_audio_unlock()
{
    if (lock_made)
        LeaveCriticalSection(&audio_lock);
}

void port_audio_close()
{
    if (!audio_thread)
        return;
    audio_running.store(false);
    SetEvent(buffer_done);
    WaitForSingleObject(audio_thread, INFINITE);
    CloseHandle(audio_thread);
    audio_thread = nullptr;
    waveOutReset(device);
    device_release();
}
