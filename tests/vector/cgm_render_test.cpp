// The picture renderer: the default transform, triangle filling with its
// rounding rules, thin and thick segments, and whole pictures.
#include "tests/vector/cgm_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int W = 320, H = 200;

struct Buffer {
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
    uint8_t at(int x, int y) const { return px[y * W + x]; }
    uint8_t *data() { return px.data(); }
    std::set<std::pair<int, int>> set_pixels() const
    {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (px[y * W + x])
                    s.insert({x, y});
        return s;
    }
};

using Pixels = std::set<std::pair<int, int>>;

struct Placement {
    Placement(int32_t x, int32_t y, int32_t s) { px = x, py = y, skale = s; }
    ~Placement() { px = py = skale = 0; }
};

TEST(XformDefault, PlacesAndScales)
{
    struct Case {
        int32_t px, py, skale, x, y, ox, oy;
    } cases[] = {
        {0, 0, 120, 65536, 0, 1120, 400},  // pixel 280
        {0, 0, 120, -65536, 0, 160, 400},  // pixel 40
        {0, 0, 120, 0, 65536, 640, -80},   // row -20: off the buffer
        {8, -4, 100, 0, 0, 648, 396},      // offsets in quarter pixels
        {0, 0, 100, -1, -1, 639, 401},     // arithmetic shifts round toward minus infinity
        {0, 0, 65536, 65536, 0, 640, 400}, // the product keeps its low 32 bits (2^32 -> 0)
        {0, 0, 40000, 65536, 0, 640 + (int32_t)(65536u * 40000u) / 16384, 400},
    };
    for (const auto &c : cases) {
        Placement at(c.px, c.py, c.skale);
        int32_t ox, oy;
        xform_default(c.x, c.y, &ox, &oy);
        EXPECT_EQ(ox, c.ox) << c.x << "," << c.y << " skale " << c.skale;
        EXPECT_EQ(oy, c.oy) << c.x << "," << c.y << " skale " << c.skale;
    }
}

TEST(FillTri, RowsAndSpans)
{
    struct Case {
        const char *what;
        int32_t v[6];
        Pixels want;
    } cases[] = {
        // Spans from the leftmost to the rightmost edge sample, both included;
        // x = 0.5 and 1.5 pixels round down to 0 and 1 (vertices round up).
        {"halves", {2, 0, 2, 8, 6, 4}, {{0, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"flat row", {0, 0, 40, 1, 80, -1}, {}},
        // No area, but every row still has its edge samples.
        {"sliver", {0, 0, 0, 4, 0, 8}, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const auto &c : cases) {
        Buffer b;
        cgm_filltri(b.data(), c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], 9);
        EXPECT_EQ(b.set_pixels(), c.want) << c.what;
    }
    // A right triangle with its corner at the origin: row r covers 0 .. 10 - r.
    Buffer b;
    cgm_filltri(b.data(), 0, 0, 40, 0, 0, 40, 5);
    Pixels want;
    for (int r = 0; r <= 10; r++)
        for (int x = 0; x <= 10 - r; x++)
            want.insert({x, r});
    EXPECT_EQ(b.set_pixels(), want);
    EXPECT_EQ(b.at(0, 0), 5);
}

TEST(FillTri, ClipsToTheBuffer)
{
    struct Case {
        const char *what;
        int32_t v[6];
        size_t want_count;
    } cases[] = {
        {"above", {0, -100, 1000, -100, 500, -10}, 0},
        {"below", {0, 900, 1000, 900, 500, 810}, 0},
        {"left", {-100, 0, -10, 400, -100, 800}, 0},
        {"right", {1300, 0, 2000, 400, 1300, 800}, 0},
        // A huge triangle whose long edge x + y = 10^9 passes far outside:
        // every pixel is inside, even though 32-bit edge stepping would wrap.
        {"huge", {-1000000000, -1000000000, 2000000000, -1000000000, -1000000000, 2000000000}, W * H},
        // At the 32-bit limits: the truncated step of the long edge drifts by
        // thousands of pixels over 2^30 rows, so the buffer is covered.
        {"extreme", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}, W * H},
        // Across the top-left corner, long edge x + y = 10 pixels: 66 pixels.
        {"corner", {-400, -400, 440, -400, -400, 440}, 66},
    };
    for (const auto &c : cases) {
        Buffer b;
        cgm_filltri(b.data(), c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], 1);
        EXPECT_EQ(b.set_pixels().size(), c.want_count) << c.what;
    }
}

