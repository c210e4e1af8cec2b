// Picture colours and their shades in pal16.
#include "demo/palette.h"
#include "demo/piccolors.h"
#include "tests/vector/cgm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pixel value on the tests' 5-6-5 frame surface, worked out here.
uint16_t rgb565(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

class PicColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto &e : pal16)
            e = 0x1234;
    }
    void TearDown() override { std::memset(pal16, 0, sizeof pal16); }
};

TEST_F(PicColoursTest, ColoursAndShades)
{
    Pic pic = load_text("BEGMF x; colrtable 0 255 0 0 0 0 255 201 103 77;");
    ASSERT_TRUE(pic);
    struct Case {
        int r, g, b;
        uint16_t shade3; // shade of colour 3 (201, 103, 77)
    } cases[] = {
        {0, 0, 0, rgb565(100, 51, 38)},         // half brightness, rounded down
        {255, 255, 255, rgb565(228, 179, 166)}, // lighter
    };
    for (const auto &c : cases) {
        pal_frompic(pic.get(), c.r, c.g, c.b, 100);
        EXPECT_EQ(pal16[1], rgb565(255, 0, 0));
        EXPECT_EQ(pal16[2], rgb565(0, 0, 255));
        EXPECT_EQ(pal16[3], rgb565(201, 103, 77));
        EXPECT_EQ(pal16[131], c.shade3);
        EXPECT_EQ(pal16[129], rgb565((c.r + 255) >> 1, c.g >> 1, c.b >> 1));
        // Colours past ncolors are zero in the picture, so black and half the blend.
        EXPECT_EQ(pal16[100], 0);
        EXPECT_EQ(pal16[228], rgb565(c.r >> 1, c.g >> 1, c.b >> 1));
        for (int i : {0, 101, 127, 128, 229, 255})
            EXPECT_EQ(pal16[i], 0x1234) << "entry " << i << " is not touched";
    }
    // pal_set afterwards on 1-3 leaves the other picture colours in place.
    pal_set(1, 0, 0, 0);
    pal_set(3, 0, 0, 0);
    EXPECT_EQ(pal16[2], rgb565(0, 0, 255));
    EXPECT_EQ(pal16[131], rgb565(228, 179, 166));
}

} // namespace
