// The scene table printed as Markdown for the content makers' page and as
// JSON for the checks written in other languages.
#include "scene_print.h"

#include "demo/music_start.h"
#include "demo/scenes.h"
#include "music/mzx.h"
#include "scene_rules.h"

#include <cstdio>
#include <cstring>

// Walks the scene table and builds one string from it, either a Markdown table with a row for each
// scene or a single JSON object. The Markdown rows are put together from the cell functions, which
// turn a scene's lists into phrases and leave out blank words and rules that are zero. The JSON
// keeps the raw values, zeros and blanks included, for scripts to read. Both take a scene's last
// position from scene_last.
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
            // strspn counts the leading blanks, so the two lengths are equal when the word is
            // empty or nothing but blanks.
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
            // With word_ms set, a typed text is timed in milliseconds, by word and by character;
            // without it, type_rows gives the speed and type_ms is not printed.
            if (t.word_ms)
                out += ", one every " + std::to_string(t.word_ms) + " ms typed in at a character every " +
                       std::to_string(t.type_ms) + " ms";
            else
                out += ", typed in at a character every " + std::to_string(t.type_rows) + " rows";
            break;
        case TEXT_WORDS: out += ", a word every " + std::to_string(t.word_ms) + " ms"; break;
        }
        // Positions are named when the text does not last the whole scene: in a scene of 100-200,
        // a text of 100-150 adds ", at positions 100-150". The index comes from subtracting
        // pointers, so `sc` must be an element of `scenes`, not a copy.
        if (t.from != sc.first || t.to != scene_last(static_cast<int>(&sc - scenes)))
            out += ", at positions " + positions(t.from, t.to);
        // Joined on without a separator, so `when` must bring its own.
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
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name;
        // "a/b.svg" gives "b.svg".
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

// A limit of 0 means that the scene lacks the rule, and nothing is printed for it. min_segments
// decides for its pair: 10 and 40 print as 10-40, but with a minimum of 0 the maximum is not shown
// either.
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
        // Scenes are numbered from 1 for readers, though the table counts from 0. The strings go
        // in unescaped, so a '|' in one would start a new cell. palette_note is dereferenced
        // untested and must point to a string, empty for no note.
        out += "| " + std::to_string(s + 1) + " " + sc.name + " | " + positions(sc.first, scene_last(s)) + " | " +
               asset_cell(sc) + " | " + sc.framing + " | " + text_cell(sc) + " | " +
               (sc.frompic ? "the picture's colours, " : "") + colour_cell(sc) + " | " +
               (*sc.palette_note ? sc.palette_note : "—") + " | " + rules_cell(sc) + " |\n";
    }
    return out;
}

// Escapes what would end the string early or start an escape: a"b becomes a\"b. Other bytes are
// copied as they stand, so `s` must hold no control characters, which JSON does not allow bare.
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

// Indexed by a text's `show`, so the order must follow the TEXT_ values.
static const char *const show_names[] = {"steady", "blink", "typed", "words"};

// The colour the scene gives entry `index` as [r, g, b]; entry 0 is black.
static std::string colour_json(const scene_def &sc, int index)
{
    // Index 0 also marks the end of a scene's colours, so a text of colour 0 must not match such
    // an entry. An index that the scene does not set comes out black as well.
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
        // Tells whether a comma is due. The texts loop below can skip entries, so its position in
        // the list would not tell; the flag is reset before it.
        bool more = false;
        for (const scene_asset &a : sc.assets) {
            if (a.kind == ASSET_NONE)
                break;
            // Kinds other than drawing and stars are written as "picture", so a new kind needs a
            // branch of its own here.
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
            // Blank words stay in, unlike in the Markdown cell, so a script sees each word at its
            // true place in the list.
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
        // Rules at 0 are written too, so each scene has the same keys. The last scene gets no
        // comma after it, which JSON would not allow.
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
