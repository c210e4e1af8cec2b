// Text writer: glyph lookup, animation frames, pixel kinds, placement,
// clipping and loading the font.
#include "effects/writeri.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint8_t *cell(int frame, int j)
{
    return fontbuf + FONT_FRAME_SIZE * frame + 10240 * (j / 10) + 32 * (j % 10);
}

void font_fill(uint8_t v)
{
    std::memset(fontbuf, v, sizeof fontbuf);
}

// Pixels of colour c in the buffer, as a count, with their bounding box.
struct Box {
    int count = 0, x0 = 320, y0 = 200, x1 = -1, y1 = -1;
};
Box box_of(const std::vector<uint8_t> &buf, uint8_t c)
{
    Box b;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (buf[y * 320 + x] == c) {
                b.count++;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Every cell of every frame gets one body pixel that names the glyph: glyph j
// at row j % 32, column j / 32 (plus the frame number, to tell frames apart).
TEST(Writeri, GlyphNumbersFollowTheCharset)
{
    font_fill(255);
    for (int f = 0; f < 3; f++)
        for (int j = 0; j < 40; j++)
            cell(f, j)[(j % 32) * 320 + j / 32 + 4 * f] = 0;
    std::vector<uint8_t> buf(64000);
    for (int ch = 1; ch < 256; ch++) {
        std::fill(buf.begin(), buf.end(), 50);
        const char text[2] = {static_cast<char>(ch), 0};
        writeri(buf.data(), 100, 60, text, 0, 0, 9);
        const char *at = std::strchr(charset, ch);
        const Box b = box_of(buf, 9);
        if (!at) {
            EXPECT_EQ(b.count, 0) << "char " << ch;
            continue;
        }
        const int j = static_cast<int>(at - charset);
        EXPECT_EQ(b.count, 1) << "char " << ch;
        EXPECT_EQ(b.x0, 100 + j / 32) << "char " << ch;
        EXPECT_EQ(b.y0, 60 + j % 32) << "char " << ch;
    }
    EXPECT_EQ(std::strlen(charset), 38u);
}

// Frame f of every glyph has its body pixel in column f of row 0, so each
// character's frame can be read back from the row.
TEST(Writeri, AnimationFrames)
{
    font_fill(255);
    for (int f = 0; f < 3; f++)
        cell(f, 0)[f] = 0;
    struct Case {
        int time;
        int frames[4];
    };
    const Case cases[] = {
        {0, {0, 1, 2, 0}},   {139, {0, 1, 2, 0}}, {140, {1, 2, 0, 1}},
        {280, {2, 0, 1, 2}}, {420, {0, 1, 2, 0}}, {-140, {2, 0, 1, 2}}, // no caller passes this; still a real frame
    };
    std::vector<uint8_t> buf(64000);
    for (const Case &c : cases) {
        std::fill(buf.begin(), buf.end(), 50);
        writeri(buf.data(), 10, 20, "aaaa", 0, c.time, 9);
        for (int i = 0; i < 4; i++)
            for (int f = 0; f < 3; f++)
                EXPECT_EQ(buf[20 * 320 + 10 + 22 * i + f] == 9, f == c.frames[i])
                    << "time " << c.time << " char " << i << " frame " << f;
    }
}

TEST(Writeri, PixelKinds)
{
    struct Case {
        uint8_t font, before, after;
    };
    const Case cases[] = {
        {0, 77, 9},    // body takes the text colour
        {255, 77, 77}, // transparent
        {1, 127, 255}, // shading selects the shade
        {254, 255, 255}, {128, 5, 133}, {1, 0, 128},
    };
    // Cell columns 11-16 lie where the two halves of a whole glyph overlap;
    // at x = -8 the same columns are drawn clipped, pixel by pixel.
    for (int x : {40, -8}) {
        font_fill(255);
        std::vector<uint8_t> buf(64000, 0);
        for (int i = 0; i < 6; i++) {
            cell(0, 0)[11 + i] = cases[i].font;
            buf[30 * 320 + x + 11 + i] = cases[i].before;
        }
        writeri(buf.data(), x, 30, "a", 0, 0, 0x309); // low byte of the colour
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(buf[30 * 320 + x + 11 + i], cases[i].after) << "case " << i << " at x " << x;
    }
}

// With an all-body font every glyph is a solid 28 x 32 block, so the drawn
// area shows where the glyphs went.
TEST(Writeri, PlacementAndClipping)
{
    font_fill(0);
    struct Case {
        int x, y;
        const char *text;
        int centre;
        Box box; // count, x0, y0, x1, y1
    };
    const Case cases[] = {
        {10, 20, "ab", 0, {50 * 32, 10, 20, 59, 51}},
        {10, 20, "a b", 0, {2 * 28 * 32, 10, 20, 81, 51}}, // space: no glyph, pen moves
        {10, 20, " A#", 0, {0}},
        {10, 20, "", 0, {0}},
        {160, 100, "ab", 1, {50 * 32, 134, 84, 183, 115}},
        {160, 100, "abc", 1, {72 * 32, 123, 84, 194, 115}}, // 11 pixels left per character
        // Partly outside: only the inside part is drawn.
        {-10, -5, "ab", 0, {40 * 27, 0, 0, 39, 26}},
        {300, 190, "ab", 0, {20 * 10, 300, 190, 319, 199}},
        {0, 0, "abcdefghijklmnopqrst", 0, {320 * 32, 0, 0, 319, 31}},
        {160, 0, "zoot ramble", 1, {0}}, // every count below is from the box
        {-1000, 50, "abc", 0, {0}},
        {20, 199, "a", 0, {28, 20, 199, 47, 199}},
        {20, -31, "a", 0, {28, 20, 0, 47, 0}},
        {20, 200, "a", 0, {0}},
        {20, -32, "a", 0, {0}},
        {INT32_MIN, INT32_MIN, "abc", 1, {0}},
        {INT32_MAX, INT32_MAX, "abc", 1, {0}},
    };
    constexpr int guard = 4096;
    std::vector<uint8_t> mem(64000 + 2 * guard, 50);
    for (const Case &c : cases) {
        std::fill(mem.begin(), mem.end(), 50);
        writeri(mem.data() + guard, c.x, c.y, c.text, c.centre, 0, 9);
        std::vector<uint8_t> buf(mem.begin() + guard, mem.begin() + guard + 64000);
        const Box b = box_of(buf, 9);
        for (int i = 0; i < guard; i++) {
            ASSERT_EQ(mem[i], 50) << c.text;
            ASSERT_EQ(mem[guard + 64000 + i], 50) << c.text;
        }
        if (std::string(c.text) == "zoot ramble") {
            // Centred at the top edge: rows -16 ... 15, only 16 rows visible.
            EXPECT_EQ(b.y0, 0);
            EXPECT_EQ(b.y1, 15);
            EXPECT_EQ(b.x0, 160 - (11 * 11 + 4));
            continue;
        }
        EXPECT_EQ(b.count, c.box.count) << c.text << " at " << c.x << "," << c.y;
        if (c.box.count) {
            EXPECT_EQ(b.x0, c.box.x0) << c.text << " at " << c.x << "," << c.y;
            EXPECT_EQ(b.y0, c.box.y0) << c.text << " at " << c.x << "," << c.y;
            EXPECT_EQ(b.x1, c.box.x1) << c.text << " at " << c.x << "," << c.y;
            EXPECT_EQ(b.y1, c.box.y1) << c.text << " at " << c.x << "," << c.y;
        }
    }
}

// A missing font leaves solid blocks and is reported once; a short file fills
// what it has and leaves the rest zero (body).
TEST(Writeri, LoadingTheFont)
{
    font_fill(200);
    std::string err;
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(writeri_init(ZOOT_TEST_DATA "/no_such_font.raw"), -1);
        if (writeri_errorstr)
            err += std::string(writeri_errorstr) + "\n";
    }
    EXPECT_NE(err.find("no_such_font.raw"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (uint8_t p : fontbuf)
        ASSERT_EQ(p, 0);

    std::vector<uint8_t> buf(64000, 127);
    writeri(buf.data(), 0, 0, "a", 0, 0, 3);
    EXPECT_EQ(box_of(buf, 3).count, 28 * 32);

    // The tiny image holds 3 rows: value [0, 255, 77][(row + column) % 3].
    const uint8_t pattern[3] = {0, 255, 77};
    EXPECT_EQ(writeri_init(ZOOT_TEST_DATA "/font_tiny.raw"), 0);
    for (int i = 0; i < FONT_SIZE; i++)
        ASSERT_EQ(fontbuf[i], i < 960 ? pattern[(i / 320 + i % 320) % 3] : 0) << i;
    std::fill(buf.begin(), buf.end(), 100);
    writeri(buf.data(), 0, 0, "a", 0, 0, 3);
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 28; c++) {
            const uint8_t drawn[3] = {3, 100, 228}; // body, transparent, shading
            const uint8_t want = r >= 3 ? 3 : drawn[(r + c) % 3];
            ASSERT_EQ(buf[r * 320 + c], want) << r << "," << c;
        }
}

} // namespace
