// The scene timeline, frame by frame: the music position is published
// directly and frame_ms set by hand, then one timeline_frame runs and the
// texts, palette entries, placement, shown buffer and end flag are checked.
#include "demo/palette.h"
#include "demo/timeline.h"
#include "common/screen.h"
#include "effects/mosaic.h"
#include "effects/rings.h"
#include "effects/staraz.h"
#include "effects/writeri.h"
#include "music/mzx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TimelineTest : public ::testing::Test {
protected:
    static inline std::filesystem::path old_dir;
    static inline cgm_pic *stars[2];
    // The credits scene's start slot and its second half's.
    static inline const int credits_slot = timeline_slot(scene_by_name("credits"), false);
    static inline const int credits2_slot = timeline_slot(scene_by_name("credits"), true);

    // The demo loads data/ relative to the working directory. The assets are
    // loaded once: the demo never frees them, so a second load would leak.
    static void SetUpTestSuite()
    {
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(ZOOT_SOURCE_DIR);
        timeline_init();
        stars[0] = star_pic1;
        stars[1] = star_pic2;
    }
    static void TearDownTestSuite() { std::filesystem::current_path(old_dir); }

    // The state timeline_init leaves, restored for every test; the effects'
    // tables are rebuilt because other tests in this binary change them.
    void SetUp() override
    {
        ASSERT_EQ(timeline_errorstr, nullptr) << timeline_errorstr;
        star_pic1 = stars[0];
        star_pic2 = stars[1];
        writeri_init(SCENE_FONT_FILE);
        rings_init();
        mosaic_init(32);
        std::memset(pal16, 0, sizeof pal16);
        std::memset(vscr, 127, VSCR_SIZE);
        std::memset(vscr2, 0, VSCR_SIZE);
        std::fill(std::begin(scene_start), std::end(scene_start), -1);
        draw_prev = 0;
        credit_pic = nullptr;
    }
    void TearDown() override { mzx_setposition(0); }

    // One frame of the main loop at music position pos and time ms.
    static void frame(int32_t pos, int32_t ms)
    {
        mzx_setposition(pos);
        quit_flag = 0;
        vscr_show = vscr;
        frame_ms = ms;
        timeline_frame();
    }

    // The pixel value of a colour on the tests' 5-6-5 frame surface.
    static uint16_t rgb(int r, int g, int b)
    {
        return rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    }
};

// Share of a text's body pixels that show its colour in buf: the text is
// written the same way into a scratch buffer to find where its body lies.
double text_shown(const uint8_t *buf, int x, int y, const char *text, int centre, int ms, int colour)
{
    std::vector<uint8_t> scratch(VSCR_SIZE, 0x40);
    writeri(scratch.data(), x, y, text, centre, ms, colour);
    int body = 0, shown = 0;
    for (int i = 0; i < VSCR_SIZE; i++) {
        if (scratch[i] == colour) {
            body++;
            shown += buf[i] == colour;
        }
    }
    return body ? static_cast<double>(shown) / body : -1.0;
}

struct TextCase {
    const char *what;
    int32_t pos;
    const char *text;
    int x, y, centre, colour;
    bool on_vscr2;
    bool shown;
};

