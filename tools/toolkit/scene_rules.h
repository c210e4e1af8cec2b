// The scene table's asset rules, checked: the one path that every check of
// a content maker's asset takes (cgm2png --scene, draw2png --info, the
// content tests). Each check returns one line for each rule the asset
// breaks, naming the file, the rule, the numbers and where the rule is
// explained: "<file>: rule '<rule>': <what> (see docs/content.md#asset-rules)";
// "" when the asset keeps its scene's rules.
#pragma once

#include "demo/scenes.h"
#include "effects/drawing.h"
#include "vector/cgm.h"

#include <cstdint>
#include <string>

// A rectangle on the 320x200 screen, inclusive pixel bounds.
struct scene_box {
    int16_t x0, y0, x1, y1;
};

// The box a text's longest word needs clear, as the text writer lays it out
// (writeri_layout: 32 rows; 22 pixels a character and 5 more for the last
// one's width).
scene_box scene_text_box(const scene_text &t);

// A picture against its scene's rules: its primitives, its points, and the
// pixels it covers drawn centred at half size SCENE_RULE_SKALE.
std::string scene_check_picture(const scene_def &sc, const char *file, const cgm_pic *pic);

// A line drawing against its scene's rules: its segments (paced to finish
// with the scene), the pixels it inks, and the boxes of the scene's texts,
// which its lines must leave clear.
std::string scene_check_drawing(const scene_def &sc, const char *file, const drawing_rec *rec);

// The star-distance rule: the fill colours `pic` uses, in `colours`'s palette
// (the scene draws it with its first picture's), against the star layers'
// fill colours in that palette and the scene's background (entry 127), as
// the 16-bit screen shows them (CIE76 delta E).
std::string scene_check_colours(const scene_def &sc, const char *file, const cgm_pic *pic, const cgm_pic *colours,
                                const cgm_pic *const stars[], int nstars);
