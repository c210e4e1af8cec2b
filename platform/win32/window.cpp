// The Windows port's picture and clock: a 320x240 RGB565 frame in memory,
// shown in a Win32 window enlarged by a whole factor (nearest neighbour), and
// the performance counter as the clock.
#include "platform/win32/window.h"

#include "common/port.h"
#include "demo/palette.h"
#include "platform/frame565.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

// The frame (platform/frame565) is also the bitmap that GDI enlarges, top
// row first.

static HWND window;
static const DWORD WINDOWED_STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
static bool fullscreen;
static RECT windowed_rect; // the window's place before it went fullscreen
static bool end_asked;
// Keys seen going down in the window, so that only their release ends the
// demo: the Enter that started it from a console may come up in the window.
// A key that toggled fullscreen ends nothing when it comes up.
static bool key_down[256];
static bool key_toggled[256];

static char error_text[512];

void win_seterror_text(const char *text)
{
    std::snprintf(error_text, sizeof error_text, "%s", text);
}

void win_seterror(const char *what, uint32_t code)
{
    if (code == 0) {
        win_seterror_text(what);
        return;
    }
    char reason[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                             sizeof reason, nullptr);
    while (n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' ' || reason[n - 1] == '.'))
        reason[--n] = '\0';
    if (n == 0)
        std::snprintf(reason, sizeof reason, "error %lu", static_cast<unsigned long>(code));
    std::snprintf(error_text, sizeof error_text, "%s failed: %s", what, reason);
}

const char *port_error()
{
    return error_text;
}

// --- Picture ---

// The frame as a 16-bit DIB with 5-6-5 masks: GDI shows the RGB565 pixels as
// they are, with no conversion of ours.
static struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
} frame_info = {{sizeof(BITMAPINFOHEADER), SCREEN_W, -SCREEN_H, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0},
                {RGB565_RED, RGB565_GREEN, RGB565_BLUE}};

// The frame in the client area at the largest whole factor that fits it,
// centred; the rest black (in a window sized to the frame there is no rest).
static void draw_frame(HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    int cw = client.right, ch = client.bottom;
    int k = std::max(1, std::min(cw / SCREEN_W, ch / SCREEN_H));
    int w = SCREEN_W * k, h = SCREEN_H * k, x = (cw - w) / 2, y = (ch - h) / 2;
    StretchDIBits(dc, x, y, w, h, 0, 0, SCREEN_W, SCREEN_H, frame565, reinterpret_cast<const BITMAPINFO *>(&frame_info),
                  DIB_RGB_COLORS, SRCCOPY);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT bands[4] = {{0, 0, cw, y}, {0, y + h, cw, ch}, {0, y, x, y + h}, {x + w, y, cw, y + h}};
    for (const RECT &band : bands)
        if (band.right > band.left && band.bottom > band.top)
            FillRect(dc, &band, black);
}

int port_present(const uint8_t *buf, const uint16_t *pal)
{
    frame565_present(buf, pal);
    // A minimised or hidden window shows nothing and fails nothing.
    if (window) {
        HDC dc = GetDC(window);
        if (dc) {
            draw_frame(dc);
            ReleaseDC(window, dc);
        }
    }
    return 1;
}

// --- Clock ---

uint32_t port_ticks()
{
    static LARGE_INTEGER freq, start;
    if (!freq.QuadPart) {
        QueryPerformanceFrequency(&freq);
        QueryPerformanceCounter(&start);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The counter's rate is fixed at boot; 64 bits hold its ticks times 1000
    // for centuries.
    return static_cast<uint32_t>((now.QuadPart - start.QuadPart) * 1000 / freq.QuadPart);
}

// --- Window ---

// Fullscreen: a borderless window over the whole monitor; back: the window as
// it was.
static void toggle_fullscreen()
{
    if (!fullscreen) {
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        if (!GetWindowRect(window, &windowed_rect) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi))
            return;
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT &m = mi.rcMonitor;
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
        const RECT &r = windowed_rect;
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    fullscreen = !fullscreen;
    InvalidateRect(window, nullptr, FALSE);
}

static void key_pressed(WPARAM key, LPARAM flags, bool toggles)
{
    if (key > 255)
        return;
    bool repeat = (flags >> 30) & 1;
    key_down[key] = true;
    if (toggles && !repeat) {
        toggle_fullscreen();
        key_toggled[key] = true;
        // Alt, held for Alt+Enter, ends nothing when it comes up either.
        if (GetKeyState(VK_MENU) < 0)
            key_toggled[VK_MENU] = key_down[VK_MENU] = true;
    }
}

static void key_released(WPARAM key)
{
    if (key > 255)
        return;
    if (key_down[key] && !key_toggled[key])
        end_asked = true;
    key_down[key] = key_toggled[key] = false;
}

static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_KEYDOWN: key_pressed(wp, lp, wp == 'F'); return 0;
    case WM_SYSKEYDOWN:
        // Alt+Enter toggles fullscreen; other keys with Alt keep their
        // meaning (Alt+F4 closes the window).
        if (wp == VK_RETURN && (lp >> 29 & 1)) {
            key_pressed(wp, lp, true);
            return 0;
        }
        key_pressed(wp, lp, false);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Not handed on: Alt coming up would open the window menu.
        key_released(wp);
        return 0;
    case WM_CLOSE: end_asked = true; return 0;
    case WM_SETCURSOR:
        // No cursor over the picture, as natively.
        if (LOWORD(lp) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND: return 1; // the frame and its black bands cover the whole client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            draw_frame(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int win_open()
{
    // Pixels are pixels: with display scaling, Windows would otherwise
    // enlarge the window once more, smoothly.
    SetProcessDPIAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"ZootRamble";
    if (!RegisterClassExW(&wc)) {
        win_seterror("RegisterClassExW", GetLastError());
        return 0;
    }
    // The largest whole factor whose window, frame and title bar included,
    // fits the primary monitor's work area (the screen less the task bar).
    RECT work;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT outer = {0, 0, SCREEN_W, SCREEN_H};
    for (int k = 1;; k++) {
        RECT r = {0, 0, SCREEN_W * k, SCREEN_H * k};
        AdjustWindowRectEx(&r, WINDOWED_STYLE, FALSE, 0);
        if (k > 1 && (r.right - r.left > work.right - work.left || r.bottom - r.top > work.bottom - work.top))
            break;
        outer = r;
    }
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    int x = work.left + std::max(0, (int(work.right - work.left) - w) / 2);
    int y = work.top + std::max(0, (int(work.bottom - work.top) - h) / 2);
    window = CreateWindowExW(0, wc.lpszClassName, L"Zoot Ramble", WINDOWED_STYLE, x, y, w, h, nullptr, nullptr,
                             instance, nullptr);
    if (!window) {
        win_seterror("CreateWindowExW", GetLastError());
        return 0;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    UpdateWindow(window);
    return 1;
}

int win_pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    return end_asked;
}