TEST(Line, PixelsOfSegments)
{
    struct Case {
        const char *what;
        int32_t x0, y0, x1, y1, width;
        Pixels want;
    } cases[] = {
        {"width 1 along x", 0, 0, 8, 0, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"reversed", 8, 0, 0, 0, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"along y", 4, 0, 4, 8, 1, {{1, 0}, {1, 1}, {1, 2}}},
        {"diagonal goes to y", 0, 0, 8, 8, 1, {{0, 0}, {1, 1}, {2, 2}}},
        {"zero length, width 0", 9, 9, 9, 9, 0, {{2, 2}}},
        {"zero length, width 3", 9, 9, 9, 9, 3, {{2, 2}}},
        {"width 0", 0, 0, 8, 0, 0, {}},
        {"negative width", 0, 0, 8, 0, -2, {}},
        // Width 2 along x at q = 10: rows (q - 2) >> 2 = 2 and (q + 2) >> 2 = 3.
        {"width 2", 0, 10, 8, 10, 2, {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}}},
        // Width 3 along y at q = 40: columns 9, 10, 11, centred on pixel 10.
        {"width 3", 40, 0, 40, 4, 3, {{9, 0}, {10, 0}, {11, 0}, {9, 1}, {10, 1}, {11, 1}}},
        {"off the buffer", -100, -100, -4, -40, 5, {}},
        {"clipped at the corner", -40, 0, 4, 0, 3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const auto &c : cases) {
        Buffer b;
        cgm_line(b.data(), c.x0, c.y0, c.x1, c.y1, c.width, 7);
        EXPECT_EQ(b.set_pixels(), c.want) << c.what;
    }
}

TEST(Line, FarEndsAndHugeWidthsFinish)
{
    // Only the visible part is stepped, and runs across the line are clipped.
    Buffer b;
    cgm_line(b.data(), -2000000000, -2000000000, 2000000000, 2000000000, 1, 3);
    EXPECT_EQ(b.at(0, 0), 3);
    EXPECT_EQ(b.at(199, 199), 3);
    EXPECT_EQ(b.set_pixels().size(), 200u);
    Buffer thick;
    cgm_line(thick.data(), INT32_MIN, 400, INT32_MAX, 400, INT32_MAX, 4);
    EXPECT_EQ(thick.set_pixels().size(), size_t(W * H));
}

// Counts transform calls and places the picture at skale 100.
int xform_calls;
void counting_xform(int32_t x, int32_t y, int32_t *ox, int32_t *oy)
{
    xform_calls++;
    xform_default(x, y, ox, oy);
}

TEST(Render, HandMadePicture)
{
    Pic pic(cgm_load(ZOOT_SOURCE_DIR "/tests/fuzz/cgm_load_fuzz/flag.cgm"));
    ASSERT_TRUE(pic) << cgm_errorstr;
    Placement at(0, 0, 100); // 200 x 100 units -> 200 x 100 pixels from (60, 50)
    Buffer b;
    std::memset(b.data(), 127, W * H);
    xform_calls = 0;
    cgm_render(pic.get(), b.data(), counting_xform);
    // Field: 2 triangles + 4 outline segments; band: 4 triangles, no outline;
    // pole: 1 segment. Inner outline points are transformed twice.
    EXPECT_EQ(xform_calls, 3 * 2 + 2 * 4 + 3 * 4 + 2 * 1);
    struct Probe {
        int x, y;
        uint8_t colour;
        const char *what;
    } probes[] = {
        {80, 70, 1, "field"},
        {120, 110, 2, "band"},
        {160, 100, 3, "pole"},
        {159, 100, 3, "pole width"},
        {161, 100, 3, "pole width"},
        {158, 100, 2, "beside the pole"},
        {110, 150, 4, "outline over the fill"},
        {60, 100, 4, "left outline"},
        {10, 10, 127, "untouched"},
        {110, 151, 127, "below"},
    };
    for (const auto &p : probes)
        EXPECT_EQ(b.at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

TEST(Render, OutlinesAndColours)
{
    // An open outline (no repeated first point) has no closing segment; the
    // pixel value is the low byte of the colour index.
    Pic pic = load_body("intstyle EMPTY; polygon (0,0) (100,0) (100,100);");
    ASSERT_TRUE(pic);
    pic->prims->line = 0x1FF;
    Placement at(0, 0, 50); // 100 x 100 units -> 100 x 100 pixels from (110, 50)
    Buffer b;
    cgm_render(pic.get(), b.data(), xform_default);
    EXPECT_EQ(b.at(160, 150), 0xFF) << "bottom edge";
    EXPECT_EQ(b.at(210, 100), 0xFF) << "right edge";
    EXPECT_EQ(b.at(160, 100), 0) << "no closing diagonal";

    // Later primitives paint over earlier ones; an empty picture paints nothing.
    Pic two = load_body("fillcolr 2; rect (0,0) (10,10); fillcolr 1; edgevis OFF; rect (0,0) (5,5);");
    ASSERT_TRUE(two);
    Buffer c;
    cgm_render(two.get(), c.data(), xform_default);
    EXPECT_EQ(c.at(120, 130), 1);
    EXPECT_EQ(c.at(200, 70), 2);
    Pic empty = load_body("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->prims, nullptr);
    Buffer d;
    cgm_render(empty.get(), d.data(), xform_default);
    EXPECT_TRUE(d.set_pixels().empty());
}

} // namespace
