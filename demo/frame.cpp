// The frame step.
#include "demo/frame.h"

#include "common/port.h"
#include "demo/palette.h"
#include "demo/timeline.h"
#include "music/mzx.h"

void frame_step(int32_t ms)
{
    vscr_show = vscr;
    frame_ms = ms;
    timeline_frame();
}

int32_t frame_hold(int64_t heard)
{
    // Published only when held: the audio thread may publish the next tick
    // at any moment, and a position written back over it would go backwards.
    int32_t pos = mzx_position(), shown = mzx_endhold(pos, heard);
    if (shown != pos)
        mzx_setposition(shown);
    return shown;
}

int frame_show(int32_t ms)
{
    frame_hold(INT64_MAX);
    frame_step(ms);
    return port_present(vscr_show, pal16);
}
