// Test card standing in for the scene timeline until the scenes exist: colour
// bars with a moving stripe, ending itself after ten seconds.
#include "demo/timeline.h"

#include "demo/palette.h"
#include "demo/video.h"

#include <cstring>

static bool card_ready;

// The card's colours: 16 bars, index k = (k * 16, 255 - k * 16, (k * 40) & 255),
// and index 200 for the moving stripe.
void timeline_init()
{
    card_ready = false;
    std::memset(vscr, 0, sizeof vscr);
}

void timeline_frame()
{
    if (!card_ready) {
        for (int k = 0; k < 16; k++)
            pal_set(k, k * 16, 255 - k * 16, (k * 40) & 255);
        pal_set(200, 255, 255, 255);
        card_ready = true;
    }
    for (int y = 0; y < VSCR_H; y++)
        for (int x = 0; x < VSCR_W; x++)
            vscr[y * VSCR_W + x] = static_cast<uint8_t>(x / 20);
    // A white stripe in the bottom 20 rows crosses the screen once a second.
    int sx = static_cast<int>((frame_ms / 4) % VSCR_W);
    for (int y = 180; y < VSCR_H; y++)
        for (int x = sx; x < sx + 8 && x < VSCR_W; x++)
            vscr[y * VSCR_W + x] = 200;
    if (frame_ms >= 10000)
        quit_flag = 1;
}
