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
#include <cstdio>
#include <cstring>
#include <iterator>

int32_t scene_start[SCENE_SLOTS];
int32_t draw_prev;
const cgm_pic *credit_pic;
char textbuf[200];

// clang-format off
const char *const greetings[GREETINGS_COUNT] = {
    " ", "glowmoths", "ylp", "mirthun", "quarkfrogs", "tzb", "vortal", "gribb", "oxlip",
    "",  "",          "",    "",        "",           "",    "",       "",      "",      "",
    ""};
// clang-format on

drawing_rec *stomper, *afrogirl;
cgm_pic *stompi, *slappy, *ankels, *fiske1, *fiske2, *strutter, *strutterblk, *bottles;

const char *timeline_errorstr;
static char timeline_errbuf[256];

// Keeps the first failure only: later ones are usually the same cause.
static void note_failure(const char *file, const char *reason)
{
    if (timeline_errorstr)
        return;
    std::snprintf(timeline_errbuf, sizeof timeline_errbuf, "%s: %s", file, reason && *reason ? reason : "not loaded");
    timeline_errorstr = timeline_errbuf;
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
    timeline_errorstr = nullptr;
    stomper = load_drawing("data/stomper.txt");
    afrogirl = load_drawing("data/afrogirl.txt");
    stompi = load_picture("data/stompi.cgm");
    slappy = load_picture("data/slappy.cgm");
    ankels = load_picture("data/ankels.cgm");
    fiske1 = load_picture("data/fiske1.cgm");
    fiske2 = load_picture("data/fiske2.cgm");
    strutter = load_picture("data/strutter.cgm");
    strutterblk = load_picture("data/strutterblk.cgm");
    bottles = load_picture("data/bottles.cgm");
    staraz_init();
    if (star_errorfile)
        note_failure(star_errorfile, star_errorstr);
    // Without its pictures the demo stops before it draws a text, so a
    // warning about the font would only hide the real error.
    if (!timeline_errorstr)
        writeri_init("data/fontti.raw");
    rings_init();
    mosaic_init(32);
    std::memset(vscr, 127, VSCR_SIZE);
    draw_prev = 0;
    std::fill(std::begin(scene_start), std::end(scene_start), -1);
    credit_pic = nullptr;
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
    if (pic)
        cgm_render(pic, vscr, xform_default);
}

// True on the slot's first frame: the slot then takes frame_ms.
static bool first_frame(int slot)
{
    if (scene_start[slot] != -1)
        return false;
    scene_start[slot] = frame_ms;
    return true;
}

static void opening(int32_t pos, int32_t e, bool setup)
{
    if (setup) {
        if (ankels)
            pal_frompic(ankels, 255, 255, 255, 100);
        pal_set(127, 255, 150, 150);
        pal_set(255, 255, 200, 200);
        pal_set(128, 100, 90, 90);
        pal_set(126, 255, 255, 255);
    }
    fill(127);
    place(ankels, 0, 80, 1000 - e / 18);
    if (pos >= 100 && pos <= 131)
        writeri(vscr, 160, 80, "lumbox crew", 1, frame_ms, 126);
    if (pos >= 132)
        writeri(vscr, 160, 120, "on the floor", 1, frame_ms, 126);
}

static void title_rings(int32_t row, bool setup)
{
    if (setup) {
        pal_set(3, 0, 0, 0);
        pal_set(1, 255, 180, 180);
        pal_set(129, 128, 90, 90);
        pal_set(2, 255, 60, 200);
        pal_set(130, 128, 30, 100);
    }
    fill(1);
    // Forwards and backwards in turn, every 16 rows.
    int32_t t = (row / 16) % 2 ? 2 * frame_ms : 2 * (500000 - frame_ms);
    rings(vscr, t, 18, 1, 2);
    writeri(vscr, 160, 100, "zoot ramble", 1, frame_ms, 3);
}

