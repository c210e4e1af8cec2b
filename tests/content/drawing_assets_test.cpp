// The demo's line drawings and font in data/ load with the demo's own loaders and fit their scenes.
#include "demo/scenes.h"
#include "scene_rules.h"
#include "effects/drawing.h"
#include "effects/writeri.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

static std::string data_path(const char *name)
{
    return std::string(ZOOT_SOURCE_DIR) + "/data/" + name;
}

static int count_segments(const drawing_rec *r)
{
    int n = 0;
    for (int k = 0; k < r->nstrokes; k++)
        if (r->npoints[k] >= 2)
            n += r->npoints[k] - 1;
    return n;
}

// Each drawing of the scene table within its scene's rules (demo/scenes.cpp):
// paced to end near the end of the scene, a good part of the screen inked,
// the boxes of the scene's texts clear of lines.
TEST(DrawingAssets, LoadFitTheScreenAndFinishWithTheirScenes)
{
    int drawings = 0;
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets) {
            if (a.kind != ASSET_DRAWING)
                continue;
            drawings++;
            const std::string file = scene_asset_name(a) + ".txt";
            SCOPED_TRACE(file);
            drawing_rec *r = drawing_load(data_path(file.c_str()).c_str());
            ASSERT_NE(r, nullptr) << (drawing_errorstr ? drawing_errorstr : "");
            EXPECT_GT(count_segments(r), 0);
            // Every point on the screen, after the reader's shift of 26 pixels up.
            for (int k = 0; k < r->nstrokes; k++)
                for (int i = 0; i < r->npoints[k]; i++) {
                    int x = (r->points[k][2 * i] + 2) >> 2, y = (r->points[k][2 * i + 1] + 2) >> 2;
                    ASSERT_TRUE(x >= 0 && x < 320 && y >= 0 && y < 200) << "stroke " << k << " point " << i;
                }
            EXPECT_EQ(scene_check_drawing(sc, file.c_str(), r), "");
            drawing_free(r);
        }
    EXPECT_EQ(drawings, 2);
}

TEST(FontAsset, ThreeFramesOfReadableGlyphsWithGentleMotion)
{
    FILE *f = std::fopen(data_path("fontti.raw").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> img(FONT_SIZE + 1);
    size_t n = std::fread(img.data(), 1, img.size(), f);
    std::fclose(f);
    ASSERT_EQ(n, static_cast<size_t>(FONT_SIZE)) << "the font is exactly three 320x128 frames";
    for (int j = 0; j < 40; j++) {
        int body[3] = {0, 0, 0}, shade = 0, top[3] = {99, 99, 99}, touching = 0;
        for (int fr = 0; fr < 3; fr++) {
            auto at = [&](int x, int y) {
                return img[fr * FONT_FRAME_SIZE + (j / 10) * 10240 + y * 320 + (j % 10) * 32 + x];
            };
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 28; x++) {
                    uint8_t v = at(x, y);
                    if (v == 0) {
                        body[fr]++;
                        top[fr] = std::min(top[fr], y);
                    } else if (v != 255) {
                        shade++;
                        for (int dy = -1; dy <= 1; dy++)
                            for (int dx = -1; dx <= 1; dx++)
                                if (x + dx >= 0 && x + dx < 28 && y + dy >= 0 && y + dy < 32 && at(x + dx, y + dy) == 0)
                                    touching++;
                    }
                }
        }
        SCOPED_TRACE(j < 38 ? std::string(1, charset[j]) : "empty cell " + std::to_string(j));
        if (j >= 38) {
            EXPECT_EQ(body[0] + body[1] + body[2] + shade, 0);
            continue;
        }
        // A bold body; the frames move it without changing its shape much,
        // and never by more than two pixels. No shading pixel touches the
        // body: the scenes' shades lean toward the text colour, so shading at
        // the body's edge would blur the letters into their background.
        EXPECT_GE(body[0], j == 37 ? 10 : 25);
        EXPECT_EQ(touching, 0) << shade << " shading pixels";
        for (int fr = 1; fr < 3; fr++) {
            EXPECT_EQ(body[fr], body[0]);
            EXPECT_LE(std::abs(top[fr] - top[0]), 2);
        }
        EXPECT_TRUE(top[0] != top[1] || top[1] != top[2]) << "the frames should differ";
    }
}
