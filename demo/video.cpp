// Frame buffers and the palette presentation of the chunky buffer.
#include "demo/video.h"

#include "demo/palette.h"
#include "demo/timeline.h"

// Each frame starts with vscr_show back on vscr; the timeline may point it at vscr2, and
// presenting looks each byte up in pal16.
SDL_Surface *scr;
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

void vscr_present(SDL_Surface *surface, const uint8_t *buf)
{
    // Rows are stepped in bytes because pitch is a byte count that may exceed the visible width.
    auto *base = static_cast<uint8_t *>(surface->pixels) + SCREEN_TOP * surface->pitch;
    for (int r = 0; r < VSCR_H; r++) {
        auto *dst = reinterpret_cast<uint16_t *>(base + r * surface->pitch);
        const uint8_t *src = buf + r * VSCR_W;
        for (int c = 0; c < VSCR_W; c++)
            dst[c] = pal16[src[c]];
    }
}
