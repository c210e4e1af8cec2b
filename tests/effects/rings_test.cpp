// Rings: motion curves, row spans of known frames and staying inside the buffer.
#include "effects/rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Runs of colour c in one row, as [first, last] column pairs.
Runs runs_of(const uint8_t *buf, int row, uint8_t c)
{
    Runs out;
    const uint8_t *line = buf + row * 320;
    for (int x = 0; x < 320;) {
        if (line[x] != c) {
            x++;
            continue;
        }
        int s = x;
        while (x < 320 && line[x] == c)
            x++;
        out.emplace_back(s, x - 1);
    }
    return out;
}

class RingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rings_init(); }
};

TEST_F(RingsTest, SquareRootTableIsFloorOfRoot)
{
    for (int i = 0; i < RINGS_SQRT_SIZE; i++) {
        const int s = rings_sqrt[i];
        ASSERT_LE(s * s, i) << i;
        ASSERT_GT((s + 1) * (s + 1), i) << i;
    }
}

TEST_F(RingsTest, MotionOfBothVariants)
{
    struct Case {
        int k;
        int32_t t, variant;
        int32_t cx, cy, o;
    };
    const Case cases[] = {
        // Variant 2 at t = 0: ring 0 at angle -1.45, hole 15 pixels right.
        {0, 0, 2, 41, 109, -15},
        {1, 0, 2, 59, 123, -15},
        {6, 0, 2, 187, 172, -15},
        // Variant 1 at t = 0.
        {0, 0, 1, 107, 185, 26},
        {6, 0, 1, 150, 199, 5},
        // The swing term rounded to single precision moves these by one
        // pixel against a double-precision curve (186/185 and 48/49).
        {3, 141967, 1, 186, 3, 3},
        {4, 409766, 1, 73, 48, -1},
    };
    for (const Case &c : cases) {
        int32_t cx, cy, o;
        ASSERT_EQ(rings_motion(c.k, c.t, c.variant, &cx, &cy, &o), 1);
        EXPECT_EQ(cx, c.cx) << "ring " << c.k << " t " << c.t << " variant " << c.variant;
        EXPECT_EQ(cy, c.cy) << "ring " << c.k << " t " << c.t << " variant " << c.variant;
        EXPECT_EQ(o, c.o) << "ring " << c.k << " t " << c.t << " variant " << c.variant;
    }
    int32_t cx, cy, o;
    EXPECT_EQ(rings_motion(0, 0, 3, &cx, &cy, &o), 0);
}

// Expected spans worked out independently from the ring geometry: the seven
// rings overlaid, background 1, colour 2.
TEST_F(RingsTest, RowSpansOfKnownFrames)
{
    struct Case {
        int32_t t, thickness, variant;
        int row;
        Runs runs;
    };
    const Case cases[] = {
        {0, 23, 2, 0, {{23, 185}, {222, 239}, {264, 276}, {299, 309}}},
        {0, 23, 2, 109, {{10, 51}, {90, 140}, {206, 226}, {239, 250}, {260, 269}, {279, 288}, {300, 308}}},
        {0,
         23,
         2,
         199,
         {{7, 46}, {74, 115}, {145, 229}, {231, 242}, {244, 253}, {257, 266}, {271, 280}, {287, 297}, {307, 316}}},
        {141967, 18, 1, 3, {{16, 31}, {49, 68}, {82, 105}, {115, 142}, {204, 213}, {247, 260}, {290, 307}}},
        {141967, 18, 1, 100, {{6, 20}, {47, 66}, {94, 127}, {231, 262}, {300, 319}}},
        {141967, 18, 1, 199, {{39, 58}, {113, 273}}},
    };
    std::vector<uint8_t> buf(64000);
    for (const Case &c : cases) {
        std::fill(buf.begin(), buf.end(), 1);
        rings(buf.data(), c.t, c.thickness, c.variant, 0x102); // low byte only
        EXPECT_EQ(runs_of(buf.data(), c.row, 2), c.runs) << "t " << c.t << " row " << c.row;
        for (uint8_t p : buf)
            ASSERT_TRUE(p == 1 || p == 2);
    }
}

// Any time value and thickness writes only inside the buffer, and only the
// ring colour; variants other than 1 and 2 write nothing.
TEST_F(RingsTest, StaysInsideTheBuffer)
{
    constexpr int guard = 4096;
    std::vector<uint8_t> mem(64000 + 2 * guard, 9);
    uint8_t *buf = mem.data() + guard;
    const int32_t times[] = {0, 1, -1, 123457, 1000000, INT32_MAX, INT32_MIN};
    const int32_t thicknesses[] = {0, 1, 18, 50, 290, 600, -400, INT32_MAX, INT32_MIN};
    for (int32_t variant : {1, 2})
        for (int32_t t : times)
            for (int32_t th : thicknesses)
                rings(buf, t, th, variant, 7);
    for (int i = 0; i < guard; i++) {
        ASSERT_EQ(mem[i], 9);
        ASSERT_EQ(mem[guard + 64000 + i], 9);
    }
    std::fill(buf, buf + 64000, 9);
    for (int32_t variant : {0, 3, -1})
        rings(buf, 0, 18, variant, 7);
    for (int i = 0; i < 64000; i++)
        ASSERT_EQ(buf[i], 9);
}

} // namespace
