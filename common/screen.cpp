// The chunky frame buffers and the frame state that the scenes and the frame
// drivers share, defined beside their declaration.
#include "common/screen.h"

uint8_t vscr[VSCR_SIZE];
uint8_t vscr2[VSCR_SIZE];
uint8_t *vscr_show = vscr;
int32_t frame_ms;
int quit_flag;
