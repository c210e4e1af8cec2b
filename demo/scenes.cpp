// The scene table's rows, and what is worked out from them: names, text
// boxes, the asset rules' checks, and the table printed for the docs.
#include "demo/scenes.h"

#include "common/screen.h"
#include "demo/music_start.h"
#include "demo/timeline.h"
#include "effects/staraz.h"
#include "music/mzx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Where the timeline keeps the assets it loads; here, with the rows that
// point at them, so that the tools can read the table without the timeline.
drawing_rec *stomper, *afrogirl;
cgm_pic *stompi, *slappy, *ankels, *fiske1, *fiske2, *strutter, *strutterblk, *bottles;

// The rules shared by the picture scenes: a moderate number of primitives
// keeps a frame cheap even with several pictures (three fish, six star
// layers) in it; drawn as the contact sheet shows it, a picture covers a fair
// part of its 180-pixel box.
constexpr scene_rules PICTURE_RULES = {64, 2500, 180 * 180 / 5, 0, 0, 0, 0};

// clang-format off
const scene_def scenes[SCENE_COUNT] = {
    {.name = "opening", .first = 0,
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
     .rules = {160, 2500, 180 * 180 / 5, 0, 0, 0, 0}},
    {.name = "title rings", .first = 200, .assets = {},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "rings: background 1, rings 2, forwards and backwards in turn every 16 rows",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{3, 0, 0, 0}, {1, 255, 180, 180}, {129, 128, 90, 90}, {2, 255, 60, 200}, {130, 128, 30, 100}},
     .later = {}, .palette_note = "",
     .texts = {{{"zoot ramble"}, 160, 100, true, 3, 200, 399, TEXT_STEADY, 0, 0, 0, ""}},
     .ms_per_segment = 0, .rules = {}},
    {.name = "drawing", .first = 400,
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
    {.name = "scroller", .first = 700, .assets = {},
     .background = 1, .px = 0, .py = 0, .skale = 0, .ms_per_step = 0, .copies = 0, .spacing = 0,
     .framing = "rings (1, 2) through the kaleidoscope",
     .frompic = false, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{3, 0, 0, 0}, {1, 255, 255, 255}, {129, 128, 128, 128}, {2, 120, 120, 255}, {130, 60, 60, 125}},
     .later = {}, .palette_note = "",
     .texts = {{{"qo'05 mamas"}, 160, 170, true, 3, 700, 899, TEXT_TYPED, 8, 0, 0, ""}},
     .ms_per_segment = 0, .rules = {}},
    {.name = "fish stars", .first = 900,
     .assets = {{ASSET_PICTURE, "data/fiske1.cgm", 5, &fiske1, nullptr, nullptr},
                {ASSET_STARS, STAR_FILE1, -1, nullptr, nullptr, "fiske1"},
                {ASSET_STARS, STAR_FILE2, -1, nullptr, nullptr, "fiske1"}},
     .background = 127, .px = 0, .py = -320, .skale = 40, .ms_per_step = 40, .copies = 3, .spacing = 320,
     .framing = "three fish of half size 40 (80 px), centred on rows 20, 100 and 180, each moving right one pixel "
                "every 40 ms and wrapping from 199 px right of the centre to 200 px left; six star layers behind",
     .frompic = true, .blend_r = 0, .blend_g = 0, .blend_b = 0,
     .colours = {{127, 255, 255, 255}},
     .later = {},
     .palette_note = "the star layers are drawn with `fiske1`'s palette: entries 90-93 must hold the star colours "
                     "(`art/stars.plan`); 127 is the white background",
     .texts = {}, .ms_per_segment = 0, .rules = PICTURE_RULES},
    {.name = "greetings", .first = 1100,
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
    {.name = "dancer", .first = 1500,
     .assets = {{ASSET_PICTURE, "data/strutter.cgm", 7, &strutter, nullptr, nullptr},
                {ASSET_PICTURE, "data/strutterblk.cgm", 8, &strutterblk, nullptr, "strutter"},
                {ASSET_STARS, STAR_FILE1, -1, nullptr, nullptr, "strutter"},
                {ASSET_STARS, STAR_FILE2, -1, nullptr, nullptr, "strutter"}},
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
     .rules = {64, 2500, 180 * 180 / 5, 0, 0, 0, 20}},
    {.name = "fish rings", .first = 1800,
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
    {.name = "credits", .first = 2100,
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
    {.name = "closing", .first = 2300,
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

const char *const *const greetings = scenes[5].texts[1].words;

std::string scene_option_name(const scene_def &sc)
{
    std::string n = sc.name;
    std::replace(n.begin(), n.end(), ' ', '-');
    return n;
}

int scene_by_name(const std::string &name)
{
    for (int s = 0; s < SCENE_COUNT; s++)
        if (name == scenes[s].name || name == scene_option_name(scenes[s]))
            return s;
    return -1;
}

int32_t scene_last(int s)
{
    return (s + 1 < SCENE_COUNT ? scenes[s + 1].first : SCENE_END) - 1;
}

int scene_text_words(const scene_text &t)
{
    int n = 0;
    while (n < SCENE_MAX_WORDS && t.words[n])
        n++;
    return n;
}

scene_box scene_text_box(const scene_text &t)
{
    int n = 0;
    for (int k = 0; k < scene_text_words(t); k++)
        n = std::max(n, static_cast<int>(std::strlen(t.words[k])));
    int x = t.centred ? t.x - (11 * n + 4) : t.x, y = t.centred ? t.y - 16 : t.y;
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 22 * n + 5),
            static_cast<int16_t>(y + 31)};
}

std::string scene_asset_name(const scene_asset &a)
{
    std::string f = a.file;
    size_t slash = f.rfind('/');
    if (slash != std::string::npos)
        f = f.substr(slash + 1);
    size_t dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}

// One failed rule: "<file>: rule <name>: <what> (see docs/content.md#asset-rules)".
static void broke(std::string &out, const char *file, const char *rule, const std::string &what)
{
    out += std::string(file) + ": rule '" + rule + "': " + what + " (see docs/content.md#asset-rules)\n";
}

std::string scene_check_picture(const scene_def &sc, const char *file, const cgm_pic *pic)
{
    std::string out;
    const scene_rules &r = sc.rules;
    int32_t prims = 0, points = 0;
    for (const cgm_prim *q = pic->prims; q; q = q->next) {
        prims++;
        points += q->npoints;
    }
    if (r.max_primitives && prims > r.max_primitives)
        broke(out, file, "primitives",
              std::to_string(prims) + " primitives, the " + sc.name + " scene takes at most " +
                  std::to_string(r.max_primitives));
    if (r.max_points && points > r.max_points)
        broke(out, file, "points",
              std::to_string(points) + " points, the " + sc.name + " scene takes at most " +
                  std::to_string(r.max_points));
    if (r.min_covered) {
        // Drawn centred at the rule's half size on a background no picture colour takes.
        std::vector<uint8_t> buf(VSCR_SIZE, 127);
        const int32_t keep_px = px, keep_py = py, keep_skale = skale;
        px = py = 0;
        skale = SCENE_RULE_SKALE;
        cgm_render(pic, buf.data(), xform_default);
        px = keep_px, py = keep_py, skale = keep_skale;
        int32_t covered = 0;
        for (uint8_t v : buf)
            covered += v != 127;
        if (covered <= r.min_covered)
            broke(out, file, "coverage",
                  "covers " + std::to_string(covered) + " pixels at half size " + std::to_string(SCENE_RULE_SKALE) +
                      ", needs more than " + std::to_string(r.min_covered));
    }
    return out;
}

std::string scene_check_drawing(const scene_def &sc, const char *file, const drawing_rec *rec)
{
    std::string out;
    const scene_rules &r = sc.rules;
    int32_t segments = 0;
    for (int32_t k = 0; k < rec->nstrokes; k++)
        segments += rec->npoints[k] > 1 ? rec->npoints[k] - 1 : 0;
    if ((r.min_segments && segments < r.min_segments) || (r.max_segments && segments > r.max_segments))
        broke(out, file, "segments",
              std::to_string(segments) + " segments, the " + sc.name + " scene draws " +
                  std::to_string(r.min_segments) + "-" + std::to_string(r.max_segments) + " (" +
                  std::to_string(sc.ms_per_segment) + " ms each) to finish with the scene");
    std::vector<uint8_t> buf(VSCR_SIZE, 1);
    drawing(buf.data(), rec, 0, segments, 2);
    int32_t inked = 0;
    for (uint8_t v : buf)
        inked += v == 2;
    if (r.min_inked && inked <= r.min_inked)
        broke(out, file, "ink",
              "inks " + std::to_string(inked) + " pixels, needs more than " + std::to_string(r.min_inked));
    for (const scene_text &t : sc.texts) {
        if (!t.words[0])
            continue;
        const scene_box b = scene_text_box(t);
        for (int y = std::max<int>(b.y0, 0); y <= std::min<int>(b.y1, VSCR_YMAX); y++)
            for (int x = std::max<int>(b.x0, 0); x <= std::min<int>(b.x1, VSCR_XMAX); x++)
                if (buf[y * VSCR_W + x] != 1) {
                    char what[160];
                    std::snprintf(what, sizeof what, "a line at %d,%d lies under the text \"%s\" (box %d,%d-%d,%d)", x,
                                  y, t.words[scene_text_words(t) > 1 ? 1 : 0], b.x0, b.y0, b.x1, b.y1);
                    broke(out, file, "text box", what);
                    y = b.y1 + 1; // one line a box
                    break;
                }
    }
    return out;
}

// sRGB to CIELAB (D65), of a colour as the 16-bit screen shows it.
static void lab_of(uint32_t rgb, double out[3])
{
    auto lin = [](int c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = lin((rgb >> 16) & 0xF8), g = lin((rgb >> 8) & 0xFC), b = lin(rgb & 0xF8);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    out[0] = 116 * f(y) - 16;
    out[1] = 500 * (f(x) - f(y));
    out[2] = 200 * (f(y) - f(z));
}

static std::vector<int> fills_used(const cgm_pic *pic)
{
    std::vector<int> out;
    for (const cgm_prim *q = pic->prims; q; q = q->next)
        if ((q->flags & CGM_FILL) && std::find(out.begin(), out.end(), q->fill) == out.end())
            out.push_back(q->fill);
    return out;
}

std::string scene_check_colours(const scene_def &sc, const char *file, const cgm_pic *pic, const cgm_pic *colours,
                                const cgm_pic *const stars[], int nstars)
{
    std::string out;
    if (!sc.rules.min_star_distance)
        return out;
    std::vector<int> star;
    for (int k = 0; k < nstars; k++)
        if (stars[k])
            for (int i : fills_used(stars[k]))
                star.push_back(i);
    std::vector<uint32_t> refs;
    for (int i : star)
        refs.push_back(colours->colors[i]);
    uint32_t back = 0xFFFFFF;
    for (const scene_colour &c : sc.colours)
        if (c.index == 127)
            back = static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    refs.push_back(back);
    double worst = 1e9;
    int worst_index = 0;
    for (int k : fills_used(pic)) {
        double d = 1e9, a[3], b[3];
        if (std::find(star.begin(), star.end(), k) != star.end())
            d = 0;
        lab_of(colours->colors[k], a);
        for (uint32_t r : refs) {
            lab_of(r, b);
            d = std::min(d, std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2])));
        }
        if (d < worst)
            worst = d, worst_index = k;
    }
    if (worst < sc.rules.min_star_distance) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "colour %d comes within delta E %.1f of the stars or the background, the %s "
                      "scene asks for %d",
                      worst_index, worst, sc.name, sc.rules.min_star_distance);
        broke(out, file, "star distance", what);
    }
    return out;
}