// Each case is the first frame of its scene at pos; the texts are drawn
// last, so a shown text shows whole, and nothing else uses its colour.
TEST_F(TimelineTest, TextsShowInTheirWindows)
{
    const TextCase cases[] = {
        {"opening, pos 99", 99, "lumbox crew", 160, 80, 1, 126, false, false},
        {"opening, pos 99", 99, "on the floor", 160, 120, 1, 126, false, false},
        {"opening, pos 100", 100, "lumbox crew", 160, 80, 1, 126, false, true},
        {"opening, pos 100", 100, "on the floor", 160, 120, 1, 126, false, false},
        {"opening, pos 131", 131, "lumbox crew", 160, 80, 1, 126, false, true},
        {"opening, pos 131", 131, "on the floor", 160, 120, 1, 126, false, false},
        {"opening, pos 132", 132, "lumbox crew", 160, 80, 1, 126, false, false},
        {"opening, pos 132", 132, "on the floor", 160, 120, 1, 126, false, true},
        {"title rings", 217, "zoot ramble", 160, 100, 1, 3, false, true},
        {"drawing, row 3", 403, "foxy lady!", 160, 100, 1, 126, true, false},
        {"drawing, row 4", 404, "foxy lady!", 160, 100, 1, 126, true, true},
        {"scroller, row 63 of the first pattern: 7 characters", 763, "qo'05 m", 160, 170, 1, 3, false, true},
        {"scroller, pos 800: 8 characters", 800, "qo'05 ma", 160, 170, 1, 3, false, true},
        {"scroller, row 24 of the second pattern: all", 824, "qo'05 mamas", 160, 170, 1, 3, false, true},
        {"greetings, row 3", 1103, "greetz", 170, 160, 0, 126, true, false},
        {"greetings, row 4", 1104, "greetz", 170, 160, 0, 126, true, true},
    };
    const int ms = 5000;
    for (const auto &c : cases) {
        SetUp();
        frame(c.pos, ms);
        const uint8_t *buf = c.on_vscr2 ? vscr2 : vscr;
        double share = text_shown(buf, c.x, c.y, c.text, c.centre, ms, c.colour);
        if (c.shown)
            EXPECT_EQ(share, 1.0) << c.what << ": \"" << c.text << "\" should show";
        else
            EXPECT_EQ(share, 0.0) << c.what << ": \"" << c.text << "\" should not show";
    }
}

// The scroller types "qo'05 mamas" one character per 8 rows over two patterns.
TEST_F(TimelineTest, ScrollerTypesOneCharacterEveryEightRows)
{
    const struct {
        int32_t pos;
        const char *text;
    } cases[] = {{700, ""},          {708, "q"},           {763, "qo'05 m"},    {800, "qo'05 ma"},
                 {808, "qo'05 mam"}, {824, "qo'05 mamas"}, {863, "qo'05 mamas"}};
    for (const auto &c : cases) {
        frame(c.pos, 1000);
        EXPECT_STREQ(textbuf, c.text) << "pos " << c.pos;
    }
}

// Greetings: a name every 3600 ms from the scene's start, typed in at one
// character per 300 ms; past the list's end the text is empty.
TEST_F(TimelineTest, GreetingsFollowTheSceneTime)
{
    const int32_t start = 40000;
    frame(1100, start);
    const struct {
        int32_t e;
        const char *text;
    } cases[] = {
        {0, ""},
        {3599, " "}, // the whole first name: one space
        {3600, ""},  // the second name, no character yet
        {3899, ""},
        {3900, "g"},
        {3600 + 9 * 300, "glowmoths"},
        {8 * 3600 + 3599, "oxlip"},
        {9 * 3600 + 3599, ""},
        {20 * 3600 + 3599, ""}, // no entry 20: an empty text
        {100 * 3600, ""},
    };
    for (const auto &c : cases) {
        frame(1100, start + c.e);
        EXPECT_STREQ(textbuf, c.text) << "e " << c.e;
        EXPECT_EQ(vscr_show, vscr2) << "e " << c.e;
        EXPECT_EQ(draw_prev, c.e / 9) << "e " << c.e;
        if (std::strlen(c.text) > 1) { // a lone space has no visible pixel
            EXPECT_EQ(text_shown(vscr2, 5, 5, c.text, 0, start + c.e, 126), 1.0) << "e " << c.e;
        }
    }
}

// "d15c0!" draws in colour 0, which nothing else in the dancer scene uses;
// the dancer is drawn after it and may cover part of it.
TEST_F(TimelineTest, DiscoCaptionOnlyFromPos1600To1615)
{
    const struct {
        int32_t pos;
        bool shown;
    } cases[] = {{1563, false}, {1600, true}, {1607, true}, {1615, true}, {1616, false}, {1700, false}};
    for (const auto &c : cases) {
        SetUp();
        frame(1500, 20000);
        frame(c.pos, 21000);
        double share = text_shown(vscr, 5, 84, "d15c0!", 0, 21000, 0);
        if (c.shown)
            EXPECT_GT(share, 0.5) << "pos " << c.pos;
        else
            EXPECT_EQ(std::count(vscr, vscr + VSCR_SIZE, 0), 0) << "pos " << c.pos;
    }
}

