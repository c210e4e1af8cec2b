// The Windows port's window, its messages and the port's error text, shared
// by the port's files.
#pragma once

#include <cstdint>

// Opens the window titled "Zoot Ramble", its client area the 320x240 frame
// enlarged by the largest whole factor that fits the screen's work area, and
// shows it. Returns 1, or 0 (see port_error).
int win_open();

// Handles the window's pending messages. Returns 1 once the viewer has asked
// to end the demo: a key released (a key that toggled fullscreen aside) or the
// window closed.
int win_pump();

// port_error's text: "`what` failed: " and the system's message for `code`
// (a GetLastError value), or `what` alone when `code` is 0.
void win_seterror(const char *what, uint32_t code);
void win_seterror_text(const char *text);
