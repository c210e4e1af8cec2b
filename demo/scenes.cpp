// The scene table's rows, the files the demo loads, and the names and
// windows worked out from the rows.
#include "demo/scenes.h"

#include <algorithm>
#include <iterator>

// Every file the demo loads is named in this file, and only here: the web
// build packs the files it names (platform/CMakeLists.txt).
constexpr const char *SCENE_STAR_FILES[2] = {"data/stara.cgm", "data/stara2.cgm"};
// The array takes its length from the literal, terminating null included. Other sources can use
// these names only through the declaration in demo/scenes.h: a constexpr object at namespace scope
// is otherwise private to its own source file, so that header has to stay included above the
// definitions.
constexpr char SCENE_FONT_FILE[] = "data/fontti.raw";
// music_launch hands this path to music_take, which reads the file with a limit of MUSIC_MAX_FILE
// and reports the same path in music_errorfile when reading or loading fails. The module must have
// at least SCENE_END / 100 + 1 positions, or music_end_unreached returns its complaint.
constexpr char SCENE_MUSIC_FILE[] = "data/bigtune.mod";

// Where the timeline keeps the assets it loads; here, with the rows that
// point at them, so that the tools can read the table without the timeline.
drawing_rec *stomper, *afrogirl;
// These pointers start out null, as globals do. The table below stores their addresses (&ankels),
// not their values: an address is a constant that a constexpr row may hold, while the pointer
// behind it can still be filled in at run time. They must therefore be defined before the table,
// and what is read through a row is null until the asset has been loaded. The star rows carry no
// such address, only the name of the picture whose palette they use.
cgm_pic *stompi, *slappy, *ankels, *fiske1, *fiske2, *strutter, *strutterblk, *bottles;

// The rules shared by the picture scenes: a moderate number of primitives
// keeps a frame cheap even with several pictures (three fish, six star
// layers) in it; drawn as the contact sheet shows it, a picture covers a fair
// part of its 180-pixel box.
constexpr scene_rules PICTURE_RULES = {64, 2500, SCENE_RULE_COVERED, 0, 0, 0, 0};

