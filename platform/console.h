// What the demo's frame drivers (the native and Windows loops, the web page)
// say on the console, the same on every platform: the progress lines on
// stdout, and each failure or warning as one line on stderr. No platform
// library here.
#pragma once

#include "demo/music_start.h"

// The banner, "\n Zoot Ramble".
void console_banner();

// Loads the assets (timeline_init). A failure is said (console_failure) with
// `hint` when there is no data/ folder where the demo looks for it (null: no
// hint); otherwise the font warning, when the text writer has one (the font
// is the one asset the demo can do without). Returns 1 when the demo can go
// on, 0 after the failure's line.
int console_load(const char *hint);

// The start-up's music step as the console shows it: "Music init... ", the
// music launched to `output`, then "done." with a line on stderr when no
// audio device opened or when the module can never reach the end, or
// "failed." with the reason (console_music_failure). Returns 1, or 0 after
// "failed.".
int console_music_launch(music_output output);

// The failure that music_errorfile and music_errorstr describe
// (console_failure).
void console_music_failure();

// The one printer of a failure: after what stdout holds so far, "zoot: ",
// the file it concerns and ": " (when `file` is not null), `why`, then
// " (hint)" (when `hint` is not null), as one line on stderr.
void console_failure(const char *file, const char *why, const char *hint = nullptr);

// The latest failure's line as printed after "zoot: ", for a port that also
// shows it in its own way (a message box); null before any.
extern const char *console_failed;
