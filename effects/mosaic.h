// Mosaic and kaleidoscope: whole-buffer post-processing of chunky buffers.
#pragma once

#include "common/screen.h"

#include <cstdint>

// Source index for every destination pixel (row-major, like the buffer).
extern int32_t mosaic_map[VSCR_SIZE];

// Builds mosaic_map for square tiles of n x n pixels, each showing an unscaled
// piece of the source taken 0.7 of the way towards the centre. n below 1
// leaves the map unchanged.
void mosaic_init(int n);

// dst[i] = src[mosaic_map[i]] for the whole buffer; src and dst are distinct.
void mosaic(const uint8_t *src, uint8_t *dst);

// Mirrors the top-left quarter of a w x h buffer into the other three in place.
void kaleido(uint8_t *buf, int w, int h);
