// The contact sheet: one labelled frame per scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/capture.h"

// One tile: the frame's 320x200 picture rows and where it was taken, with
// the score that chose it.
struct sheet_tile {
    bool taken = false;
    bool done = false; // the scene is over: no better frame will come
    int32_t pos = 0, ms = 0;
    int colours = 0;          // colours that cover at least 0.25 % of the picture
    int largest = 0;          // pixels of the most common colour
    std::vector<uint8_t> rgb; // 320 x 200 x 3
};

// Offers a frame of the tile's scene (320x200 RGB rows): the tile keeps it
// when it shows more colours than the frame kept so far, each on at least
// 0.25 % of the picture, or as many with the largest one covering less, so
// that a scene is shown at its most colourful and least empty moment.
void sheet_offer(sheet_tile &t, const uint8_t *rgb, int32_t pos, int32_t ms);

// Lays the ten tiles out 5 by 2, each labelled "N name   pos P   S.ss s" (or
// "not reached") in `font` (a TrueType file), and writes the PNG. "" or the
// reason it failed.
std::string write_sheet(const std::string &path, const sheet_tile tiles[SCENE_COUNT], const std::string &font);

// Checks that the font loads; "" or the reason.
std::string check_font(const std::string &font);