// ---------------------------------------------------------------- printing

static std::string positions(int32_t from, int32_t to)
{
    return std::to_string(from) + "-" + std::to_string(to);
}

static std::string text_cell(const scene_def &sc)
{
    std::string out;
    for (const scene_text &t : sc.texts) {
        const int n = scene_text_words(t);
        if (!n)
            continue;
        if (!out.empty())
            out += "; ";
        std::string words;
        for (int k = 0; k < n; k++) {
            if (std::strspn(t.words[k], " ") == std::strlen(t.words[k]))
                continue; // the blanks and empty texts of a list
            words += (words.empty() ? "\"" : ", \"") + std::string(t.words[k]) + "\"";
        }
        out += words + (t.centred ? " centred at (" : " from (") + std::to_string(t.x) + "," + std::to_string(t.y) +
               "), colour " + std::to_string(t.colour);
        switch (t.show) {
        case TEXT_STEADY: break;
        case TEXT_BLINK: out += ", every other 4 rows"; break;
        case TEXT_TYPED:
            if (t.word_ms)
                out += ", one every " + std::to_string(t.word_ms) + " ms typed in at a character every " +
                       std::to_string(t.type_ms) + " ms";
            else
                out += ", typed in at a character every " + std::to_string(t.type_rows) + " rows";
            break;
        case TEXT_WORDS: out += ", a word every " + std::to_string(t.word_ms) + " ms"; break;
        }
        if (t.from != sc.first || t.to != scene_last(static_cast<int>(&sc - scenes)))
            out += ", at positions " + positions(t.from, t.to);
        out += t.when;
    }
    return out.empty() ? "none" : out;
}

