// The contact sheet: one labelled frame per scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/capture.h"

// One tile: the frame's 320x200 picture rows and where it was taken.
struct sheet_tile {
    bool taken = false;
    bool at_showcase = false;
    int32_t pos = 0, ms = 0;
    std::vector<uint8_t> rgb; // 320 x 200 x 3
};

// Lays the ten tiles out 5 by 2, each labelled "N name   pos P   S.ss s" (or
// "not reached") in `font` (a TrueType file), and writes the PNG. "" or the
// reason it failed.
std::string write_sheet(const std::string &path, const sheet_tile tiles[CAPTURE_SCENES], const std::string &font);

// Checks that the font loads; "" or the reason.
std::string check_font(const std::string &font);
