// The presentation every port shares: the chunky buffer through a colour
// table into rows 20-219 of a 320x240 frame surface, at the surface's pitch.
// No platform library here, so that a port with no window uses it too.
#pragma once

#include "common/screen.h"

#include <cstdint>

// Writes table[buf[i]] for all VSCR_SIZE pixels into surface rows 20-219 of
// `pixels`, rows `pitch` bytes apart; the other rows are left as they are.
template <typename Pixel>
void present_rows(void *pixels, int pitch, const uint8_t *buf, const Pixel *table)
{
    auto *base = static_cast<uint8_t *>(pixels) + SCREEN_TOP * pitch;
    for (int r = 0; r < VSCR_H; r++) {
        auto *dst = reinterpret_cast<Pixel *>(base + r * pitch);
        const uint8_t *src = buf + r * VSCR_W;
        for (int c = 0; c < VSCR_W; c++)
            dst[c] = table[src[c]];
    }
}
