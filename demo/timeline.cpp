// The scene timeline: ten scenes chosen by the music position, each with a
// one-time set-up on its first frame and a drawing step on every frame.
#include "demo/timeline.h"

#include "demo/palette.h"
#include "demo/piccolors.h"
#include "common/screen.h"
#include "effects/mosaic.h"
#include "effects/rings.h"
#include "effects/staraz.h"
#include "effects/writeri.h"
#include "music/mzx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

int32_t scene_start[SCENE_SLOTS];
int32_t draw_prev;
const cgm_pic *credit_pic;
char textbuf[200];

int timeline_shown_count;
const cgm_pic *timeline_placed;
timeline_text_shown timeline_shown[SCENE_MAX_TEXTS];

const char *timeline_errorfile;
const char *timeline_errorstr;

// The first failure ends the loading: the demo cannot run without the asset,
// and no later load writes over the reason that timeline_errorstr points at.
static void note_failure(const char *file, const char *reason)
{
    timeline_errorfile = file;
    timeline_errorstr = reason && *reason ? reason : "not loaded";
}

static cgm_pic *load_picture(const char *file)
{
    cgm_pic *pic = cgm_load(file);
    if (!pic)
        note_failure(file, cgm_errorstr);
    return pic;
}

static drawing_rec *load_drawing(const char *file)
{
    drawing_rec *rec = drawing_load(file);
    if (!rec)
        note_failure(file, drawing_errorstr);
    return rec;
}

void timeline_init()
{
    timeline_errorfile = timeline_errorstr = nullptr;
    // In the table's loading order, which decides the failure reported; an
    // asset the order leaves out is loaded all the same.
    int8_t last = 0;
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets)
            last = std::max(last, a.load);
    for (int8_t order = 0; order <= last; order++)
        for (const scene_def &sc : scenes)
            for (const scene_asset &a : sc.assets) {
                if (timeline_errorstr || (a.load != order && !(order == 0 && a.load < 0)))
                    continue;
                if (a.kind == ASSET_DRAWING)
                    *a.drawing = load_drawing(a.file);
                else if (a.kind == ASSET_PICTURE)
                    *a.pic = load_picture(a.file);
            }
    if (!timeline_errorstr) {
        staraz_init(SCENE_STAR_FILES[0], SCENE_STAR_FILES[1]);
        if (star_errorfile)
            note_failure(star_errorfile, star_errorstr);
    }
    // Without its pictures the demo stops before it draws a text, so a
    // warning about the font would only hide the real error.
    if (!timeline_errorstr)
        writeri_init(SCENE_FONT_FILE);
    rings_init();
    mosaic_init(32);
    std::memset(vscr, 127, VSCR_SIZE);
    draw_prev = 0;
    std::fill(std::begin(scene_start), std::end(scene_start), -1);
    credit_pic = nullptr;
}

// Sets palette entries from a list of the table, up to its end (entry 0).
static void set_colours(const scene_colour *list, int n)
{
    for (int k = 0; k < n && list[k].index != 0; k++)
        pal_set(list[k].index, list[k].r, list[k].g, list[k].b);
}

static void fill(uint8_t index)
{
    std::memset(vscr, index, VSCR_SIZE);
}

// Places a picture by px, py (quarter pixels from the centre) and its half
// side skale, and draws it into vscr. A picture that did not load (only
// possible when the start-up went on regardless) is left out.
static void place(const cgm_pic *pic, int32_t x, int32_t y, int32_t s)
{
    px = x;
    py = y;
    skale = s;
    timeline_placed = pic;
    if (pic)
        cgm_render(pic, vscr, xform_default);
}

// What a scene's drawing function is handed: its row of the table and its
// index, the music position and its row, ms since the scene's first frame,
// and whether this is that frame.
struct scene_frame {
    const scene_def &sc;
    int index;
    int32_t pos, row, e;
    bool setup;
};

// True on the slot's first frame: the slot then takes frame_ms.
static bool first_frame(int slot)
{
    if (scene_start[slot] != -1)
        return false;
    scene_start[slot] = frame_ms;
    return true;
}

// The scene's palette at its set-up: its first picture's colours, if it takes
// them, then the entries it sets itself.
static void setup_palette(const scene_def &sc)
{
    if (sc.frompic && sc.assets[0].pic && *sc.assets[0].pic)
        pal_frompic(*sc.assets[0].pic, sc.blend_r, sc.blend_g, sc.blend_b, PAL_PICTURE_COLOURS);
    set_colours(sc.colours, SCENE_MAX_COLOURS);
}

