// The demo's ten pictures in data/ load with the demo's reader, keep the limits that keep frames cheap,
// and follow the colour plans of the scenes that show them.
#include "vector/cgm.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char *names[] = {"ankels",  "fiske1", "fiske2", "strutter", "strutterblk",
                       "bottles", "stompi", "slappy", "stara",    "stara2"};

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
    for (const char *name : names) {
        SCOPED_TRACE(name);
        cgm_pic *p = load(name);
        ASSERT_NE(p, nullptr) << (cgm_errorstr ? cgm_errorstr : "");
        EXPECT_GE(p->ncolors, 1);
        EXPECT_LE(p->ncolors, 100) << "the palette loader takes entries 1-100";
        int prims = 0, points = 0;
        for (const cgm_prim *q = p->prims; q; q = q->next) {
            prims++;
            points += q->npoints;
            EXPECT_LE(q->npoints, 500);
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
        // A moderate number of primitives keeps a frame cheap even with
        // several pictures (three fish, six star layers) in it. The opening
        // picture is drawn alone, once a frame, and needs its polka dots.
        EXPECT_GE(prims, 1);
        EXPECT_LE(prims, std::string(name) == "ankels" ? 160 : 64);
        EXPECT_LE(points, 2500);
        // Drawn as the scenes place it, it covers a fair part of its box.
        std::vector<uint8_t> buf(64000, 127);
        px = py = 0;
        skale = 90;
        cgm_render(p, buf.data(), xform_default);
        int covered = 0;
        for (uint8_t v : buf)
            covered += v != 127;
        EXPECT_GT(covered, 180 * 180 / 5);
    }
}

TEST(PictureAssets, ColourPlansOfTheScenes)
{
    std::map<std::string, cgm_pic *> pic;
    for (const char *name : names) {
        pic[name] = load(name);
        ASSERT_NE(pic[name], nullptr) << name;
    }
    // The star layers are shown with fiske1's palette (fish stars) and
    // strutter's (dancer): their indices hold the same colours there.
    for (const char *star : {"stara", "stara2"})
        for (const char *host : {"fiske1", "strutter"})
            for (int k : indices_used(pic[star]))
                EXPECT_EQ(pic[star]->colors[k], pic[host]->colors[k]) << star << " in " << host << ", index " << k;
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
