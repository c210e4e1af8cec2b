// The frame step: the drawing part of one frame, shared by every frame
// driver (the native loop, the web page's loop, the offline capture).
#pragma once

#include <cstdint>

#include "common/screen.h"

// The drawing part of one frame at `ms` on the demo clock: vscr_show back on
// vscr, frame_ms set, the timeline run. The caller presents vscr_show.
void frame_step(int32_t ms);