static std::string asset_cell(const scene_def &sc)
{
    std::string out;
    for (const scene_asset &a : sc.assets) {
        if (a.kind == ASSET_NONE)
            break;
        if (!out.empty())
            out += ", ";
        std::string f = a.file;
        out += "`" + f.substr(f.rfind('/') + 1) + "`";
        if (a.kind == ASSET_STARS)
            out += " (star layer)";
        if (sc.ms_per_segment)
            out += " (" + std::to_string(sc.ms_per_segment) + " ms a segment)";
    }
    return out.empty() ? "—" : out;
}

static std::string colour_cell(const scene_def &sc)
{
    std::string out;
    for (const scene_colour &c : sc.colours) {
        if (c.index == 0)
            break;
        char one[40];
        std::snprintf(one, sizeof one, "%s%d (%d,%d,%d)", out.empty() ? "" : ", ", c.index, c.r, c.g, c.b);
        out += one;
    }
    return out;
}

static std::string rules_cell(const scene_def &sc)
{
    const scene_rules &r = sc.rules;
    std::string out;
    auto add = [&](const char *name, const std::string &what) {
        out += (out.empty() ? "`" : ", `") + std::string(name) + "` " + what;
    };
    if (r.max_primitives)
        add("primitives", "at most " + std::to_string(r.max_primitives));
    if (r.max_points)
        add("points", "at most " + std::to_string(r.max_points));
    if (r.min_covered)
        add("coverage", "over " + std::to_string(r.min_covered) + " pixels");
    if (r.min_segments)
        add("segments", std::to_string(r.min_segments) + "-" + std::to_string(r.max_segments));
    if (r.min_inked)
        add("ink", "over " + std::to_string(r.min_inked) + " pixels");
    if (r.min_inked)
        add("text box", "its texts' boxes clear");
    if (r.min_star_distance)
        add("star distance", "delta E " + std::to_string(r.min_star_distance) + " or more");
    return out.empty() ? "—" : out;
}

