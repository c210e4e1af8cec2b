// Star scene: six rotating star layers flown through with a perspective divide.
#pragma once

#include "vector/cgm.h"

#include <cstdint>

// The two star pictures; a null one (failed to load) is skipped when drawing.
extern cgm_pic *star_pic1, *star_pic2;

// Transform state that staraz sets for each layer and xform_star reads.
extern int32_t star_depth;     // 0 ... 999
extern float star_angle;       // radians, single precision
extern int32_t star_layer;     // 0 ... 5, 6 after the last
extern int32_t star_rot[2][2]; // 2.14 rotation, row-major

// The first star picture that staraz_init could not load, and why (both
// null when the two loaded); the second is not read after the first failed.
extern const char *star_errorfile;
extern const char *star_errorstr;

// Loads star_pic1 from file1 and star_pic2 from file2 (the scene table's
// SCENE_STAR_FILES); returns star_pic1.
cgm_pic *staraz_init(const char *file1, const char *file2);

// Draws the six layers for the time value t into a 320x200 chunky buffer;
// returns the final star_layer (6).
int32_t staraz(uint8_t *buf, int32_t t);

// Rotates by star_rot, projects at star_depth (layer 5 at a fixed size) and
// places the picture centre on pixel (160, 100), in quarter pixels.
void xform_star(int32_t x, int32_t y, int32_t *ox, int32_t *oy);
