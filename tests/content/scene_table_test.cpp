// The scene table: the content makers' page shows the engine's table, the
// rows are consistent, and a broken asset rule is named with its page.
#include "demo/scenes.h"
#include "scene_print.h"
#include "scene_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

TEST(SceneTable, ContentPageShowsTheEnginesTable)
{
    std::ifstream in(std::string(ZOOT_SOURCE_DIR) + "/docs/content.md");
    ASSERT_TRUE(in) << "docs/content.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const size_t start = page.find("| scene | positions |");
    const size_t end = page.find("<!-- end of the scene table -->");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(page.substr(start, end - start), scene_table_markdown())
        << "docs/content.md's scene table is not the engine's: paste `zoot-capture --scene-table md` in its place";
    EXPECT_NE(page.find("## Asset rules"), std::string::npos) << "the rules' messages point at #asset-rules";
}

TEST(SceneTable, RowsInPlayingOrderWithDistinctNamesAndLoadingPlaces)
{
    std::set<std::string> names;
    std::set<int> places;
    int loaded = 0;
    for (int s = 0; s < SCENE_COUNT; s++) {
        SCOPED_TRACE(scenes[s].name);
        if (s > 0) {
            EXPECT_LT(scenes[s - 1].first, scenes[s].first);
        }
        EXPECT_TRUE(names.insert(scene_option_name(scenes[s])).second);
        EXPECT_EQ(scene_by_name(scenes[s].name), s);
        EXPECT_EQ(scene_by_name(scene_option_name(scenes[s])), s);
        for (const scene_asset &a : scenes[s].assets) {
            if (a.kind == ASSET_PICTURE || a.kind == ASSET_DRAWING) {
                loaded++;
                places.insert(a.load);
                EXPECT_TRUE(a.kind == ASSET_PICTURE ? a.pic != nullptr : a.drawing != nullptr) << a.file;
            }
        }
        for (const scene_text &t : scenes[s].texts)
            if (t.words[0]) {
                // Written within the scene, and inside the screen.
                EXPECT_GE(t.from, scenes[s].first);
                EXPECT_LE(t.to, scene_last(s));
                const scene_box b = scene_text_box(t);
                EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 < 320 && b.y1 < 200) << t.words[0];
            }
    }
    EXPECT_EQ(scene_last(SCENE_COUNT - 1), SCENE_END - 1);
    // Each loaded asset has its own place in the loading order.
    EXPECT_EQ(static_cast<int>(places.size()), loaded);
    EXPECT_EQ(scene_by_name("title"), -1);
}

TEST(SceneTable, TextBoxesAsTheWriterLaysThemOut)
{
    // "foxy lady!" centred on 160,100; the greeting names (10 letters at most)
    // from 5,5.
    const scene_text &foxy = scenes[scene_by_name("drawing")].texts[0];
    const scene_box b = scene_text_box(foxy);
    EXPECT_EQ(b.x0, 160 - (11 * 10 + 4));
    EXPECT_EQ(b.y0, 100 - 16);
    EXPECT_EQ(b.x1, 160 - (11 * 10 + 4) + 22 * 10 + 5);
    EXPECT_EQ(b.y1, 100 + 15);
    const scene_box n = scene_text_box(scenes[scene_by_name("greetings")].texts[1]);
    EXPECT_EQ(n.x0, 5);
    EXPECT_EQ(n.x1, 5 + 22 * 10 + 5);
    EXPECT_EQ(n.y1, 5 + 31);
}

// Small assets that break one rule each: the failure names the rule and the
// page that explains it, and nothing else.
TEST(SceneTable, BrokenRulesAreNamedWithTheirPage)
{
    const scene_def &fish = scenes[scene_by_name("fish stars")];
    struct picture_case {
        const char *what, *cgm, *rule;
    };
    std::string many = "BEGMF x; colrtable 1 255 0 0; fillcolr 1; rect (0,0) (100,100);";
    for (int k = 0; k < 70; k++)
        many += " rect (" + std::to_string(k) + ",0) (" + std::to_string(k + 1) + ",1);";
    const picture_case pictures[] = {
        {"a filled square", "BEGMF x; colrtable 1 255 0 0; fillcolr 1; rect (0,0) (100,100);", nullptr},
        // A thin bar across a wide extent covers little of its box.
        {"a thin bar", "BEGMF x; colrtable 1 255 0 0; fillcolr 1; rect (0,0) (100,100); rect (0,0) (1000,10);",
         "rule 'coverage'"},
        {"71 primitives", many.c_str(), "rule 'primitives'"},
    };
    for (const auto &c : pictures) {
        SCOPED_TRACE(c.what);
        cgm_pic *pic = cgm_loadmem(reinterpret_cast<const uint8_t *>(c.cgm), std::strlen(c.cgm));
        ASSERT_NE(pic, nullptr) << cgm_errorstr;
        const std::string out = scene_check_picture(fish, "x.cgm", pic);
        cgm_free(pic);
        if (!c.rule) {
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_EQ(out.find("x.cgm: " + std::string(c.rule)), 0u) << out;
        EXPECT_NE(out.find("(see docs/content.md#asset-rules)\n"), std::string::npos) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one rule broken, one line: " << out;
    }

    // A short drawing: too few segments, too little ink, and a line through
    // "foxy lady!" (centred on 160,100); strokes in eighth pixels.
    const scene_def &draw = scenes[scene_by_name("drawing")];
    const char across[] = "2 0 1008 2552 1008 -1\n"; // row 100 after the reader's shift of 26 up
    drawing_rec *rec = drawing_load_mem(across, sizeof across - 1);
    ASSERT_NE(rec, nullptr) << drawing_errorstr;
    const std::string out = scene_check_drawing(draw, "d.txt", rec);
    drawing_free(rec);
    for (const char *rule : {"d.txt: rule 'segments'", "d.txt: rule 'ink'", "d.txt: rule 'text box'"})
        EXPECT_NE(out.find(rule), std::string::npos) << rule << " in:\n" << out;
}
