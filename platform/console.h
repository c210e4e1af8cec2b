// What the demo's frame drivers (the native loop, the web page) say on the
// console at start-up, the same on every platform; no platform library here.
#pragma once

#include "demo/music_start.h"

// The font warning after timeline_init, when the text writer has one: the
// font is the one asset the demo can do without.
void console_font_warning();

// The start-up's music step as the console shows it: "Music init... ", the
// music launched to `output`, then "done." with a line on stderr when no
// audio device opened or when the module can never reach the end, or
// "failed." with the reason. Returns 1, or 0 after "failed.".
int console_music_launch(music_output output);

// The reason in music_errorstr on stderr, after what stdout holds so far.
void console_music_failure();
