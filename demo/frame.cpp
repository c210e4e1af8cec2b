// The chunky frame buffers, the frame clock and the frame step.
#include "demo/frame.h"

#include "demo/timeline.h"

uint8_t vscr[VSCR_SIZE];
uint8_t vscr2[VSCR_SIZE];
uint8_t *vscr_show = vscr;
int32_t frame_ms;
int quit_flag;

void frame_step(int32_t ms)
{
    vscr_show = vscr;
    frame_ms = ms;
    timeline_frame();
}