// clang-format off
constexpr scene_def scenes[SCENE_COUNT] = {
    {.name = "opening", .first = 0, .second_half = 0,
     .assets = {{ASSET_PICTURE, "data/ankels.cgm", 4, &ankels, nullptr, nullptr}},
     .background = 127, .px = 0, .py = 80, .skale = 1000, .ms_per_step = 18, .copies = 1, .spacing = 0,
     .framing = "centred 20 px below the screen's centre; half size 1000 px on the first frame (the picture's middle, "
                "ten times enlarged), one pixel less every 18 ms, about 92 at position 200 (the picture 184 px tall, "
                "the legs whole from near the top of the screen to its bottom edge)",
     .frompic = true, .blend_r = 255, .blend_g = 255, .blend_b = 255,
     .colours = {{127, 255, 150, 150}, {255, 255, 200, 200}, {128, 100, 90, 90}, {126, 255, 255, 255}},
     .later = {},
     .palette_note = "126 white text, 127 background, 128 and 255 set by the scene; shades blended toward white",
     .texts = {{{"lumbox crew"}, 160, 80, true, 126, 100, 131, TEXT_STEADY, 0, 0, 0, ""},
               {{"on the floor"}, 160, 120, true, 126, 132, 199, TEXT_STEADY, 0, 0, 0, ""}},
     .ms_per_segment = 0,
     // The opening picture is drawn alone, once a frame, and needs its polka dots.
     .rules = {160, 2500, SCENE_RULE_COVERED, 0, 0, 0, 0}},
    {.name = "title rings", .first = 200, .second_half = 0, .assets = {},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "rings: background 1, rings 2, forwards and backwards in turn every 16 rows",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{3, 0, 0, 0}, {1, 255, 180, 180}, {129, 128, 90, 90}, {2, 255, 60, 200}, {130, 128, 30, 100}},
     .later = {}, .palette_note = "",
     .texts = {{{"zoot ramble"}, 160, 100, true, 3, 200, 399, TEXT_STEADY, 0, 0, 0, ""}},
     .ms_per_segment = 0, .rules = {}},
    {.name = "drawing", .first = 400, .second_half = 0,
     .assets = {{ASSET_DRAWING, "data/afrogirl.txt", 1, nullptr, &afrogirl, nullptr}},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "line drawing in colour 2 on colour 1, never cleared",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{1, 110, 200, 150}, {2, 30, 64, 50}, {129, 200, 255, 220}, {130, 130, 170, 120}, {126, 255, 255, 255}},
     .later = {}, .palette_note = "",
     .texts = {{{"foxy lady!"}, 160, 100, true, 126, 400, 699, TEXT_BLINK, 0, 0, 0, ""}},
     .ms_per_segment = 5,
     // A band of the screen stays free for the caption, so about 2000 pixels;
     // 5 ms a segment over about 24 s.
     .rules = {0, 0, 0, 1500, 4000, 4800, 0}},
    {.name = "scroller", .first = 700, .second_half = 0, .assets = {},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "rings (1, 2) through the kaleidoscope",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{3, 0, 0, 0}, {1, 255, 255, 255}, {129, 128, 128, 128}, {2, 120, 120, 255}, {130, 60, 60, 125}},
     .later = {}, .palette_note = "",
     .texts = {{{"qo'05 mamas"}, 160, 170, true, 3, 700, 899, TEXT_TYPED, 8, 0, 0, ""}},
     .ms_per_segment = 0, .rules = {}},
    {.name = "fish stars", .first = 900, .second_half = 0,
     .assets = {{ASSET_PICTURE, "data/fiske1.cgm", 5, &fiske1, nullptr, nullptr},
                {ASSET_STARS, SCENE_STAR_FILES[0], -1, nullptr, nullptr, "fiske1"},
                {ASSET_STARS, SCENE_STAR_FILES[1], -1, nullptr, nullptr, "fiske1"}},
     .background = 127, .px = 0, .py = -320, .skale = 40, .ms_per_step = 40, .copies = 3, .spacing = 320,
     .framing = "three fish of half size 40 (80 px), centred on rows 20, 100 and 180, each moving right one pixel "
                "every 40 ms and wrapping from 199 px right of the centre to 200 px left; six star layers behind",
     .frompic = true, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{127, 255, 255, 255}},
     .later = {},
     .palette_note = "the star layers are drawn with `fiske1`'s palette: entries 90-93 must hold the star colours "
                     "(`art/stars.plan`); 127 is the white background",
     .texts = {}, .ms_per_segment = 0, .rules = PICTURE_RULES},
    {.name = "greetings", .first = 1100, .second_half = 0,
     .assets = {{ASSET_DRAWING, "data/stomper.txt", 0, nullptr, &stomper, nullptr}},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "line drawing in colour 2 on colour 1, never cleared",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{1, 255, 160, 160}, {2, 100, 0, 0}, {129, 255, 200, 200}, {130, 200, 100, 100}, {126, 255, 255, 255}},
     .later = {}, .palette_note = "",
     .texts = {{{"greetz"}, 170, 160, false, 126, 1100, 1499, TEXT_BLINK, 0, 0, 0, ""},
               // The greetings: the first name is a blank, so that the list
               // starts 3.6 s into the scene, and the list ends with empty texts.
               {{" ", "glowmoths", "ylp", "mirthun", "quarkfrogs", "tzb", "vortal", "gribb", "oxlip",
                 "", "", "", "", "", "", "", "", "", "", ""},
                5, 5, false, 126, 1100, 1499, TEXT_TYPED, 0, 300, 3600, ""}},
     .ms_per_segment = 9,
     // 9 ms a segment over about 33 s.
     .rules = {0, 0, 0, 1500, 3000, 3600, 0}},
    {.name = "dancer", .first = 1500, .second_half = 0,
     .assets = {{ASSET_PICTURE, "data/strutter.cgm", 7, &strutter, nullptr, nullptr},
                {ASSET_PICTURE, "data/strutterblk.cgm", 8, &strutterblk, nullptr, "strutter"},
                {ASSET_STARS, SCENE_STAR_FILES[0], -1, nullptr, nullptr, "strutter"},
                {ASSET_STARS, SCENE_STAR_FILES[1], -1, nullptr, nullptr, "strutter"}},
     .background = 127, .px = 320, .py = 0, .skale = 120, .ms_per_step = 0, .copies = 1, .spacing = 0,
     .framing = "centred 80 px right of the screen's centre (x 240), half size 120 (240 px tall, so cut at the top and "
                "bottom); starts 250 px below the centre and swings about it every 6.3 s, the swing dying away; "
                "the pose changes every 4 rows",
     .frompic = true, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{127, 255, 255, 255}},
     .later = {},
     .palette_note = "`strutter` holds the star colours at 90-93; `strutterblk` is drawn with `strutter`'s colours "
                     "(`svg2cgm --palette-from`); 127 white background",
     .texts = {{{"d15c0!"}, 5, 84, false, 0, 1600, 1615, TEXT_STEADY, 0, 0, 0, ", behind the dancer"}},
     .ms_per_segment = 0,
     // She dances over the stars and the white background: her own colours
     // must stand apart from theirs.
     .rules = {64, 2500, SCENE_RULE_COVERED, 0, 0, 0, 20}},
    {.name = "fish rings", .first = 1800, .second_half = 0,
     .assets = {{ASSET_PICTURE, "data/fiske2.cgm", 6, &fiske2, nullptr, nullptr}},
     .background = 1, .px = 0, .py = -240, .skale = 40, .ms_per_step = 20, .copies = 3, .spacing = 240,
     .framing = "rings (1, 2), three fish of half size 40 centred on rows 40, 100 and 160, one pixel every 20 ms; "
                "from row 32 of each position the mosaic of it all",
     .frompic = true, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{3, 0, 0, 0}, {1, 180, 255, 180}, {2, 150, 255, 20}},
     .later = {{2, 150, 255, 20}, {2, 120, 210, 20}},
     .palette_note = "1 (background) and 2 (rings, darker under the mosaic) are the scene's; 3 is set to black "
                     "(`art/fishrings.plan`, `--first 4`)",
     .texts = {}, .ms_per_segment = 0, .rules = PICTURE_RULES},
    {.name = "credits", .first = 2100, .second_half = 2200,
     .assets = {{ASSET_PICTURE, "data/stompi.cgm", 2, &stompi, nullptr, nullptr},
                {ASSET_PICTURE, "data/slappy.cgm", 3, &slappy, nullptr, nullptr}},
     .background = 127, .px = -240, .py = 0, .skale = 100, .ms_per_step = 0, .copies = 1, .spacing = 0,
     .framing = "centred 60 px left of the screen's centre (x 100); half size pulsing between 70 and 130 about every "
                "942 ms (cut at the top and bottom above 100); `slappy.cgm` from position 2200",
     .frompic = true, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{255, 128, 90, 0}, {127, 255, 180, 0}},
     .later = {},
     .palette_note = "127 background and 255 its shade; the text colour 0 stays black; from 2200 `slappy`'s colours",
     .texts = {{{"dobb", "code", "grafix"}, 240, 100, true, 0, 2100, 2199, TEXT_WORDS, 0, 0, 200, ""},
               {{"jux", "funk"}, 240, 100, true, 0, 2200, 2299, TEXT_WORDS, 0, 0, 200, ""}},
     .ms_per_segment = 0, .rules = PICTURE_RULES},
    {.name = "closing", .first = 2300, .second_half = 0,
     .assets = {{ASSET_PICTURE, "data/bottles.cgm", 9, &bottles, nullptr, nullptr}},
     .background = 127, .px = -40, .py = -120, .skale = 10, .ms_per_step = 78, .copies = 1, .spacing = 0,
     .framing = "centred 10 px left of and 30 px above the screen's centre; half size 10 on the first frame, one "
                "pixel more every 78 ms (about 140 when the demo ends)",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{127, 255, 220, 80}},
     .later = {},
     .palette_note = "entries 1-99 fade from the background to the picture's own colours over the first 5 s; "
                     "127 background",
     .texts = {}, .ms_per_segment = 0, .rules = PICTURE_RULES},
};
// clang-format on