// Where each scene places its (last) picture: px, py in quarter pixels from
// the centre, skale the half side, from e or frame_ms as the scene says.
// Values worked out by hand from the scenes' formulas.
TEST_F(TimelineTest, PicturePlacement)
{
    const struct {
        const char *what;
        int32_t pos, start, ms;
        int32_t px, py, skale;
    } cases[] = {
        {"opening, e 0", 0, 500, 500, 0, 80, 1000},
        {"opening, e 899", 0, 500, 1399, 0, 80, 951},
        {"opening, e 900", 0, 500, 1400, 0, 80, 950},
        {"fish stars, third fish", 900, 10000, 10000, -120, 320, 40},
        {"dancer, e 0", 1500, 7000, 7000, 320, 1000, 120},
        {"dancer, e 1234", 1500, 7000, 8234, 320, 239, 120},
        {"dancer, e 3000 (-304.6 truncated)", 1500, 7000, 10000, 320, -304, 120},
        {"fish rings, third fish", 1800, 10000, 10000, -720, 240, 40},
        {"credits, pulse at 1234 ms", 2100, 100, 1234, -240, 0, 127},
        {"credits, pulse at 20000 ms", 2100, 100, 20000, -240, 0, 129},
        {"closing, e 0", 2300, 3000, 3000, -40, -120, 10},
        {"closing, e 779", 2300, 3000, 3779, -40, -120, 19},
        {"closing, e 780", 2300, 3000, 3780, -40, -120, 20},
    };
    for (const auto &c : cases) {
        SetUp();
        frame(c.pos, c.start);
        frame(c.pos, c.ms);
        EXPECT_EQ(px, c.px) << c.what;
        EXPECT_EQ(py, c.py) << c.what;
        EXPECT_EQ(skale, c.skale) << c.what;
    }
}

// Which buffer each scene presents.
TEST_F(TimelineTest, ShownBuffer)
{
    const struct {
        int32_t pos;
        bool vscr2_shown;
    } cases[] = {{0, false},    {200, false},  {400, true},  {700, false}, {900, false},  {1100, true},
                 {1500, false}, {1831, false}, {1832, true}, {1863, true}, {2100, false}, {2300, false}};
    for (const auto &c : cases) {
        frame(c.pos, 1000);
        EXPECT_EQ(vscr_show, c.vscr2_shown ? vscr2 : vscr) << "pos " << c.pos;
    }
}

// Every scene's palette, checked by what it does rather than entry by entry:
// - every colour a scene shows is one it set itself: the scene runs twice,
//   once over a palette of one leftover value and once over another, and
//   each index on screen must hold the same colour both times (entry 0,
//   black from the start, is the one deliberate exception: black texts);
// - the shade under a text (entry b + 128, which a text's shading pixels show
//   over colour b) lies toward the text's colour, so that shading sets the
//   letters off their background;
// - entries that later scenes rely on are left alone.
TEST_F(TimelineTest, SetUpPalettes)
{
    const struct {
        const char *what;
        std::vector<int32_t> positions; // frames, 100 ms apart, from the scene's first
        std::vector<int> under_text;    // colours the scene's texts are written over
        int text;                       // the texts' colour, -1 for none
        std::vector<int> untouched;
    } cases[] = {
        {"opening", {0, 100, 132}, {127}, 126, {0, 101, 229}},
        {"title rings", {200, 216}, {1, 2}, 3, {0, 4, 126, 127}},
        {"drawing", {400, 404}, {1, 2}, 126, {3, 127}},
        {"scroller", {700, 800}, {1, 2}, 3, {4, 126}},
        {"fish stars", {900, 950}, {}, -1, {0, 101, 126, 229}},
        {"greetings", {1100, 1104}, {1, 2}, 126, {3, 127}},
        {"dancer", {1500, 1600, 1604}, {}, 0, {0, 101, 229}},
        {"fish rings", {1800, 1831, 1832}, {}, -1, {0, 127}},
        {"credits", {2100, 2200}, {127}, 0, {0, 101, 126, 229}},
        {"closing", {2300, 2400}, {}, -1, {0, 100, 126, 129, 228}},
    };
    auto luma = [](uint16_t v) {
        uint32_t c = rgb565_to_rgba(v);
        return 0.2126 * (c & 255) + 0.7152 * (c >> 8 & 255) + 0.0722 * (c >> 16 & 255);
    };
    for (const auto &c : cases) {
        const uint16_t leftover[2] = {0x1234, 0x4321};
        uint16_t seen[2][256];
        bool shown[256] = {};
        for (int run = 0; run < 2; run++) {
            SetUp();
            std::fill(pal16 + 1, pal16 + 256, leftover[run]);
            int32_t ms = 1000;
            for (int32_t pos : c.positions) {
                frame(pos, ms);
                ms += 100;
                for (int i = 0; i < VSCR_SIZE; i++)
                    shown[vscr_show[i]] = true;
            }
            std::copy(pal16, pal16 + 256, seen[run]);
        }
        for (int i = 1; i < 256; i++) {
            if (shown[i]) {
                EXPECT_EQ(seen[0][i], seen[1][i]) << c.what << ": shows colour " << i << " without setting it";
            }
        }
        for (int b : c.under_text) {
            double text = luma(seen[0][c.text]), under = luma(seen[0][b]), shade = luma(seen[0][b + 128]);
            EXPECT_EQ(seen[0][b + 128], seen[1][b + 128]) << c.what << ": shade of " << b << " left unset";
            EXPECT_LT(std::abs(shade - text), std::abs(under - text))
                << c.what << ": the shade of " << b << " is not toward the text colour " << c.text;
        }
        SetUp();
        for (int i : c.untouched)
            pal16[i] = 0x1234;
        frame(c.positions[0], 1000);
        for (int i : c.untouched)
            EXPECT_EQ(pal16[i], 0x1234) << c.what << ": entry " << i << " must be left alone";
    }
}

