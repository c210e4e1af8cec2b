// The demo's ten pictures in data/ load with the demo's reader, keep the limits that keep frames cheap,
// and follow the colour plans of the scenes that show them.
#include "demo/scenes.h"
#include "scene_rules.h"
#include "vector/cgm.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The pictures of the scene table (the star layers once), each with the
// scenes that show it.
std::map<std::string, std::vector<const scene_def *>> table_pictures()
{
    std::map<std::string, std::vector<const scene_def *>> out;
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets)
            if (a.kind == ASSET_PICTURE || a.kind == ASSET_STARS)
                out[scene_asset_name(a)].push_back(&sc);
    return out;
}

// Each picture is read once, kept for the tests and freed at exit.
cgm_pic *load(const char *name)
{
    static std::map<std::string, std::unique_ptr<cgm_pic, void (*)(cgm_pic *)>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        std::string path = std::string(ZOOT_SOURCE_DIR) + "/data/" + name + ".cgm";
        it =
            loaded.emplace(name, std::unique_ptr<cgm_pic, void (*)(cgm_pic *)>(cgm_load(path.c_str()), cgm_free)).first;
    }
    return it->second.get();
}

std::set<int> indices_used(const cgm_pic *p)
{
    std::set<int> s;
    for (const cgm_prim *q = p->prims; q; q = q->next) {
        if (q->flags & CGM_FILL)
            s.insert(q->fill);
        if (q->flags & CGM_OUTLINE)
            s.insert(q->line);
    }
    return s;
}

} // namespace

TEST(PictureAssets, LoadWithinLimitsAndFillEveryPolygon)
{
    const auto pictures = table_pictures();
    ASSERT_EQ(pictures.size(), 10u);
    for (const auto &[name, shown_in] : pictures) {
        SCOPED_TRACE(name);
        cgm_pic *p = load(name.c_str());
        ASSERT_NE(p, nullptr) << (cgm_errorstr ? cgm_errorstr : "");
        EXPECT_GE(p->ncolors, 1);
        EXPECT_LE(p->ncolors, 100) << "the palette loader takes entries 1-100";
        int prims = 0;
        for (const cgm_prim *q = p->prims; q; q = q->next) {
            prims++;
            EXPECT_LE(q->npoints, SCENE_RULE_POINTS_PER_PRIMITIVE);
            if (q->flags & CGM_FILL) {
                int n = q->npoints - (q->points[0] == q->points[2 * q->npoints - 2] &&
                                      q->points[1] == q->points[2 * q->npoints - 1]);
                EXPECT_EQ(q->ntris, n - 2) << "a polygon the reader could not fill is lost from the picture";
            }
        }
        for (int k : indices_used(p)) {
            EXPECT_GE(k, 1);
            EXPECT_LE(k, p->ncolors);
            EXPECT_NE(k, 126) << "the white of the texts";
            EXPECT_NE(k, 127) << "the background";
        }
        // The rules of every scene that shows it (demo/scenes.cpp): at most
        // so many primitives (a frame stays cheap with several pictures in
        // it) and points, and drawn as the contact sheet shows it, it covers
        // a fair part of its box.
        EXPECT_GE(prims, 1);
        for (const scene_def *sc : shown_in)
            EXPECT_EQ(scene_check_picture(*sc, name.c_str(), p), "") << "in the " << sc->name << " scene";
    }
}

TEST(PictureAssets, ColourPlansOfTheScenes)
{
    std::map<std::string, cgm_pic *> pic;
    for (const auto &entry : table_pictures()) {
        const char *name = entry.first.c_str();
        pic[name] = load(name);
        ASSERT_NE(pic[name], nullptr) << name;
    }
    // The star layers are shown with fiske1's palette (fish stars) and
    // strutter's (dancer): their indices hold the same colours there.
    for (const char *star : {"stara", "stara2"})
        for (const char *host : {"fiske1", "strutter"})
            for (int k : indices_used(pic[star]))
                EXPECT_EQ(pic[star]->colors[k], pic[host]->colors[k]) << star << " in " << host << ", index " << k;
    // The dancer (both poses, in pose A's colours) stands apart from the
    // stars and the background: a star layer in her place does not.
    const scene_def &dancer = scenes[scene_by_name("dancer")];
    const cgm_pic *stars[2] = {pic["stara"], pic["stara2"]};
    for (const char *pose : {"strutter", "strutterblk"})
        EXPECT_EQ(scene_check_colours(dancer, pose, pic[pose], pic["strutter"], stars, 2), "");
    EXPECT_NE(
        scene_check_colours(dancer, "stara", pic["stara"], pic["strutter"], stars, 2).find("rule 'star distance'"),
        std::string::npos);
    // Pose B is drawn with pose A's colours.
    for (int k : indices_used(pic["strutterblk"])) {
        EXPECT_LE(k, pic["strutter"]->ncolors);
        EXPECT_EQ(pic["strutterblk"]->colors[k], pic["strutter"]->colors[k]) << "index " << k;
    }
    // The fish-rings scene owns entries 1 and 2 and makes 3 black.
    for (int k : indices_used(pic["fiske2"])) {
        EXPECT_GT(k, 2);
        if (k == 3) {
            EXPECT_EQ(pic["fiske2"]->colors[3], 0u);
        }
    }
    // The closing fade covers entries 1-99 only.
    EXPECT_EQ(indices_used(pic["bottles"]).count(100), 0u);
}
