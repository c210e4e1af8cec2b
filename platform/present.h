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

// A frame that comes faster than the screen can show it is never displayed:
// the native loops present at most FRAME_RATE_MAX frames a second. Counts the
// frame just shown (`*frames`, `now` ms after the clock's start) and returns
// how long to sleep until the next one is due. The scenes still read the
// clock itself, so nothing drifts.
constexpr uint32_t FRAME_RATE_MAX = 120;

inline uint32_t frame_wait(uint32_t now, uint32_t *frames)
{
    ++*frames;
    uint32_t due = static_cast<uint32_t>(uint64_t{*frames} * 1000 / FRAME_RATE_MAX);
    if (due > now)
        return due - now;
    if (now - due > 1000 / FRAME_RATE_MAX) {
        // Far behind (a slow frame, a stopped process, a window being
        // dragged): start the count again from here rather than rush to
        // catch up.
        *frames = static_cast<uint32_t>(uint64_t{now} * FRAME_RATE_MAX / 1000);
    }
    return 0;
}
