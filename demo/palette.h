// The 256-entry palette of 16-bit surface pixel values. Entries 0-127 are the
// drawing colours; entry i + 128 is the shade of entry i.
#pragma once

#include <cstdint>

extern uint16_t pal16[256];

// pal16[index] = SDL_MapRGB(scr->format, r, g, b), low 8 bits of each.
void pal_set(int index, int r, int g, int b);