// The picture colours of each picture scene: entries 1-100 and their shades
// blended toward the scene's colour, with the entries the scene sets after
// pal_frompic left out.
TEST_F(TimelineTest, PictureColours)
{
    const struct {
        const char *what;
        int32_t pos;
        const cgm_pic *pic;
        int blend; // 255 for white, 0 for black
        int first; // entries below first are overwritten by the scene
        int shade_first;
    } cases[] = {
        {"opening: ankels, shades toward white", 0, ankels, 255, 1, 129},
        {"fish stars: fiske1", 900, fiske1, 0, 1, 129},
        {"dancer: strutter (pose A) for both poses", 1500, strutter, 0, 1, 129},
        {"fish rings: fiske2 from entry 4", 1800, fiske2, 0, 4, 129},
        {"credits: stompi", 2100, stompi, 0, 1, 129},
    };
    for (const auto &c : cases) {
        SetUp();
        ASSERT_NE(c.pic, nullptr) << c.what;
        frame(c.pos, 1000);
        for (int k = c.first; k <= 100; k++) {
            uint32_t col = c.pic->colors[k];
            int R = (col >> 16) & 255, G = (col >> 8) & 255, B = col & 255;
            ASSERT_EQ(pal16[k], rgb(R, G, B)) << c.what << ": entry " << k;
            ASSERT_EQ(pal16[128 + k], rgb((c.blend + R) >> 1, (c.blend + G) >> 1, (c.blend + B) >> 1))
                << c.what << ": shade " << 128 + k;
        }
    }
}

// Fish rings: up to row 31 vscr shows with colour 2 = (150, 255, 20); from
// row 32 the mosaic of vscr in vscr2 shows, with colour 2 = (120, 210, 20).
TEST_F(TimelineTest, FishRingsTurnToMosaicAtRow32)
{
    frame(1800, 30000);
    frame(1831, 34000);
    EXPECT_EQ(vscr_show, vscr);
    EXPECT_EQ(pal16[2], rgb(150, 255, 20));
    frame(1832, 34100);
    EXPECT_EQ(vscr_show, vscr2);
    EXPECT_EQ(pal16[2], rgb(120, 210, 20));
    for (int i = 0; i < VSCR_SIZE; i++)
        ASSERT_EQ(vscr2[i], vscr[mosaic_map[i]]) << "pixel " << i << " is not the mosaic of vscr";
    frame(1900, 34200);
    EXPECT_EQ(pal16[2], rgb(150, 255, 20)) << "row 0 of the next pattern";
    EXPECT_EQ(vscr_show, vscr);
}

