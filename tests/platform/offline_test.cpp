// The tools' offline port: a frame presented into its surface in memory reads
// back as the native window shows it (the values the SDL port's offscreen
// surface gives for the same frame), with black borders, and making the
// surface again blanks it.
#include "common/port.h"
#include "common/screen.h"
#include "demo/palette.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

TEST(OfflinePort, FrameReadsBackAsTheWindowShowsIt)
{
    ASSERT_EQ(port_offscreen(), 1) << port_error();
    std::memset(pal16, 0, sizeof pal16);
    pal_set(1, 255, 150, 150);
    pal_set(2, 255, 255, 255);
    pal_set(3, 1, 130, 7);
    static uint8_t buf[VSCR_SIZE];
    std::memset(buf, 1, sizeof buf);
    buf[VSCR_SIZE - 1] = 2;
    buf[VSCR_W + 5] = 3;
    ASSERT_EQ(port_present(buf, pal16), 1);
    std::vector<uint8_t> rgb(SCREEN_W * SCREEN_H * 3);
    port_readscreen(rgb.data());
    auto at = [&](int x, int y) {
        const uint8_t *p = &rgb[(size_t(y) * SCREEN_W + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    struct {
        int x, y;
        std::vector<int> want;
    } cases[] = {
        {0, 0, {0, 0, 0}},                                        // top border
        {SCREEN_W - 1, SCREEN_TOP - 1, {0, 0, 0}},                // last border row above
        {0, SCREEN_TOP, {248, 148, 144}},                         // first chunky pixel
        {5, SCREEN_TOP + 1, {0, 128, 0}},                         // row 1, column 5
        {SCREEN_W - 1, SCREEN_TOP + VSCR_H - 1, {248, 252, 248}}, // last chunky pixel
        {0, SCREEN_TOP + VSCR_H, {0, 0, 0}},                      // bottom border
    };
    for (const auto &c : cases)
        EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
    // Made again: black again.
    ASSERT_EQ(port_offscreen(), 1);
    port_readscreen(rgb.data());
    EXPECT_EQ(at(0, SCREEN_TOP), (std::vector<int>{0, 0, 0}));
    std::memset(pal16, 0, sizeof pal16);
}

} // namespace
