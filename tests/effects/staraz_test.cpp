// Star scene: the rotation and projection of xform_star, the rotation matrix,
// depths and layer order of staraz, and missing pictures.
#include "effects/staraz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

void set_state(int32_t depth, int32_t layer, int32_t c, int32_t s)
{
    star_depth = depth;
    star_layer = layer;
    star_rot[0][0] = c;
    star_rot[0][1] = -s;
    star_rot[1][0] = s;
    star_rot[1][1] = c;
}

TEST(XformStar, RotatesProjectsAndPlaces)
{
    struct Case {
        int32_t depth, layer, c, s; // state
        int32_t x, y;               // normalised point
        int32_t ox, oy;             // quarter pixels
    };
    const Case cases[] = {
        {0, 0, 16384, 0, 65536, 0, 2417, 400},           // (65536 * 400 / 90) * 100 >> 14 = 1777
        {0, 5, 16384, 0, 65536, 0, 788, 400},            // layer 5: fixed size, 640 + 148
        {800, 5, 16384, 0, 65536, 0, 788, 400},          // whatever its depth
        {999, 0, 16384, 0, 65536, 0, 786, 400},          // the far end: 146
        {0, 0, 16384, 0, 0, 65536, 640, -1377},          // y turns downward
        {0, 0, 16384, 0, -65536, -65536, -1138, 2178},   // -29127100 >> 14 rounds down to -1778
        {0, 0, 0, 16384, 65536, 0, 640, -1377},          // a quarter turn carries x to y
        {200, 1, 11585, 11585, 65536, 65536, 640, -380}, // 45 degrees: x and y cancel in rx
        // Products keep their low 32 bits: 2^30 * 16384 wraps to 0.
        {0, 0, 16384, 0, 1 << 30, 0, 640, 400},
    };
    for (const Case &c : cases) {
        set_state(c.depth, c.layer, c.c, c.s);
        int32_t ox = 0, oy = 0;
        xform_star(c.x, c.y, &ox, &oy);
        EXPECT_EQ(ox, c.ox) << "point " << c.x << "," << c.y << " depth " << c.depth << " layer " << c.layer;
        EXPECT_EQ(oy, c.oy) << "point " << c.x << "," << c.y << " depth " << c.depth << " layer " << c.layer;
    }
}

// Depths that staraz never sets (it keeps 0 ... 999) still never divide by 0.
TEST(XformStar, AnyDepthIsSafe)
{
    for (int32_t depth : {-90, -91, -1000, INT32_MIN, INT32_MAX, INT32_MAX - 89}) {
        set_state(depth, 0, 16384, 0);
        int32_t ox, oy;
        xform_star(INT32_MAX, INT32_MIN, &ox, &oy);
        xform_star(65536, 65536, &ox, &oy);
    }
    SUCCEED();
}

TEST(Staraz, RotationFromSinglePrecisionAngle)
{
    struct Case {
        int32_t t;
        int32_t r00, r01, r10;
    };
    const Case cases[] = {
        {0, 16384, 0, 0},
        {1571, -3, -16383, 16383},
        {3000, -16220, -2312, 2312},
        // The angle rounded to single precision gives these; the double
        // angle would give -14349 and 1319.
        {2638, -14350, -7906, 7906},
        {3061, -16330, -1318, 1318},
    };
    star_pic1 = star_pic2 = nullptr;
    std::vector<uint8_t> buf(64000);
    for (const Case &c : cases) {
        EXPECT_EQ(staraz(buf.data(), c.t), 6);
        EXPECT_EQ(star_layer, 6);
        EXPECT_EQ(star_angle, static_cast<float>(c.t * 0.001));
        EXPECT_EQ(star_rot[0][0], c.r00) << c.t;
        EXPECT_EQ(star_rot[0][1], c.r01) << c.t;
        EXPECT_EQ(star_rot[1][0], c.r10) << c.t;
        EXPECT_EQ(star_rot[1][1], c.r00) << c.t;
    }
}

// One filled triangle of the given colour, about a fifth of the picture.
struct TestPic {
    int32_t tri[6] = {-13000, -13000, 13000, -13000, 0, 13000};
    cgm_prim prim{};
    cgm_pic pic{};
    explicit TestPic(int32_t colour)
    {
        prim.flags = CGM_FILL;
        prim.fill = colour;
        prim.ntris = 1;
        prim.tris = tri;
        pic.prims = &prim;
    }
};

// staraz against the layers drawn one by one: star_pic2 for even layers,
// star_pic1 for odd ones, in order 0 ... 5, at the listed depths.
TEST(Staraz, LayersInOrderAtTheirDepths)
{
    TestPic one(5), two(6);
    struct Case {
        int32_t t;
        int32_t depth[6];
    };
    const Case cases[] = {
        {0, {0, 200, 400, 600, 800, 0}},
        {900, {900, 100, 300, 500, 700, 900}}, // layer 0 at the back
        {1000, {0, 200, 400, 600, 800, 0}},    // t + 100000 a multiple of 1000: layer 0 in front
        {2638, {638, 838, 38, 238, 438, 638}},
    };
    std::vector<uint8_t> got(64000), want(64000);
    for (const Case &c : cases) {
        star_pic1 = &one.pic;
        star_pic2 = &two.pic;
        std::fill(got.begin(), got.end(), 127);
        staraz(got.data(), c.t);
        const int32_t r00 = star_rot[0][0], r10 = star_rot[1][0];

        std::fill(want.begin(), want.end(), 127);
        for (int L = 0; L < 6; L++) {
            set_state(c.depth[L], L, r00, r10);
            cgm_render((L & 1) ? &one.pic : &two.pic, want.data(), xform_star);
        }
        EXPECT_TRUE(got == want) << "t " << c.t;
        EXPECT_GT(std::count(got.begin(), got.end(), 5), 0);
        EXPECT_GT(std::count(got.begin(), got.end(), 6), 0);
    }
    star_pic1 = star_pic2 = nullptr;
}

// A picture that failed to load is skipped; times far below any caller's
// still give depths in 0 ... 999.
TEST(Staraz, MissingPicturesAndExtremeTimes)
{
    TestPic one(5);
    std::vector<uint8_t> buf(64000, 127);
    star_pic1 = nullptr;
    star_pic2 = nullptr;
    EXPECT_EQ(staraz(buf.data(), 0), 6);
    EXPECT_EQ(std::count(buf.begin(), buf.end(), 127), 64000);

    star_pic1 = &one.pic; // odd layers only
    for (int32_t t : {0, -100000, -100090, -100091, -1000000, INT32_MIN, INT32_MAX}) {
        staraz(buf.data(), t);
        EXPECT_GE(star_depth, 0) << t;
        EXPECT_LE(star_depth, 999) << t;
    }
    EXPECT_GT(std::count(buf.begin(), buf.end(), 5), 0);
    star_pic1 = nullptr;
}

} // namespace