std::string scene_table_markdown()
{
    std::string out =
        "| scene | positions | assets | framing | texts | palette set | palette the picture must leave "
        "free | asset rules |\n|---|---|---|---|---|---|---|---|\n";
    for (int s = 0; s < SCENE_COUNT; s++) {
        const scene_def &sc = scenes[s];
        out += "| " + std::to_string(s + 1) + " " + sc.name + " | " + positions(sc.first, scene_last(s)) + " | " +
               asset_cell(sc) + " | " + sc.framing + " | " + text_cell(sc) + " | " +
               (sc.frompic ? "the picture's colours, " : "") + colour_cell(sc) + " | " +
               (*sc.palette_note ? sc.palette_note : "—") + " | " + rules_cell(sc) + " |\n";
    }
    return out;
}

static std::string json_string(const char *s)
{
    std::string out = "\"";
    for (const char *p = s; *p; p++) {
        if (*p == '"' || *p == '\\')
            out += '\\';
        out += *p;
    }
    return out + "\"";
}

static const char *const show_names[] = {"steady", "blink", "typed", "words"};

// The colour the scene gives entry `index` as [r, g, b]; entry 0 is black.
static std::string colour_json(const scene_def &sc, int index)
{
    for (const scene_colour &c : sc.colours)
        if (c.index == index && index != 0)
            return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]";
    return "[0, 0, 0]";
}

