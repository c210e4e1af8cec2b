// The chunky frame buffers, the frame clock and the presentation of a chunky
// buffer through the palette into the 320x240 16-bit surface.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

#include "common/screen.h"

extern SDL_Surface *scr;

// The drawing part of one frame at `ms` on the demo clock: vscr_show back on
// vscr, frame_ms set, the timeline run. The caller presents vscr_show.
void frame_step(int32_t ms);

// Writes pal16[buf[i]] for all 64000 pixels into surface rows 20-219, using the
// surface's real pitch. The surface must be locked (or need no locking).
void vscr_present(SDL_Surface *surface, const uint8_t *buf);

// The presentation's port boundary. The native window is a 16-bit surface and
// pal16 holds its pixel values, mapped through its format. A web canvas is
// always 32-bit RGBA, whatever depth is asked for, and its SDL_MapRGB ignores
// the format: there pal16 holds RGB565 values worked out here, and each frame
// goes out through a 32-bit table widened from them.

// The 16-bit pixel value of a colour: SDL_MapRGB on scr's format natively,
// RGB565 in a web build.
uint16_t video_maprgb(uint8_t r, uint8_t g, uint8_t b);

// A colour as an RGB565 value: what SDL_MapRGB gives on a 5-6-5 surface.
uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b);

// RGB565 widened to the bytes R, G, B, 255 (as a little-endian 32-bit value),
// each channel's low bits zero, as a 24-bit screen shows the 16-bit window
// (white is 248, 252, 248).
uint32_t rgb565_to_rgba(uint16_t v);

// vscr_present for a 32-bit RGBA surface: the same picture through a table of
// rgb565_to_rgba(pal16[i]), built at each call.
void vscr_present_rgba(SDL_Surface *surface, const uint8_t *buf);
