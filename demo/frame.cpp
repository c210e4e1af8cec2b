// The frame step.
#include "demo/frame.h"

#include "demo/timeline.h"

void frame_step(int32_t ms)
{
    vscr_show = vscr;
    frame_ms = ms;
    timeline_frame();
}