std::string scene_table_json()
{
    // The music's timing comes along, so that scripts measuring the demo's
    // sound take it from here too.
    std::string out = "{\"end\": " + std::to_string(SCENE_END) + ", \"rate\": " + std::to_string(MZX_OUTRATE) +
                      ", \"ticks_per_second\": " + std::to_string(MUSIC_TICKRATE) +
                      ", \"tick\": " + std::to_string(mzx_ticklength(MUSIC_TICKRATE)) +
                      ", \"buffer\": " + std::to_string(MZX_BUFFER) +
                      ", \"rule_skale\": " + std::to_string(SCENE_RULE_SKALE) + ", \"scenes\": [\n";
    for (int s = 0; s < SCENE_COUNT; s++) {
        const scene_def &sc = scenes[s];
        out += "  {\"name\": " + json_string(sc.name) + ", \"first\": " + std::to_string(sc.first) +
               ", \"last\": " + std::to_string(scene_last(s)) + ", \"assets\": [";
        bool more = false;
        for (const scene_asset &a : sc.assets) {
            if (a.kind == ASSET_NONE)
                break;
            out += std::string(more ? ", " : "") + "{\"file\": " + json_string(a.file) + ", \"kind\": \"" +
                   (a.kind == ASSET_DRAWING ? "drawing"
                    : a.kind == ASSET_STARS ? "stars"
                                            : "picture") +
                   "\"}";
            more = true;
        }
        out += "], \"texts\": [";
        more = false;
        for (const scene_text &t : sc.texts) {
            if (!t.words[0])
                continue;
            const scene_box b = scene_text_box(t);
            out += std::string(more ? ", " : "") + "{\"words\": [";
            for (int k = 0; k < scene_text_words(t); k++)
                out += (k ? ", " : "") + json_string(t.words[k]);
            out += "], \"x\": " + std::to_string(t.x) + ", \"y\": " + std::to_string(t.y) +
                   ", \"centred\": " + (t.centred ? "true" : "false") + ", \"colour\": " + std::to_string(t.colour) +
                   ", \"rgb\": " + colour_json(sc, t.colour) + ", \"show\": \"" + show_names[t.show] +
                   "\", \"from\": " + std::to_string(t.from) + ", \"to\": " + std::to_string(t.to) + ", \"box\": [" +
                   std::to_string(b.x0) + ", " + std::to_string(b.y0) + ", " + std::to_string(b.x1) + ", " +
                   std::to_string(b.y1) + "]}";
            more = true;
        }
        const scene_rules &r = sc.rules;
        out += "], \"ms_per_segment\": " + std::to_string(sc.ms_per_segment) +
               ", \"rules\": {\"max_primitives\": " + std::to_string(r.max_primitives) +
               ", \"max_points\": " + std::to_string(r.max_points) +
               ", \"min_covered\": " + std::to_string(r.min_covered) +
               ", \"min_inked\": " + std::to_string(r.min_inked) +
               ", \"min_segments\": " + std::to_string(r.min_segments) +
               ", \"max_segments\": " + std::to_string(r.max_segments) +
               ", \"min_star_distance\": " + std::to_string(r.min_star_distance) + "}}" +
               (s + 1 < SCENE_COUNT ? ",\n" : "\n");
    }
    return out + "]}\n";
}