// Credits: stompi with "dobb"/"code"/"grafix" until pos 2200, then slappy
// with "jux"/"funk"; the second half has its own start slot. The word
// changes every 200 ms of frame_ms.
TEST_F(TimelineTest, CreditsSecondHalf)
{
    auto expect_colours = [&](const cgm_pic *pic, const char *what) {
        for (int k = 1; k <= 100; k++) {
            uint32_t col = pic->colors[k];
            int R = (col >> 16) & 255, G = (col >> 8) & 255, B = col & 255;
            ASSERT_EQ(pal16[k], rgb(R, G, B)) << what << ": entry " << k;
            ASSERT_EQ(pal16[128 + k], rgb(R >> 1, G >> 1, B >> 1)) << what << ": shade " << 128 + k;
        }
    };
    const struct {
        int32_t pos, ms;
        const char *word;
        const cgm_pic *pic;
        int32_t second_start;
    } steps[] = {
        {2100, 1000, "grafix", stompi, -1}, // 1000 / 200 = 5, 5 mod 3 = 2
        {2150, 1200, "dobb", stompi, -1},
        {2199, 1400, "code", stompi, -1},
        {2200, 1600, "jux", slappy, 1600}, // 8 mod 2 = 0
        {2250, 1800, "funk", slappy, 1600},
        {2150, 2000, "jux", slappy, 1600}, // the window entered again: still the second half
    };
    for (const auto &s : steps) {
        frame(s.pos, s.ms);
        EXPECT_STREQ(textbuf, s.word) << "pos " << s.pos << ", " << s.ms << " ms";
        EXPECT_EQ(credit_pic, s.pic) << "pos " << s.pos;
        EXPECT_EQ(scene_start[credits_slot], 1000);
        EXPECT_EQ(scene_start[credits2_slot], s.second_start) << "pos " << s.pos;
        expect_colours(s.pic, s.pic == stompi ? "stompi" : "slappy");
        EXPECT_EQ(text_shown(vscr, 240, 100, s.word, 1, s.ms, 0), 1.0) << s.word;
    }
}

// Entering the credits at pos 2200 or later runs both set-ups on the same
// frame, stompi's first, then slappy's.
TEST_F(TimelineTest, CreditsEnteredInTheSecondHalf)
{
    frame(2230, 5000);
    EXPECT_EQ(scene_start[credits_slot], 5000);
    EXPECT_EQ(scene_start[credits2_slot], 5000);
    EXPECT_EQ(credit_pic, slappy);
    EXPECT_STREQ(textbuf, "funk"); // 25 mod 2 = 1
    EXPECT_EQ(pal16[255], rgb(128, 90, 0));
    EXPECT_EQ(pal16[127], rgb(255, 180, 0));
    for (int k = 1; k <= 100; k++) {
        uint32_t col = slappy->colors[k];
        ASSERT_EQ(pal16[k], rgb((col >> 16) & 255, (col >> 8) & 255, col & 255)) << "entry " << k;
    }
}

// Closing: colours 1-99 start at (254, 219, 79), the background (255, 220,
// 80) scaled by 255/256, and reach bottles' own colours, scaled likewise, at
// e = 5000, where they stay. Entry 100 is not part of the fade.
TEST_F(TimelineTest, ClosingFade)
{
    pal16[100] = 0x1234;
    frame(2300, 10000);
    for (int k = 1; k <= 99; k++)
        ASSERT_EQ(pal16[k], rgb(254, 219, 79)) << "e 0, entry " << k;
    for (int32_t e : {5000, 60000}) {
        frame(2400, 10000 + e);
        for (int k = 1; k <= 99; k++) {
            uint32_t col = bottles->colors[k];
            int R = (col >> 16) & 255, G = (col >> 8) & 255, B = col & 255;
            ASSERT_EQ(pal16[k], rgb(255 * R >> 8, 255 * G >> 8, 255 * B >> 8)) << "e " << e << ", entry " << k;
        }
    }
    // Half way, f = 255 * 2500 / 5000 = 127: an entry whose picture colour is
    // black is (255 * 128 >> 8, 220 * 128 >> 8, 80 * 128 >> 8) = (127, 110, 40).
    frame(2400, 12500);
    int black = 0;
    for (int k = 1; k <= 99; k++) {
        if (bottles->colors[k] == 0) {
            black++;
            ASSERT_EQ(pal16[k], rgb(127, 110, 40)) << "entry " << k;
        }
    }
    EXPECT_GT(black, 0) << "bottles uses fewer than 99 colours, the rest read as black";
    EXPECT_EQ(pal16[100], 0x1234);
}