// Each scene with a second half takes a start slot more.
static_assert(SCENE_SLOTS == SCENE_COUNT + std::count_if(std::begin(scenes), std::end(scenes),
                                                         [](const scene_def &sc) { return sc.second_half != 0; }),
              "one start slot a scene and one a second half");

// Tied to the table by number: row 5 is the "greetings" scene, and its text 1 is the list of
// names, text 0 being "greetz". Putting a scene before that row, or a text before the list, makes
// this point at other words with no compile error, so the two indices must be changed along with
// the table. It points into the table itself and carries no length; scene_text_words on the same
// text gives it.
const char *const *const greetings = scenes[5].texts[1].words;

// The scene's name in a form that can be typed as one word: "fish stars" becomes "fish-stars",
// while "opening" comes back unchanged. scene_by_name accepts this form beside the plain one, so
// two scenes must not differ only by a space against a dash.
std::string scene_option_name(const scene_def &sc)
{
    // A copy, since the replacement below works in place and the table is constant. The name must
    // not be null: a std::string cannot be made from a null pointer.
    std::string n = sc.name;
    std::replace(n.begin(), n.end(), ' ', '-');
    return n;
}

// Finds a scene's row number from its name, written either as in the table or as scene_option_name
// gives it: "title rings" and "title-rings" both return 1. The match is exact, so "Title rings" or
// a shortened "title" finds nothing. The result is an index into scenes, and callers must rule out
// -1 before using it as one.
int scene_by_name(const std::string &name)
{
    // Rows are tried in table order, so the first match wins if two scenes share a name. The plain
    // name is compared first, and the dashed copy is built only when that fails.
    for (int s = 0; s < SCENE_COUNT; s++)
        if (name == scenes[s].name || name == scene_option_name(scenes[s]))
            return s;
    return -1;
}

