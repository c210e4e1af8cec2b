// Palette entries, mapped on the tests' 5-6-5 frame surface.
#include "demo/palette.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test starts from a zeroed pal16, writes entries through pal_set and reads the packed pixel
// values back, so a nonzero entry can only come from the test's own calls.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { std::memset(pal16, 0, sizeof pal16); }
};

TEST_F(PaletteTest, SetMapsThroughSurfaceFormat)
{
    // Channels lose their low bits: 150 becomes 150 >> 2 = 37 in green and 150 >> 3 = 18 in blue.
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

} // namespace