// Writes text `k` of scene `s` as the table places it, showing `written`,
// and notes it as shown.
static void write_text(uint8_t *buf, const scene_frame &f, int k, const char *written)
{
    const scene_text &t = f.sc.texts[k];
    writeri(buf, t.x, t.y, written, t.centred, frame_ms, t.colour);
    if (timeline_shown_count < SCENE_MAX_TEXTS)
        timeline_shown[timeline_shown_count++] = {f.index, k, written};
}

// True when a text of the table is written at pos.
static bool text_due(const scene_text &t, int32_t pos)
{
    return pos >= t.from && pos <= t.to;
}

// A blinking text is written in every other group of four rows.
static bool blink_on(int32_t row)
{
    return (row / 4) % 2;
}

static void opening(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    if (f.setup)
        setup_palette(sc);
    fill(sc.background);
    place(ankels, sc.px, sc.py, sc.skale - f.e / sc.ms_per_step);
    for (int k = 0; k < 2; k++)
        if (text_due(sc.texts[k], f.pos))
            write_text(vscr, f, k, sc.texts[k].words[0]);
}

static void title_rings(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    if (f.setup)
        setup_palette(sc);
    fill(sc.background);
    // Forwards and backwards in turn, every 16 rows.
    int32_t t = (f.row / 16) % 2 ? 2 * frame_ms : 2 * (500000 - frame_ms);
    rings(vscr, t, 18, 1, 2);
    write_text(vscr, f, 0, sc.texts[0].words[0]);
}

static void drawing_scene(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    if (f.setup) {
        setup_palette(sc);
        fill(sc.background);
        draw_prev = 0;
    }
    // vscr is not cleared: the drawing builds up at the scene's pace.
    drawing(vscr, afrogirl, draw_prev, f.e / sc.ms_per_segment, 2);
    std::memcpy(vscr2, vscr, VSCR_SIZE);
    if (blink_on(f.row))
        write_text(vscr2, f, 0, sc.texts[0].words[0]);
    draw_prev = f.e / sc.ms_per_segment;
    vscr_show = vscr2;
}

static void scroller(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    const scene_text &t = sc.texts[0];
    if (f.setup)
        setup_palette(sc);
    fill(sc.background);
    rings(vscr, frame_ms, 28, 1, 2);
    kaleido(vscr, VSCR_W, VSCR_H);
    // Typed in across the scene's two patterns of 64 rows.
    std::strcpy(textbuf, t.words[0]);
    int32_t n = f.pos < sc.first + 100 ? f.row / t.type_rows : (f.row + 64) / t.type_rows;
    textbuf[std::clamp(n, 0, 20)] = '\0';
    write_text(vscr, f, 0, textbuf);
}

// `copies` pictures down the screen, `spacing` apart, each a pixel right every
// ms_per_step ms, `apart` quarter pixels from the next, wrapping at +-200.
static void fish(const scene_def &sc, const cgm_pic *pic)
{
    for (int32_t k = 0; k < sc.copies; k++)
        place(pic, 4 * ((frame_ms / sc.ms_per_step + 160 * k) % 400 - 200), sc.py + sc.spacing * k, sc.skale);
}

static void fish_stars(const scene_frame &f)
{
    if (f.setup)
        setup_palette(f.sc);
    fill(f.sc.background);
    staraz(vscr, frame_ms / 2);
    fish(f.sc, fiske1);
}

static void greetings_scene(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    const scene_text &names = sc.texts[1];
    if (f.setup) {
        setup_palette(sc);
        fill(sc.background);
        draw_prev = 0;
    }
    drawing(vscr, stomper, draw_prev, f.e / sc.ms_per_segment, 2);
    std::memcpy(vscr2, vscr, VSCR_SIZE);
    if (blink_on(f.row))
        write_text(vscr2, f, 0, sc.texts[0].words[0]);
    // Each name stays word_ms and is typed in at a character every type_ms;
    // past the end of the list the text is empty.
    int32_t index = f.e / names.word_ms;
    std::strcpy(textbuf, index >= 0 && index < SCENE_MAX_WORDS ? greetings[index] : "");
    draw_prev = f.e / sc.ms_per_segment;
    textbuf[std::clamp((f.e % names.word_ms) / names.type_ms, 0, 20)] = '\0';
    write_text(vscr2, f, 1, textbuf);
    vscr_show = vscr2;
}

