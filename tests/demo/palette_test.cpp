// Palette entries and the presentation of the chunky buffer.
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 16-bit RGB565 software surface like the window's; no display needed.
struct Surface565 {
    SDL_Surface *s;
    explicit Surface565(int pitch_pixels = SCREEN_W)
    {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, pitch_pixels, SCREEN_H, 16, 0xF800, 0x07E0, 0x001F, 0);
    }
    ~Surface565() { SDL_FreeSurface(s); }
};

class PaletteTest : public ::testing::Test {
protected:
    Surface565 surface;
    void SetUp() override
    {
        scr = surface.s;
        std::memset(pal16, 0, sizeof pal16);
    }
    void TearDown() override { scr = nullptr; }
};

TEST_F(PaletteTest, SetMapsThroughSurfaceFormat)
{
    struct Case {
        int index, r, g, b;
        uint16_t want;
    } cases[] = {
        {1, 255, 255, 255, 0xFFFF},
        {127, 255, 150, 150, (31 << 11) | (37 << 5) | 18},
        {200, 0, 0, 0, 0},
        {3, 0x1FF, 0x100, 0x108, 0xF801}, // components above 255 keep their low 8 bits
    };
    for (const auto &c : cases) {
        pal_set(c.index, c.r, c.g, c.b);
        EXPECT_EQ(pal16[c.index], c.want) << "entry " << c.index;
    }
}

TEST_F(PaletteTest, ColourAndShadeAreIndependent)
{
    pal_set(5, 255, 0, 0);
    EXPECT_EQ(pal16[5 + 128], 0);
    pal_set(5 + 128, 0, 0, 255);
    EXPECT_EQ(pal16[5], 0xF800);
    EXPECT_EQ(pal16[0], 0) << "an entry never set presents as pixel value 0";
}

// Chunky row r lands on surface row r + 20, whatever the surface's pitch;
// rows 0-19 and 220-239 are not written.
TEST(PresentTest, RowsTwentyToTwoHundredNineteen)
{
    for (int pitch_pixels : {SCREEN_W, SCREEN_W + 16}) {
        Surface565 surface(pitch_pixels);
        SDL_Surface *s = surface.s;
        std::memset(s->pixels, 0xAB, static_cast<size_t>(s->pitch) * SCREEN_H);
        for (int i = 0; i < 256; i++)
            pal16[i] = static_cast<uint16_t>(i * 257);
        std::vector<uint8_t> buf(VSCR_SIZE);
        for (int i = 0; i < VSCR_SIZE; i++)
            buf[i] = static_cast<uint8_t>(i * 7 + i / 320);
        vscr_present(s, buf.data());
        for (int y = 0; y < SCREEN_H; y++) {
            auto *row = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(s->pixels) + y * s->pitch);
            for (int x = 0; x < SCREEN_W; x++) {
                uint16_t want = (y < 20 || y >= 220) ? 0xABAB : pal16[buf[(y - 20) * 320 + x]];
                ASSERT_EQ(row[x], want) << "pitch " << s->pitch << " at (" << x << "," << y << ")";
            }
        }
    }
    std::memset(pal16, 0, sizeof pal16);
}

} // namespace
