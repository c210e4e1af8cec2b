// The frame surface and the presentation of a chunky buffer through the
// palette into a 320x240 SDL surface: 16-bit for the native window, 32-bit
// RGBA for a web canvas (whose SDL maps no colours through its format).
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "common/screen.h"

extern SDL_Surface *scr;

// Writes pal[buf[i]] for all 64000 pixels into surface rows 20-219, using the
// surface's real pitch. The surface must be locked (or need no locking).
void vscr_present(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal);

// vscr_present for a 32-bit RGBA surface: the same picture through a table of
// rgb565_to_rgba(pal[i]), built at each call. There the palette holds RGB565
// values.
void vscr_present_rgba(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal);