static void drawing_scene(int32_t row, int32_t e, bool setup)
{
    if (setup) {
        pal_set(1, 110, 200, 150);
        pal_set(2, 30, 64, 50);
        pal_set(129, 200, 255, 220);
        pal_set(130, 130, 170, 120);
        pal_set(126, 255, 255, 255);
        fill(1);
        draw_prev = 0;
    }
    // vscr is not cleared: the drawing builds up, one segment every 5 ms.
    drawing(vscr, afrogirl, draw_prev, e / 5, 2);
    std::memcpy(vscr2, vscr, VSCR_SIZE);
    if ((row / 4) % 2)
        writeri(vscr2, 160, 100, "foxy lady!", 1, frame_ms, 126);
    draw_prev = e / 5;
    vscr_show = vscr2;
}

static void scroller(int32_t pos, int32_t row, bool setup)
{
    if (setup) {
        pal_set(3, 0, 0, 0);
        pal_set(1, 255, 255, 255);
        pal_set(129, 128, 128, 128);
        pal_set(2, 120, 120, 255);
        pal_set(130, 60, 60, 125);
    }
    fill(1);
    rings(vscr, frame_ms, 28, 1, 2);
    kaleido(vscr, VSCR_W, VSCR_H);
    // One character every 8 rows across the scene's two patterns.
    std::strcpy(textbuf, "qo'05 mamas");
    int32_t n = pos < 800 ? row / 8 : (row + 64) / 8;
    textbuf[std::clamp(n, 0, 20)] = '\0';
    writeri(vscr, 160, 170, textbuf, 1, frame_ms, 3);
}

static void fish_stars(bool setup)
{
    if (setup) {
        if (fiske1)
            pal_frompic(fiske1, 0, 0, 0, 100);
        pal_set(127, 255, 255, 255);
    }
    fill(127);
    staraz(vscr, frame_ms / 2);
    // Three fish 80 pixels apart, a pixel right every 40 ms, wrapping at +-200.
    for (int32_t k = 0; k < 3; k++)
        place(fiske1, 4 * ((frame_ms / 40 + 160 * k) % 400 - 200), -320 + 320 * k, 40);
}

static void greetings_scene(int32_t row, int32_t e, bool setup)
{
    if (setup) {
        pal_set(1, 255, 160, 160);
        pal_set(2, 100, 0, 0);
        pal_set(129, 255, 200, 200);
        pal_set(130, 200, 100, 100);
        pal_set(126, 255, 255, 255);
        fill(1);
        draw_prev = 0;
    }
    drawing(vscr, stomper, draw_prev, e / 9, 2);
    std::memcpy(vscr2, vscr, VSCR_SIZE);
    if ((row / 4) % 2)
        writeri(vscr2, 170, 160, "greetz", 0, frame_ms, 126);
    // Each name stays 3600 ms and is typed in at a character every 300 ms;
    // past the end of the list the text is empty.
    int32_t index = e / 3600;
    std::strcpy(textbuf, index >= 0 && index < GREETINGS_COUNT ? greetings[index] : "");
    draw_prev = e / 9;
    textbuf[std::clamp((e % 3600) / 300, 0, 20)] = '\0';
    writeri(vscr2, 5, 5, textbuf, 0, frame_ms, 126);
    vscr_show = vscr2;
}

static void dancer(int32_t pos, int32_t row, int32_t e, bool setup)
{
    if (setup) {
        // Pose B is drawn with pose A's colours.
        if (strutter)
            pal_frompic(strutter, 0, 0, 0, 100);
        pal_set(127, 255, 255, 255);
    }
    fill(127);
    staraz(vscr, (row / 32) % 2 ? frame_ms : 1000000 - frame_ms);
    if (pos >= 1600 && pos <= 1615)
        writeri(vscr, 5, 84, "d15c0!", 0, frame_ms, 0);
    // A swing about the centre that dies away, starting 250 pixels below it.
    double swing = 0.005 * e;
    auto y = static_cast<int32_t>(100000.0 / (swing * swing + 100.0) * std::cos(0.001 * e));
    place((row / 4) % 2 ? strutter : strutterblk, 320, y, 120);
}

