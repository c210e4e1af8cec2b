// Mosaic map geometry and the kaleidoscope's mirroring.
#include "effects/mosaic.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(Mosaic, MapEntriesForTilesOf32)
{
    mosaic_init(32);
    EXPECT_EQ(mosaic_map[0], 30 * 320 + 48);
    EXPECT_EQ(mosaic_map[160], 30 * 320 + 160);
    EXPECT_EQ(mosaic_map[100 * 320 + 160], 102 * 320 + 160);
    EXPECT_EQ(mosaic_map[199 * 320 + 319], (164 + 7) * 320 + 249 + 31); // clipped last tile

    // Source origins of the tile columns and rows.
    const int col_origin[10] = {48, 71, 93, 116, 138, 160, 182, 204, 227, 249};
    const int row_origin[7] = {30, 53, 75, 98, 119, 142, 164};
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 7; j++)
            EXPECT_EQ(mosaic_map[(32 * j) * 320 + 32 * i], row_origin[j] * 320 + col_origin[i])
                << "tile " << i << "," << j;
}

TEST(Mosaic, CopiesUnscaledPiecesPerTile)
{
    mosaic_init(32);
    // Each source pixel holds its column (mod 256), so the output shows which
    // source column every destination pixel came from.
    std::vector<uint8_t> src(64000), dst(64000);
    for (int i = 0; i < 64000; i++)
        src[i] = static_cast<uint8_t>(i % 320);
    mosaic(src.data(), dst.data());
    for (int y = 0; y < 200; y++)
        for (int u = 0; u < 32; u++) {
            ASSERT_EQ(dst[y * 320 + u], 48 + u) << y;
            ASSERT_EQ(dst[y * 320 + 288 + u], (249 + u) % 256) << y;
            ASSERT_EQ(dst[y * 320 + 160 + u], 160 + u) << y; // the column that keeps x
        }
}

// Any tile size keeps every source index inside the buffer (large tiles are
// held at the source's edge); the n = 32 map is unchanged by that.
TEST(Mosaic, EveryTileSizeStaysInsideTheSource)
{
    for (int n : {1, 2, 3, 7, 32, 33, 64, 100, 199, 200, 320, 1000, INT32_MAX}) {
        std::fill(std::begin(mosaic_map), std::end(mosaic_map), -1);
        mosaic_init(n);
        for (int i = 0; i < 64000; i++)
            ASSERT_TRUE(mosaic_map[i] >= 0 && mosaic_map[i] < 64000) << "n " << n << " i " << i;
    }
    mosaic_init(1);
    EXPECT_EQ(mosaic_map[0], 30 * 320 + 48);
    EXPECT_EQ(mosaic_map[1], 30 * 320 + 49);   // (70 - 11200) / 100 = -111
    EXPECT_EQ(mosaic_map[320], 31 * 320 + 48); // (70 - 7000) / 100 = -69
}

TEST(Kaleido, FullBufferCorners)
{
    std::vector<uint8_t> buf(64000);
    std::iota(buf.begin(), buf.end(), 0);
    const uint8_t p00 = buf[0], p_inner = buf[99 * 320 + 159];
    kaleido(buf.data(), 320, 200);
    EXPECT_EQ(buf[0], p00);
    EXPECT_EQ(buf[319], p00);
    EXPECT_EQ(buf[199 * 320], p00);
    EXPECT_EQ(buf[199 * 320 + 319], p00);
    EXPECT_EQ(buf[100 * 320 + 160], p_inner);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(buf[y * 320 + x], buf[(199 - y) * 320 + 319 - x]);
}

// Small buffers written out: odd widths keep the middle column of the upper
// rows, odd heights leave the middle row alone.
TEST(Kaleido, OddSizes)
{
    struct Case {
        int w, h;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {5, 4, {1, 2, 3, 2, 1, 6, 7, 8, 7, 6, 6, 7, 8, 7, 6, 1, 2, 3, 2, 1}},
        {4, 5, {1, 2, 2, 1, 5, 6, 6, 5, 9, 10, 11, 12, 5, 6, 6, 5, 1, 2, 2, 1}},
        {3, 3, {1, 2, 1, 4, 5, 6, 1, 2, 1}},
        {1, 1, {1}},
        // Wide enough for the eight-byte mirroring, with a middle column.
        {17, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {18, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> buf(c.w * c.h);
        std::iota(buf.begin(), buf.end(), 1);
        kaleido(buf.data(), c.w, c.h);
        EXPECT_EQ(buf, c.out) << c.w << "x" << c.h;
    }
}

} // namespace
