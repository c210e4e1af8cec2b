// The chunky frame buffers, the frame clock and the presentation of a chunky
// buffer through the palette into the 320x240 16-bit surface.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>

constexpr int VSCR_W = 320;
constexpr int VSCR_H = 200;
constexpr int VSCR_SIZE = VSCR_W * VSCR_H;
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int SCREEN_TOP = 20; // chunky row r is surface row r + 20

extern SDL_Surface *scr;
extern uint8_t vscr[VSCR_SIZE];
extern uint8_t vscr2[VSCR_SIZE];
extern uint8_t *vscr_show;
extern int32_t frame_ms;
extern int quit_flag;

// The drawing part of one frame at `ms` on the demo clock: vscr_show back on
// vscr, frame_ms set, the timeline run. The caller presents vscr_show.
void frame_step(int32_t ms);

// Writes pal16[buf[i]] for all 64000 pixels into surface rows 20-219, using the
// surface's real pitch. The surface must be locked (or need no locking).
void vscr_present(SDL_Surface *surface, const uint8_t *buf);