static void dancer(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    // Pose B is drawn with pose A's colours.
    if (f.setup)
        setup_palette(sc);
    fill(sc.background);
    staraz(vscr, (f.row / 32) % 2 ? frame_ms : 1000000 - frame_ms);
    if (text_due(sc.texts[0], f.pos))
        write_text(vscr, f, 0, sc.texts[0].words[0]);
    // A swing about the centre that dies away, starting 250 pixels below it.
    double swing = 0.005 * f.e;
    auto y = static_cast<int32_t>(100000.0 / (swing * swing + 100.0) * std::cos(0.001 * f.e));
    place((f.row / 4) % 2 ? strutter : strutterblk, sc.px, y, sc.skale);
}

static void fish_rings(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    if (f.setup)
        setup_palette(sc);
    fill(sc.background);
    rings(vscr, 1000000 - frame_ms, 23, 2, 2);
    fish(sc, fiske2);
    // From f.row 32 the mosaic, its rings a darker colour.
    if (f.row <= 31) {
        set_colours(&sc.later[0], 1);
    } else {
        set_colours(&sc.later[1], 1);
        mosaic(vscr, vscr2);
        vscr_show = vscr2;
    }
}

static void credits(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    if (f.setup) {
        setup_palette(sc);
        credit_pic = stompi;
    }
    fill(sc.background);
    // The second half: slappy and the second word list.
    const int second_half = timeline_slot(f.index, true);
    if (f.pos >= sc.second_half && first_frame(second_half)) {
        if (slappy)
            pal_frompic(slappy, sc.blend_r, sc.blend_g, sc.blend_b, PAL_PICTURE_COLOURS);
        credit_pic = slappy;
    }
    // Pulses with frame_ms, not with the scene's time.
    auto s = static_cast<int32_t>(std::sin(frame_ms * 0.006666666666666667) * 30.0 + sc.skale);
    place(credit_pic, sc.px, sc.py, s);
    const int k = scene_start[second_half] == -1 ? 0 : 1;
    const scene_text &t = sc.texts[k];
    int32_t beat = frame_ms / t.word_ms;
    std::strcpy(textbuf, t.words[beat % scene_text_words(t)]);
    write_text(vscr, f, k, textbuf);
}

void timeline_fade(const cgm_pic *pic, const scene_colour &back, int32_t ms,
                   void (*set)(int index, int r, int g, int b))
{
    int32_t mix = static_cast<int32_t>(std::min<int64_t>(255, 255 * static_cast<int64_t>(ms) / TIMELINE_FADE_MS));
    for (int k = 1; k <= 99; k++) {
        uint32_t c = pic->colors[k];
        int32_t R = (c >> 16) & 0xFF, G = (c >> 8) & 0xFF, B = c & 0xFF;
        set(k, (back.r * (255 - mix) + mix * R) >> 8, (back.g * (255 - mix) + mix * G) >> 8,
            (back.b * (255 - mix) + mix * B) >> 8);
    }
}

static void closing(const scene_frame &f)
{
    const scene_def &sc = f.sc;
    const scene_colour &back = sc.colours[0];
    if (f.setup)
        setup_palette(sc);
    if (bottles)
        timeline_fade(bottles, back, f.e, pal_set);
    fill(sc.background);
    place(bottles, sc.px, sc.py, f.e / sc.ms_per_step + sc.skale);
    if (f.pos >= SCENE_END)
        quit_flag = 1;
}

// Each scene's drawing function, in the table's order.
static void (*const scene_draw[])(const scene_frame &) = {
    opening, title_rings, drawing_scene, scroller, fish_stars, greetings_scene, dancer, fish_rings, credits, closing,
};
static_assert(std::size(scene_draw) == SCENE_COUNT, "one drawing function a row of the scene table");

int timeline_scene(int32_t pos)
{
    if (pos < 0)
        return -1;
    int s = SCENE_COUNT - 1;
    while (pos < scenes[s].first)
        s--;
    return s;
}

int timeline_slot(int s, bool second_half)
{
    int slot = s + second_half;
    for (int k = 0; k < s; k++)
        slot += scenes[k].second_half != 0;
    return slot;
}

void timeline_frame()
{
    const int32_t pos = mzx_position();
    const int32_t row = pos % 100;
    // The scene's slot and whether this is its first frame; e counts from it.
    // A position below 0 plays the opening.
    const int scene = std::max(timeline_scene(pos), 0);
    const int slot = timeline_slot(scene, false);
    const bool setup = first_frame(slot);
    const int32_t e = frame_ms - scene_start[slot];
    timeline_shown_count = 0;
    timeline_placed = nullptr;
    scene_draw[scene]({scenes[scene], scene, pos, row, e, setup});
}
