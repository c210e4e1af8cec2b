// Line drawings: reading and rejecting files, segment numbering and the
// thick-segment rasteriser.
#include "effects/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>; // (column, row)

Pixels pixels_of(const std::vector<uint8_t> &buf, uint8_t c)
{
    Pixels out;
    for (int i = 0; i < 64000; i++)
        if (buf[i] == c)
            out.emplace(i % 320, i / 320);
    return out;
}

drawing_rec *load_text(const std::string &text)
{
    return drawing_load_mem(text.data(), text.size());
}

// Frees the drawing at the end of the test.
struct Owned {
    drawing_rec *rec;
    explicit Owned(drawing_rec *r) : rec(r) {}
    ~Owned() { drawing_free(rec); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
};

// The fixture (also a fuzz seed): strokes of 3, 1, 0 and 2 points (file units are eighth pixels;
// y moves up by 104 quarter pixels).
TEST(DrawingLoad, ReadsStrokesInQuarterPixels)
{
    drawing_rec *rec = drawing_load(ZOOT_SOURCE_DIR "/tests/fuzz/drawing_load_fuzz/tiny.txt");
    Owned own(rec);
    ASSERT_NE(rec, nullptr) << drawing_errorstr;
    ASSERT_EQ(rec->nstrokes, 4);
    const std::vector<int32_t> counts(rec->npoints, rec->npoints + 4);
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 1, 0, 2}));
    const std::vector<int16_t> s0(rec->points[0], rec->points[0] + 6);
    EXPECT_EQ(s0, (std::vector<int16_t>{20, 20, 40, 20, 40, 60}));
    const std::vector<int16_t> s1(rec->points[1], rec->points[1] + 2);
    EXPECT_EQ(s1, (std::vector<int16_t>{250, 146}));
    const std::vector<int16_t> s3(rec->points[3], rec->points[3] + 4);
    EXPECT_EQ(s3, (std::vector<int16_t>{-2, 0, 3, 1})); // -3 >> 1 rounds down
}

TEST(DrawingLoad, RejectsBadFilesWithAReason)
{
    std::string many;
    for (int k = 0; k < 1001; k++)
        many += "0 ";
    struct Case {
        std::string text;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"", "without the closing -1"},
        {"2 1 2 3 4", "without the closing -1"},
        {"2 1 2 3", "ends inside stroke 1"},
        {"1 5 x -1", "line 1: not a number"},
        {"1 5 6\n-", "line 2: not a number"},
        {"1 5 6 +-1", "not a number"},
        {"0 -2 -1", "negative point count -2"},
        {"1 99999999999 0 -1", "out of range"},
        {"1 -2147483649 0 -1", "out of range"},
        {"1 65536 0 -1", "coordinate 65536 does not fit 16 bits"},   // x 32768
        {"1 0 65744 -1", "coordinate 65744 does not fit 16 bits"},   // y 32768
        {"1 0 -65330 -1", "coordinate -65330 does not fit 16 bits"}, // y -32769
        {many + "-1", "more than 1000 strokes"},
        {std::string("1 2\0 3 -1", 9), "not a number"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(load_text(c.text), nullptr) << c.text;
        EXPECT_NE(std::string(drawing_errorstr).find(c.reason), std::string::npos)
            << c.text << " gave: " << drawing_errorstr;
    }

    EXPECT_EQ(drawing_load(ZOOT_TEST_DATA "/no_such_drawing.txt"), nullptr);
    EXPECT_NE(std::string(drawing_errorstr).find("cannot open"), std::string::npos);

    // The limits themselves are accepted: 1000 strokes, the 16-bit extremes,
    // and whatever follows the closing -1, which is never read.
    std::string thousand;
    for (int k = 0; k < 1000; k++)
        thousand += "0\n";
    Owned big(load_text(thousand + "-1\n"));
    ASSERT_NE(big.rec, nullptr) << drawing_errorstr;
    EXPECT_EQ(drawing_errorstr, nullptr) << "a success after a failure leaves no reason";
    EXPECT_EQ(big.rec->nstrokes, 1000);
    drawing_rec *rec = load_text("1 -65536 -65328 +1 65534 65743 -1 trailing text is never read");
    Owned own(rec);
    ASSERT_NE(rec, nullptr) << drawing_errorstr;
    EXPECT_EQ(rec->points[0][0], -32768);
    EXPECT_EQ(rec->points[0][1], -32768);
    EXPECT_EQ(rec->points[1][0], 32767);
    EXPECT_EQ(rec->points[1][1], 32767);
}

