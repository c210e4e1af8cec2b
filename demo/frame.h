// The frame step: the drawing part of one frame, shared by every frame
// driver (the native and Windows loops, the web page's loop, the offline
// capture).
#pragma once

#include <cstdint>

#include "common/screen.h"

// The drawing part of one frame at `ms` on the demo clock: vscr_show back on
// vscr, frame_ms set, the timeline run. The caller presents vscr_show.
void frame_step(int32_t ms);

// The music position the next frame shows: the one published
// (mzx_position), or, once the demo's end has been heard by the sample
// `heard`, that end, even if the song has left it again since (a short last
// position can be over before the next frame looks); see mzx_endhold. An end
// held is published (mzx_setposition) for the timeline to read. `heard` is
// INT64_MAX where everything played counts as heard (a device's thread, the
// capture's render).
int32_t frame_hold(int64_t heard);

// One frame at `ms` as the native loops and the capture draw it: the music
// position held (frame_hold(INT64_MAX)), the frame drawn (frame_step) and
// vscr_show presented through pal16. quit_flag is the caller's to clear
// before. Returns port_present's result.
int frame_show(int32_t ms);
