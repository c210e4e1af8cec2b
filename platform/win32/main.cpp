// The demo on Windows: start-up, the console, the data folder and the frame
// loop in a Win32 window.
#include "common/port.h"
#include "demo/frame.h"
#include "demo/music_start.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "music/mzx.h"
#include "platform/console.h"
#include "platform/present.h"
#include "platform/win32/window.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

// Ctrl-C and Ctrl-Break in the console the demo was started from end it after
// the current frame; Windows calls the handler on a thread of its own.
static std::atomic<bool> stop_requested;

static BOOL WINAPI on_console_stop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    stop_requested.store(true);
    return TRUE;
}

// Whether the console lines are seen anywhere: a window started by a
// double-click has no console, and then a failure is shown in a message box.
static bool have_console;

static bool handle_usable(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// A windowed program started from cmd or PowerShell gets no standard handles:
// it writes to its parent's console once attached to it. Output redirected to
// a file or a pipe comes with handles of its own, kept as they are.
static void console_open()
{
    bool out = handle_usable(STD_OUTPUT_HANDLE), err = handle_usable(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            out = std::freopen("CONOUT$", "w", stdout) != nullptr;
        if (!err)
            err = std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    have_console = out || err;
    SetConsoleCtrlHandler(on_console_stop, TRUE);
}

// The end of a failed start: the reason as one line on stderr, as natively,
// or in a message box when there is no console to show it.
[[noreturn]] static void fail(const std::string &why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "zoot: %s\n", why.c_str());
    if (!have_console)
        MessageBoxA(nullptr, why.c_str(), "Zoot Ramble", MB_OK | MB_ICONERROR);
    std::exit(1);
}

// The demo reads data/ from the working folder: when the folder that holds
// the executable has one, that folder becomes the working folder, so the demo
// starts from anywhere (a double-click, a shortcut, another folder).
static void enter_data_folder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return;
    path.resize(slash);
    DWORD attr = GetFileAttributesW((path + L"\\data").c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
        SetCurrentDirectoryW(path.c_str());
}

// Sleeps until the next frame is due (frame_wait).
static void frame_pace(uint32_t clock_start, uint32_t *frames)
{
    if (uint32_t wait = frame_wait(port_ticks() - clock_start, frames))
        Sleep(wait);
}

// The start-up's music step, as natively: opens audio, reads the module,
// starts playback and waits, without sleeping, until the first row has
// played.
static void music_begin()
{
    if (!console_music_launch(MUSIC_DEVICE)) {
        if (!have_console)
            fail(music_errorstr);
        std::exit(1);
    }
    int started;
    while ((started = music_started()) == 0) {
    }
    if (started < 0) {
        if (!have_console)
            fail(music_errorstr);
        console_music_failure();
        std::exit(1);
    }
}

int main()
{
    console_open();
    enter_data_folder();
    // Sleep and the silent device's waits to the millisecond, not the
    // system's default 15.6 ms.
    timeBeginPeriod(1);

    std::puts("\n Zoot Ramble");
    timeline_init();
    // The demo cannot go on without its pictures and drawings: stop before
    // any window opens.
    if (timeline_errorstr) {
        DWORD attr = GetFileAttributesW(L"data");
        bool no_data = attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY);
        fail(std::string(timeline_errorstr) +
             (no_data ? " (the demo reads data/ from the folder that holds it: keep the two together)" : ""));
    }
    console_font_warning();

    std::printf("Video init... ");
    if (!win_open())
        fail(std::string("the window: ") + port_error());
    std::puts("done.");

    music_begin();
    std::fflush(stdout);
    uint32_t clock_start = port_ticks();
    uint32_t frames = 0;

    for (;;) {
        quit_flag = win_pump();
        // The song may have left the end position again since it played
        // (a short last position): the frame then shows the end all the same.
        int32_t pos = mzx_position(), shown = mzx_endhold(pos, INT64_MAX);
        if (shown != pos)
            mzx_setposition(shown);
        frame_step(static_cast<int32_t>(port_ticks() - clock_start));
        port_present(vscr_show, pal16);
        if (quit_flag || stop_requested.load())
            break;
        frame_pace(clock_start, &frames);
    }
    port_audio_close();
    port_silent_stop();
    timeEndPeriod(1);
    // The window goes with the process. (Destroying it first is no quicker
    // on Windows, and under wine with no window manager it waits 2 s for one.)
    return 0;
}