// Expected pixels worked out by hand from the stepping rules.
TEST(DrawingSegment, ThickSegments)
{
    struct Case {
        int32_t x0, y0, x1, y1;
        int n;
        Pixels want;
    };
    auto run = [](int c0, int c1, int r0, int r1) {
        Pixels p;
        for (int c = c0; c <= c1; c++)
            for (int r = r0; r <= r1; r++)
                p.emplace(c, r);
        return p;
    };
    const Case cases[] = {
        {40, 40, 80, 40, 2, run(10, 20, 9, 10)}, // horizontal: two rows
        {80, 40, 40, 40, 2, run(10, 20, 9, 10)}, // either direction
        {40, 40, 40, 80, 2, run(9, 10, 10, 20)}, // vertical: two columns
        {40, 40, 48, 40, 3, run(10, 12, 9, 11)},
        {40, 40, 40, 40, 2, {{9, 10}, {10, 10}}}, // a point: side by side
        {41, 40, 41, 40, 3, {{9, 10}, {10, 10}, {11, 10}}},
        // |dx| = |dy| is y-major (x-major would give (11,10) and (12,11)).
        {40, 40, 48, 48, 1, {{10, 10}, {10, 11}, {11, 11}, {11, 12}, {12, 12}}},
        {0, 0, 16, 8, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}},
        // The half step added to the running position shows here.
        {3, 1, 20, 6, 2, {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {5, 2}}},
        {5, -3, -9, 30, 2, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}}}, // clipped at the left
        {-7, 2, 13, -5, 1, {{0, 0}}},
        {40, 40, 80, 40, 0, {}},
        {40, 40, 40, 40, -1, {}},
    };
    std::vector<uint8_t> buf(64000);
    for (const Case &c : cases) {
        std::fill(buf.begin(), buf.end(), 0);
        const int32_t seg[4] = {c.x0, c.y0, c.x1, c.y1};
        drawing_segment(buf.data(), seg, c.n, 0x205);
        EXPECT_EQ(pixels_of(buf, 5), c.want) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " n " << c.n;
        EXPECT_EQ(std::count(buf.begin(), buf.end(), 0) + c.want.size(), 64000u);
    }
}

// Any 32-bit coordinates and thickness: only visible pixels are written, and
// the far ends cost nothing.
TEST(DrawingSegment, ClipsEverything)
{
    constexpr int guard = 4096;
    std::vector<uint8_t> mem(64000 + 2 * guard, 0);
    uint8_t *buf = mem.data() + guard;
    const int32_t cases[][5] = {
        {-100, -100, 2000, 900, 2},       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 2},
        {INT32_MAX, 0, INT32_MIN, 10, 3}, {0, INT32_MIN, 10, INT32_MAX, 1},
        {640, 400, 640, 400, INT32_MAX},  {640, 400, 700, 400, INT32_MAX},
        {640, 400, 640, 460, INT32_MAX},  {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 2},
        {-3, 798, 1278, 798, 2},          {1278, -3, 1278, 900, 2},
    };
    for (const auto &c : cases) {
        const int32_t seg[4] = {c[0], c[1], c[2], c[3]};
        drawing_segment(buf, seg, c[4], 7);
    }
    for (int i = 0; i < guard; i++) {
        ASSERT_EQ(mem[i], 0);
        ASSERT_EQ(mem[guard + 64000 + i], 0);
    }
    // The thick horizontal segment through the centre fills its columns.
    for (int r = 0; r < 200; r++)
        EXPECT_EQ(buf[r * 320 + 170], 7) << r;
}

// Segments are numbered through all strokes; strokes of 0 or 1 point take no
// number. drawing(first, last) draws exactly the segments in between.
TEST(Drawing, SegmentNumbering)
{
    drawing_rec *rec = load_text(
        "3 40 248 80 248 80 328\n1 500 500\n0\n2 -3 209 7 210\n"
        "1 9 9\n3 400 400 600 400 600 600\n-1");
    Owned own(rec);
    ASSERT_NE(rec, nullptr) << drawing_errorstr;
    // Segment s as quarter-pixel end points.
    const int32_t segs[][4] = {
        {20, 20, 40, 20}, {40, 20, 40, 60}, {-2, 0, 3, 1}, {200, 96, 300, 96}, {300, 96, 300, 196},
    };
    auto expected = [&](int first, int last) {
        std::vector<uint8_t> buf(64000, 0);
        for (int s = std::max(first, 0); s <= last && s < 5; s++)
            drawing_segment(buf.data(), segs[s], 2, 4);
        return buf;
    };
    const int ranges[][2] = {{0, 0}, {1, 1},  {2, 2},   {3, 3}, {4, 4}, {0, 4},
                             {1, 3}, {-5, 1}, {3, 100}, {2, 1}, {5, 9}, {INT_MIN, INT_MAX}};
    std::vector<uint8_t> buf(64000);
    for (const auto &r : ranges) {
        std::fill(buf.begin(), buf.end(), 0);
        drawing(buf.data(), rec, r[0], r[1], 4);
        EXPECT_TRUE(buf == expected(r[0], r[1])) << "segments " << r[0] << " ... " << r[1];
    }
    std::fill(buf.begin(), buf.end(), 0);
    drawing(buf.data(), nullptr, 0, 10, 4);
    EXPECT_EQ(pixels_of(buf, 4).size(), 0u);
    EXPECT_GT(pixels_of(expected(2, 2), 4).size(), 0u); // each segment draws something
}

} // namespace