static void fish_rings(int32_t row, bool setup)
{
    if (setup) {
        if (fiske2)
            pal_frompic(fiske2, 0, 0, 0, 100);
        pal_set(3, 0, 0, 0);
        pal_set(1, 180, 255, 180);
        pal_set(2, 150, 255, 20);
    }
    fill(1);
    rings(vscr, 1000000 - frame_ms, 23, 2, 2);
    for (int32_t k = 0; k < 3; k++)
        place(fiske2, 4 * ((frame_ms / 20 + 160 * k) % 400 - 200), -240 + 240 * k, 40);
    if (row <= 31) {
        pal_set(2, 150, 255, 20);
    } else {
        pal_set(2, 120, 210, 20);
        mosaic(vscr, vscr2);
        vscr_show = vscr2;
    }
}

static void credits(int32_t pos, bool setup)
{
    if (setup) {
        pal_set(255, 128, 90, 0);
        pal_set(127, 255, 180, 0);
        if (stompi)
            pal_frompic(stompi, 0, 0, 0, 100);
        credit_pic = stompi;
    }
    fill(127);
    // The second half: slappy and the second word list.
    if (pos >= 2200 && first_frame(SLOT_CREDITS2)) {
        if (slappy)
            pal_frompic(slappy, 0, 0, 0, 100);
        credit_pic = slappy;
    }
    // Pulses with frame_ms, not with the scene's time.
    auto s = static_cast<int32_t>(std::sin(frame_ms * 0.006666666666666667) * 30.0 + 100.0);
    place(credit_pic, -240, 0, s);
    int32_t beat = frame_ms / 200;
    static const char *const first_words[3] = {"dobb", "code", "grafix"};
    static const char *const second_words[2] = {"jux", "funk"};
    std::strcpy(textbuf, scene_start[SLOT_CREDITS2] == -1 ? first_words[beat % 3] : second_words[beat % 2]);
    writeri(vscr, 240, 100, textbuf, 1, frame_ms, 0);
}

static void closing(int32_t pos, int32_t e, bool setup)
{
    if (setup)
        pal_set(127, 255, 220, 80);
    // Colours 1-99 fade from the background colour to bottles' own over 5 s.
    int32_t f = static_cast<int32_t>(std::min<int64_t>(255, 255 * static_cast<int64_t>(e) / 5000));
    if (bottles) {
        for (int k = 1; k <= 99; k++) {
            uint32_t c = bottles->colors[k];
            int32_t R = (c >> 16) & 0xFF, G = (c >> 8) & 0xFF, B = c & 0xFF;
            pal_set(k, (255 * (255 - f) + f * R) >> 8, (220 * (255 - f) + f * G) >> 8, (80 * (255 - f) + f * B) >> 8);
        }
    }
    fill(127);
    place(bottles, -40, -120, e / 78 + 10);
    if (pos >= TIMELINE_END)
        quit_flag = 1;
}

int timeline_scene(int32_t pos)
{
    if (pos < 0)
        return -1;
    int s = TIMELINE_SCENES - 1;
    while (pos < scene_first[s])
        s--;
    return s;
}

void timeline_frame()
{
    const int32_t pos = mzx_position();
    const int32_t row = pos % 100;
    // The scene's slot and whether this is its first frame; e counts from it.
    // Slots follow the scenes in order, with the credits' second half before
    // the closing scene's; a position below 0 plays the opening.
    const int scene = std::max(timeline_scene(pos), 0);
    const int slot = scene == TIMELINE_SCENES - 1 ? SLOT_CLOSING : scene;
    const bool setup = first_frame(slot);
    const int32_t e = frame_ms - scene_start[slot];
    switch (slot) {
    case SLOT_OPENING: opening(pos, e, setup); break;
    case SLOT_TITLE: title_rings(row, setup); break;
    case SLOT_DRAWING: drawing_scene(row, e, setup); break;
    case SLOT_SCROLLER: scroller(pos, row, setup); break;
    case SLOT_FISHSTARS: fish_stars(setup); break;
    case SLOT_GREETINGS: greetings_scene(row, e, setup); break;
    case SLOT_DANCER: dancer(pos, row, e, setup); break;
    case SLOT_FISHRINGS: fish_rings(row, setup); break;
    case SLOT_CREDITS: credits(pos, setup); break;
    default: closing(pos, e, setup); break;
    }
}
