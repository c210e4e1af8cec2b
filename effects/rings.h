// Rings: seven filled rings with shifted holes, swinging along a time curve.
#pragma once

#include <cstdint>

constexpr int RINGS_SQRT_SIZE = 90000; // covers 290 * 290, the largest radicand

// rings_sqrt[i] = floor(sqrt(i)); filled by rings_init.
extern int16_t rings_sqrt[RINGS_SQRT_SIZE];

// Builds the square-root table; runs once before the first rings().
void rings_init();

// Motion of ring k (0 ... 6) at time t: centre (cx, cy) and hole offset o,
// the hole being centred on cx - o. Variants other than 1 and 2 return 0.
int rings_motion(int k, int32_t t, int32_t variant, int32_t *cx, int32_t *cy, int32_t *o);

// Draws the seven rings of motion variant 1 or 2 for the time value t into a
// 320x200 chunky buffer, each thickness pixels wide, in the low byte of colour.
// Only ring pixels are written; any other variant draws nothing.
void rings(uint8_t *buf, int32_t t, int32_t thickness, int32_t variant, int32_t colour);
