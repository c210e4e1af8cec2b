// The demo on Windows: the console, the data folder, the window and its
// messages around the shared start-up and frame loop (platform/driver.h).
#include "common/port.h"
#include "platform/console.h"
#include "platform/driver.h"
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

// The end of a failed start, its line already on stderr (console_failure):
// shown in a message box too when there is no console to show it.
[[noreturn]] static void failed()
{
    if (!have_console)
        MessageBoxA(nullptr, console_failed, "Zoot Ramble", MB_OK | MB_ICONERROR);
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

// After an asset's failure when there is no data/ folder beside the
// executable nor in the working folder.
static const char DATA_HINT[] = "the demo reads data/ from the folder that holds it: keep the two together";

int port_events()
{
    return win_pump();
}

int port_stopped()
{
    return stop_requested.load();
}

void port_sleep(uint32_t ms)
{
    Sleep(ms);
}

int main()
{
    console_open();
    enter_data_folder();
    // Sleep and the silent device's waits to the millisecond, not the
    // system's default 15.6 ms.
    timeBeginPeriod(1);

    console_banner();
    // The demo cannot go on without its pictures and drawings: stop before
    // any window opens.
    if (!console_load(DATA_HINT))
        failed();

    std::printf("Video init... ");
    if (!win_open()) {
        console_failure("the window", port_error());
        failed();
    }
    std::puts("done.");

    if (!music_begin())
        failed();
    // The window's presentation cannot fail: the loop ends with the demo.
    driver_loop();
    port_audio_close();
    port_silent_stop();
    timeEndPeriod(1);
    // The window goes with the process. (Destroying it first is no quicker
    // on Windows, and under wine with no window manager it waits 2 s for one.)
    return 0;
}