// The last music position that belongs to scene s, inclusive. A row stores only its start, so the
// end is worked out from its neighbour: scene 0 ends at 200 - 1 = 199. This needs the rows to stay
// in ascending order of first. A second half does not cut a scene short: "credits", row 8, runs to
// 2300 - 1 = 2299 although its second half begins at 2200. s must be a valid row; the -1 of
// scene_by_name would give 0 - 1 = -1 here.
int32_t scene_last(int s)
{
    // The final row has no successor to read, so SCENE_END stands in for the next start. The
    // subtraction lies outside the parentheses and applies to both cases.
    return (s + 1 < SCENE_COUNT ? scenes[s + 1].first : SCENE_END) - 1;
}

// Counts the words of a text up to the first null pointer. Slots that a row leaves out are null,
// so the credits text "dobb", "code", "grafix" gives 3, and a text slot left unset gives 0. An
// empty string is not a null pointer and does count, so the blank entries that end the greetings
// list are part of its length.
int scene_text_words(const scene_text &t)
{
    int n = 0;
    // The bound is tested before the slot is read: a list that fills all SCENE_MAX_WORDS slots has
    // no null after it, and the other order would read past the array.
    while (n < SCENE_MAX_WORDS && t.words[n])
        n++;
    return n;
}

// The bare name of an asset's file, without directory or extension: "data/strutterblk.cgm" gives
// "strutterblk". The rows name their palette pictures in this same form, such as "strutter" or
// "fiske1", so renaming a picture file means changing those strings too. The file pointer must not
// be null, which rules out unused asset slots.
std::string scene_asset_name(const scene_asset &a)
{
    std::string f = a.file;
    size_t slash = f.rfind('/');
    // Without a slash the whole string is already the file name and is kept. A path that ends in a
    // slash leaves an empty name, since substr accepts a start equal to the length.
    if (slash != std::string::npos)
        f = f.substr(slash + 1);
    // Searched only after the directory is gone, so a dot in a directory name cannot be taken for
    // the extension: "art.v2/logo" gives "logo", not "art". The last dot counts, so "a.b.cgm"
    // gives "a.b".
    size_t dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}
