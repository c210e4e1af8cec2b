// The scene table: every fact about the demo's ten scenes (name, music
// window, assets, framing, palette, texts, pace) and the rules their assets
// keep, and every file the demo loads, as constant data that the timeline,
// the tools, the docs and the content tests all read. The rules' checks and
// the table's printed forms are the tools' (tools/toolkit/scene_rules.h,
// scene_print.h); the engine only plays the rows.
#pragma once

#include "effects/drawing.h"
#include "vector/cgm.h"

#include <cstdint>
#include <string>

constexpr int SCENE_COUNT = 10;
// The music position that ends the demo: row 0 of song position 25.
constexpr int32_t SCENE_END = 2500;
// The timeline's start slots: one a scene, and one more for each scene with a
// second half (the credits), in playing order.
constexpr int SCENE_SLOTS = SCENE_COUNT + 1;

// The files the demo loads besides the rows' own, relative to the working
// directory: the star layers (two scenes draw them; their rows name them
// too), the text writer's font and the module.
extern const char *const SCENE_STAR_FILES[2];
extern const char SCENE_FONT_FILE[];
extern const char SCENE_MUSIC_FILE[];

// A palette entry a scene sets.
struct scene_colour {
    int16_t index; // 0 ends a list: no scene sets entry 0, the black of the texts
    uint8_t r, g, b;
};

enum scene_asset_kind : uint8_t {
    ASSET_NONE,    // ends a list
    ASSET_PICTURE, // a CGM picture the timeline loads
    ASSET_STARS,   // a star layer, loaded by the star effect
    ASSET_DRAWING, // a line drawing the timeline loads
};

struct scene_asset {
    scene_asset_kind kind;
    const char *file;       // relative to the working directory
    int8_t load;            // place in the start-up's loading order (which failure is reported first)
    cgm_pic **pic;          // ASSET_PICTURE: where the timeline keeps it
    drawing_rec **drawing;  // ASSET_DRAWING: where the timeline keeps it
    const char *colours_of; // a picture drawn with another's colours (the file's base name), or null
};

// How a text is shown within its positions.
enum scene_text_show : uint8_t {
    TEXT_STEADY, // on every frame
    TEXT_BLINK,  // in every other group of four rows (rows 4-7, 12-15, ...)
    TEXT_TYPED,  // typed in, a character every `type_rows` rows (or `type_ms` ms)
    TEXT_WORDS,  // one word after another, a word every `word_ms` ms
};

constexpr int SCENE_MAX_WORDS = 20;

struct scene_text {
    const char *words[SCENE_MAX_WORDS]; // the text, or the words shown in turn (null ends them)
    int16_t x, y;                       // its point: the centre, or the top left
    bool centred;
    uint8_t colour;   // palette entry of its body
    int32_t from, to; // music positions it is written at (inclusive)
    scene_text_show show;
    int32_t type_rows; // TEXT_TYPED: rows a character
    int32_t type_ms;   // TEXT_TYPED: ms a character (the greetings' names)
    int32_t word_ms;   // TEXT_WORDS: ms a word
    const char *when;  // when it shows, in words (the docs' table)
};

// What a scene's assets must keep (0: no such rule for the scene); each rule
// is explained in docs/content.md#asset-rules.
struct scene_rules {
    int32_t max_primitives; // primitives in one picture
    int32_t max_points;     // points in one picture, all primitives
    int32_t min_covered;    // pixels a picture covers drawn centred at half size SCENE_RULE_SKALE, more than
    int32_t min_inked;      // pixels a finished drawing inks, more than
    int32_t min_segments, max_segments; // segments of a drawing, paced to finish with its scene
    int32_t min_star_distance;          // CIE76 difference of the picture's own colours to the stars and background
};

// The half size at which a picture's coverage is measured, as the contact
// sheet shows it: a 180-pixel box.
constexpr int32_t SCENE_RULE_SKALE = 90;
// The coverage the picture scenes ask for: more than a fifth of that box.
constexpr int32_t SCENE_RULE_COVERED = 2 * SCENE_RULE_SKALE * 2 * SCENE_RULE_SKALE / 5;
// Points in one primitive: the reader's own limit.
constexpr int32_t SCENE_RULE_POINTS_PER_PRIMITIVE = CGM_MAX_POINTS;

constexpr int SCENE_MAX_ASSETS = 5;
constexpr int SCENE_MAX_COLOURS = 6;
constexpr int SCENE_MAX_TEXTS = 3;

struct scene_def {
    const char *name;    // as the contact sheet labels it; tools take it with '-' for ' '
    int32_t first;       // its first music position; it runs up to the next scene's
    int32_t second_half; // the first position of its second half, which has its own start slot; 0: none
    scene_asset assets[SCENE_MAX_ASSETS];
    // Framing of its picture(s): centre offset in quarter pixels and half
    // size; how they move is the scene's code, `framing` says it in words.
    uint8_t background; // the entry the scene fills the screen with
    int32_t px, py, skale;
    int32_t ms_per_step; // the motion's pace: ms a pixel of movement or of size
    int32_t copies;      // pictures drawn (the fish), `spacing` quarter pixels apart down the screen
    int32_t spacing;
    const char *framing;
    // pal_frompic of its first picture at set-up, shaded toward this colour
    bool frompic;
    uint8_t blend_r, blend_g, blend_b;
    scene_colour colours[SCENE_MAX_COLOURS]; // set at set-up, after the picture's
    scene_colour later[2];                   // set later in the scene (`palette_note` says when)
    const char *palette_note;                // the entries a picture must leave free, in words
    scene_text texts[SCENE_MAX_TEXTS];
    int32_t ms_per_segment; // a line drawing's pace
    scene_rules rules;
};

extern const scene_def scenes[SCENE_COUNT];
// The names the greetings scene types in: its text's words.
extern const char *const *const greetings;

// The assets the rows point at, loaded by timeline_init and kept for the
// whole run.
extern drawing_rec *stomper, *afrogirl;
extern cgm_pic *stompi, *slappy, *ankels, *fiske1, *fiske2, *strutter, *strutterblk, *bottles;

// The scene's name as the tools take it: "fish-stars" for "fish stars".
std::string scene_option_name(const scene_def &sc);
// The scene (index) named `name` (either form), or -1.
int scene_by_name(const std::string &name);
// The last music position of scene `s` (the closing's: SCENE_END - 1).
int32_t scene_last(int s);
// Number of words of a text.
int scene_text_words(const scene_text &t);
// The base name of a file ("data/fiske1.cgm" -> "fiske1").
std::string scene_asset_name(const scene_asset &a);
