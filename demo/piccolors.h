// Picture colours: loads a picture's colour table and its shades into pal16.
#pragma once

#include "vector/cgm.h"

// The picture colours the scenes load (entries 1-100 and their shades).
constexpr int PAL_PICTURE_COLOURS = 100;

// The colours pal_frompic sets, each handed to `set` (entry, r, g, b) at 8
// bits a channel, as pal_set takes them: for a palette shown at full depth.
void pal_piccolors(const cgm_pic *pic, int r, int g, int b, int count, void (*set)(int index, int r, int g, int b));

// Picture colours 1..count go to entries 1..count, their averages with the
// blend colour (r, g, b), rounded down, to entries 129..128 + count (count
// at most 127). Each is mapped by port_maprgb, as pal_set maps them, so the
// port's frame surface must be set up first (on the SDL port, the window or
// port_offscreen's surface).
void pal_frompic(const cgm_pic *pic, int r, int g, int b, int count);