// The demo ends through the closing scene at pos 2500: that frame is still
// drawn; pos 2499 goes on.
TEST_F(TimelineTest, EndsAtPosition2500)
{
    frame(2300, 1000);
    frame(2499, 2000);
    EXPECT_EQ(quit_flag, 0);
    frame(2500, 2100);
    EXPECT_EQ(quit_flag, 1);
    EXPECT_EQ(skale, 1100 / 78 + 10) << "the last frame is drawn";
    EXPECT_EQ(vscr_show, vscr);
    frame(2563, 2200);
    EXPECT_EQ(quit_flag, 1);
}

// Walking through the song: each scene's slot takes frame_ms of its first
// frame and keeps it; a scene entered again (the song wrapped) neither
// repeats its set-up nor restarts its time.
TEST_F(TimelineTest, SetUpsRunOnceAndSlotsKeepTheirStart)
{
    const struct {
        int32_t pos;
        int slot;
    } scenes[] = {{0, 0},    {200, 1},  {400, 2},  {700, 3},  {900, 4},  {1100, 5},
                  {1500, 6}, {1800, 7}, {2100, 8}, {2200, 9}, {2300, 10}}; // the credits' second half: slot 9
    int32_t ms = 0;
    for (const auto &s : scenes) {
        frame(s.pos, ms);
        frame(s.pos + 1, ms + 40);
        for (int k = 0; k < SCENE_SLOTS; k++)
            EXPECT_EQ(scene_start[k], k <= s.slot ? 1000 * k : -1) << "after pos " << s.pos << ", slot " << k;
        ms += 1000;
    }
    // The closing scene set entry 127 to (255, 220, 80); the opening's set-up
    // would set it to (255, 150, 150).
    frame(10, 17000);
    EXPECT_EQ(scene_start[0], 0);
    EXPECT_EQ(pal16[127], rgb(255, 220, 80));
    EXPECT_EQ(skale, 1000 - 17000 / 18);
    frame(400, 18000);
    EXPECT_EQ(draw_prev, (18000 - 2000) / 5) << "the drawing goes on from its first start";
}

} // namespace

// Every picture and drawing of the scene table is loaded: a row's asset that
// the start-up left out would draw nothing without a word.
TEST_F(TimelineTest, LoadsEveryAssetOfTheSceneTable)
{
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets) {
            if (a.kind == ASSET_PICTURE) {
                EXPECT_NE(*a.pic, nullptr) << a.file;
            }
            if (a.kind == ASSET_DRAWING) {
                EXPECT_NE(*a.drawing, nullptr) << a.file;
            }
        }
}

// The frame notes the texts it wrote, as their rows in the scene table and
// what was written (the captions are taken from it): a blinking text only
// while it is on, a typed one as far as it has got.
TEST_F(TimelineTest, NotesTheTextsItWrites)
{
    struct Case {
        int32_t pos, ms;
        int scene, text;
        const char *written; // null: the text is not written
    } cases[] = {
        {1104, 1000, 5, 0, "greetz"}, {1103, 1000, 5, 0, nullptr},       {120, 1000, 0, 0, "lumbox crew"},
        {140, 1000, 0, 0, nullptr},   {140, 1000, 0, 1, "on the floor"}, {716, 1000, 3, 0, "qo"},
        {2250, 1000, 8, 1, "funk"},
    };
    for (const Case &c : cases) {
        SetUp();
        frame(c.pos, c.ms);
        const char *written = nullptr;
        for (int k = 0; k < timeline_shown_count; k++)
            if (timeline_shown[k].scene == c.scene && timeline_shown[k].text == c.text)
                written = timeline_shown[k].written;
        if (c.written) {
            EXPECT_STREQ(written, c.written) << "pos " << c.pos;
        } else {
            EXPECT_EQ(written, nullptr) << "pos " << c.pos;
        }
    }
}
