// Picture colours: loads a picture's colour table and its shades into pal16.
#pragma once

#include "vector/cgm.h"

// Picture colours 1..count go to entries 1..count, their averages with the
// blend colour (r, g, b), rounded down, to entries 129..128 + count. Needs scr.
void pal_frompic(const cgm_pic *pic, int r, int g, int b, int count);
