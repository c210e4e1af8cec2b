// A 320x240 RGB565 frame in memory, pixel for pixel what the native window's
// surface holds: the ports that keep their frame themselves (the offline
// port, the Windows window) present into it, map colours and read it back
// through it.
#pragma once

#include "common/screen.h"

#include <cstdint>

extern uint16_t frame565[SCREEN_W * SCREEN_H];

// The chunky buffer through the palette into the frame's rows 20-219.
void frame565_present(const uint8_t *buf, const uint16_t *pal);
