// The content tools on small inputs: SVG reading, polygon bridging, and whole runs of svg2cgm, svg2draw and
// ttf2font whose output goes through the demo's own loaders.
#include "effects/drawing.h"
#include "geom.h"
#include "svg.h"
#include "vector/cgm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace svgart;

namespace {

// A picture read back by the demo's reader, freed when the test ends.
using pic_ptr = std::unique_ptr<cgm_pic, void (*)(cgm_pic *)>;
pic_ptr read_pic(const std::string &path)
{
    return {cgm_load(path.c_str()), cgm_free};
}

std::string tmpdir()
{
    static std::string dir = [] {
        char tmpl[] = "/tmp/zoot_tools_test.XXXXXX";
        const char *d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

std::string write_file(const std::string &name, const std::string &text)
{
    std::string path = tmpdir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs a command line; returns its exit status and puts its stderr in err.
int run(const std::string &cmd, std::string *err = nullptr)
{
    std::string errfile = tmpdir() + "/stderr.txt";
    int st = std::system((cmd + " >/dev/null 2>" + errfile).c_str());
    if (err)
        *err = read_file(errfile);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

double ring_area(const ipath &p)
{
    return std::fabs(ClipperLib::Area(p));
}

const char *square_with_hole =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <path fill="#ff0000" fill-rule="evenodd" d="M0 0H40V40H0Z M10 10h20v20h-20z"/>
</svg>)~";

} // namespace

// A region with holes becomes one polygon that the reader's ear clipping fills
// exactly: its triangles cover the region's area, no more, no less.
TEST(Bridge, HolesJoinedIntoOnePolygonTheReaderFillsExactly)
{
    struct {
        const char *what;
        ipaths rings;
    } cases[] = {
        {"square with a centred hole",
         {{{0, 0}, {400, 0}, {400, 400}, {0, 400}}, {{100, 100}, {100, 300}, {300, 300}, {300, 100}}}},
        {"two holes side by side",
         {{{0, 0}, {600, 0}, {600, 300}, {0, 300}},
          {{50, 50}, {50, 250}, {250, 250}, {250, 50}},
          {{350, 50}, {350, 250}, {550, 250}, {550, 50}}}},
        {"hole behind a notch of the outer ring (the ray meets a reflex corner)",
         {{{0, 0}, {400, 0}, {400, 180}, {250, 200}, {400, 220}, {400, 400}, {0, 400}},
          {{100, 150}, {100, 250}, {200, 250}, {200, 150}}}},
        {"U shape with a hole in one arm",
         {{{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}},
          {{20, 150}, {20, 250}, {80, 250}, {80, 150}}}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto regs = regions_of(c.rings, true);
        ASSERT_EQ(regs.size(), 1u);
        ipath poly = bridge(regs[0]);
        ASSERT_FALSE(poly.empty());
        std::vector<tri> tris;
        ASSERT_TRUE(reader_triangulates(poly, &tris));
        double sum = 0;
        for (auto &t : tris)
            sum += ring_area({t.a, t.b, t.c});
        EXPECT_NEAR(sum, area_of(regs[0]), 0.5);
    }
}

TEST(Bridge, ReaderCheckRejectsWhatTheReaderCannotFill)
{
    // A bow tie (self-intersecting) and a collinear run have no ear to clip.
    EXPECT_FALSE(reader_triangulates({{0, 0}, {100, 100}, {100, 0}, {0, 100}}));
    EXPECT_FALSE(reader_triangulates({{0, 0}, {50, 0}, {100, 0}}));
    EXPECT_TRUE(reader_triangulates({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
}

// The one line simplifier (svg2draw's strokes) and the ring simplifier
// (svg2cgm's regions): both ends of a line stay, every point left out lies
// within the tolerance of what is kept, and what is kept is the original's
// points in order; runs within the tolerance go, corners beyond it stay.
TEST(Simplify, LinesAndRingsStayWithinTheTolerance)
{
    auto dist = [](pt p, pt a, pt b) {
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    };
    std::vector<pt> wavy, zigzag, flat;
    for (int i = 0; i <= 2000; i++) {
        wavy.push_back({i * 0.05, std::sin(i * 0.013) * 7 + std::sin(i * 0.31) * 0.2});
        zigzag.push_back({i * 1.0, i % 2 ? 0.5 : -0.5});
        flat.push_back({i * 0.5, i * 0.25});
    }
    struct {
        const char *what;
        const std::vector<pt> &line;
        double tol;
        size_t kept_min, kept_max;
    } cases[] = {
        {"a straight run of 2001 points", flat, 0.01, 2, 2},
        {"a zigzag within the tolerance", zigzag, 1.5, 2, 2},
        {"a zigzag beyond the tolerance", zigzag, 0.4, 2001, 2001},
        {"a wave with ripples", wavy, 0.3, 10, 400},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<pt> out = simplify_line(c.line, c.tol);
        EXPECT_GE(out.size(), c.kept_min);
        EXPECT_LE(out.size(), c.kept_max);
        ASSERT_GE(out.size(), 2u);
        EXPECT_TRUE(out.front().x == c.line.front().x && out.back().x == c.line.back().x);
        // Each point of the original within tol of the kept segment around it.
        size_t k = 0;
        for (const pt &p : c.line) {
            while (k + 2 < out.size() && !(p.x < out[k + 1].x))
                k++;
            ASSERT_LE(dist(p, out[k], out[k + 1]), c.tol + 1e-9) << p.x << "," << p.y;
        }
    }
    // A ring: the square's corners stay, the points along its sides go.
    ipath square;
    for (int i = 0; i < 40; i++)
        square.push_back({i * 10, 0});
    for (int i = 0; i < 40; i++)
        square.push_back({400, i * 10});
    for (int i = 0; i < 40; i++)
        square.push_back({400 - i * 10, 400});
    for (int i = 0; i < 40; i++)
        square.push_back({0, 400 - i * 10});
    ipath kept = simplify_ring(square, 3);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_NEAR(ring_area(kept), 160000, 0.5);
}

// Curves are flattened to within the tolerance, transforms and relative
// commands land points where they belong.
TEST(SvgRead, ShapesCurvesAndTransforms)
{
    struct {
        const char *what;
        const char *body;
        double x0, y0, x1, y1; // expected bounds of all points
    } cases[] = {
        {"circle", R"~(<circle cx="20" cy="10" r="10"/>)~", 10, 0, 30, 20},
        {"ellipse in a translated group",
         R"~(<g transform="translate(5,5)"><ellipse cx="10" cy="10" rx="10" ry="5"/></g>)~", 5, 10, 25, 20},
        {"relative path with implicit line-tos", R"~(<path d="m10 10 10 0 0 10-10 0z"/>)~", 10, 10, 20, 20},
        {"cubic and smooth cubic", R"~(<path d="M0 0C0 10 10 10 10 0S20-10 20 0"/>)~", 0, -7.5, 20, 7.5},
        {"quadratic", R"~(<path d="M0 0Q10 20 20 0"/>)~", 0, 0, 20, 10},
        {"half circle arc with compact flags", R"~(<path d="M0 10a10 10 0 0020 0z"/>)~", 0, 10, 20, 20},
        {"scaled and rotated rect", R"~(<rect x="0" y="0" width="10" height="20" transform="rotate(90) scale(2)"/>)~",
         -40, 0, 0, 20},
        {"matrix on a polygon", R"~(<polygon transform="matrix(1 0 0 -1 0 10)" points="0,0 4,0 4,4"/>)~", 0, 6, 4, 10},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        image img;
        std::string err;
        std::string text =
            std::string(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">)~") + c.body + "</svg>";
        ASSERT_TRUE(parse(text, affine{}, 0.01, img, err)) << err;
        ASSERT_EQ(img.shapes.size(), 1u);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto &p : img.shapes[0].paths)
            for (auto &q : p.pts)
                x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        EXPECT_NEAR(x0, c.x0, 0.05);
        EXPECT_NEAR(y0, c.y0, 0.05);
        EXPECT_NEAR(x1, c.x1, 0.05);
        EXPECT_NEAR(y1, c.y1, 0.05);
    }
    // Flattening: every point of a circle of radius 100 within the tolerance, and enough of them.
    image img;
    std::string err;
    ASSERT_TRUE(parse(R"~(<svg viewBox="0 0 1 1"><path d="M100 0A100 100 0 1 1 100 -.001z"/></svg>)~", affine{}, 0.5,
                      img, err));
    ASSERT_EQ(img.shapes.size(), 1u);
    auto &pts = img.shapes[0].paths[0].pts;
    EXPECT_GE(pts.size(), 30u);
    for (size_t i = 0; i < pts.size(); i++) {
        EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 100, 0.01);
        auto &n = pts[(i + 1) % pts.size()];
        double mid = std::hypot((pts[i].x + n.x) / 2, (pts[i].y + n.y) / 2);
        EXPECT_GT(mid, 100 - 0.5) << "chord " << i << " strays too far from the arc";
    }
}

TEST(SvgRead, PaintAndSkippedParts)
{
    image img;
    std::string err;
    ASSERT_TRUE(parse(R"~(<?xml version="1.0"?><!-- art --><svg viewBox="0 0 10 10" fill="#123">
        <defs><path id="hidden" d="M0 0h1v1z"/></defs>
        <path d="M0 0h1v1z"/>
        <g opacity=".5"><path style="fill:#fff;fill-opacity:0.5" d="M0 0h1v1z"/></g>
        <path fill="none" stroke="rgb(255,0,0)" stroke-width="2" d="M0 0h5"/>
        <path fill="none" d="M0 0h5"/>
      </svg>)~",
                      affine{}, 0.1, img, err))
        << err;
    ASSERT_EQ(img.shapes.size(), 3u);
    EXPECT_EQ(img.shapes[0].fill.rgb, 0x112233u);
    EXPECT_EQ(img.shapes[1].fill.rgb, 0xffffffu);
    EXPECT_DOUBLE_EQ(img.shapes[1].fill.alpha, 0.25);
    EXPECT_FALSE(img.shapes[2].fill.set);
    EXPECT_EQ(img.shapes[2].stroke.rgb, 0xff0000u);
    EXPECT_DOUBLE_EQ(img.shapes[2].stroke_width, 2);
}

// Where a fill colour comes from in art made elsewhere: style sheets, colour
// notations, currentColor and gradients (as their average colour).
TEST(SvgRead, FillFromSheetsNotationsAndGradients)
{
    const char *defs = R"~(<defs>
        <style><![CDATA[ rect { fill: #0000ff } .warm { fill: #ff8000 } .warm.deep { fill: #800000 }
                         #special { fill: #00ff00 } /* a comment { fill: red } */ ]]></style>
        <linearGradient id="grey"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient>
        <linearGradient id="half"><stop offset="0" stop-color="#f00"/><stop offset=".5" style="stop-color:#00f"/></linearGradient>
        <radialGradient id="borrowed" xlink:href="#grey"/>
        <linearGradient id="fading"><stop offset="0" stop-color="#fff"/><stop offset="100%" stop-color="#fff" stop-opacity="0"/></linearGradient>
        <linearGradient id="solid"><stop offset="0" stop-color="#0f0"/><stop offset="1" stop-color="#0f0"/></linearGradient>
        <pattern id="dots"/>
      </defs>)~";
    struct {
        const char *what;
        const char *body;
        uint32_t rgb;
        double alpha;
        bool flattened; // a gradient of several colours drawn as one, with a warning
    } cases[] = {
        {"element rule", R"~(<rect width="1" height="1"/>)~", 0x0000ff, 1, false},
        {"class rule over element rule", R"~(<rect class="warm" width="1" height="1"/>)~", 0xff8000, 1, false},
        {"two classes over one", R"~(<rect class="deep warm" width="1" height="1"/>)~", 0x800000, 1, false},
        {"id rule over classes", R"~(<rect id="special" class="warm" width="1" height="1"/>)~", 0x00ff00, 1, false},
        {"style attribute over id rule", R"~(<rect id="special" style="fill:#123456" width="1" height="1"/>)~",
         0x123456, 1, false},
        {"rule over presentation attribute", R"~(<rect fill="#ffffff" width="1" height="1"/>)~", 0x0000ff, 1, false},
        {"hsl", R"~(<path fill="hsl(120, 100%, 25%)" d="M0 0h1v1z"/>)~", 0x008000, 1, false},
        {"hsla, hue past 360", R"~(<path fill="hsla(480,100%,50%,0.5)" d="M0 0h1v1z"/>)~", 0x00ff00, 0.5, false},
        {"rgba", R"~(<path fill="rgba(255,0,0,.25)" d="M0 0h1v1z"/>)~", 0xff0000, 0.25, false},
        {"#rgba", R"~(<path fill="#f008" d="M0 0h1v1z"/>)~", 0xff0000, 0x88 / 255.0, false},
        {"colour name", R"~(<path fill="darkolivegreen" d="M0 0h1v1z"/>)~", 0x556b2f, 1, false},
        {"currentColor", R"~(<g color="#abcdef"><path fill="currentColor" d="M0 0h1v1z"/></g>)~", 0xabcdef, 1, false},
        {"linear gradient: average of black to white", R"~(<path fill="url(#grey)" d="M0 0h1v1z"/>)~", 0x808080, 1,
         true},
        {"stops weighted by the stretch they cover", R"~(<path fill="url(#half)" d="M0 0h1v1z"/>)~", 0x4000bf, 1, true},
        {"radial gradient with the stops of another", R"~(<path fill="url('#borrowed')" d="M0 0h1v1z"/>)~", 0x808080, 1,
         true},
        {"stop opacity", R"~(<path fill="url(#fading)" d="M0 0h1v1z"/>)~", 0xffffff, 0.5, true},
        {"a gradient of one colour is that colour", R"~(<path fill="url(#solid)" d="M0 0h1v1z"/>)~", 0x00ff00, 1,
         false},
        {"missing reference with a fallback colour", R"~(<path fill="url(#nothing) #00ff00" d="M0 0h1v1z"/>)~",
         0x00ff00, 1, false},
        {"opacity and fill-opacity on top of the paint's own",
         R"~(<g opacity=".5"><path fill="rgba(0,0,0,.5)" fill-opacity=".5" d="M0 0h1v1z"/></g>)~", 0, 0.125, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        image img;
        std::string err;
        std::string text =
            std::string(
                R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 1 1">)~") +
            defs + c.body + "</svg>";
        ASSERT_TRUE(parse(text, affine{}, 0.1, img, err)) << err;
        ASSERT_EQ(img.shapes.size(), 1u);
        EXPECT_TRUE(img.shapes[0].fill.set);
        EXPECT_EQ(img.shapes[0].fill.rgb, c.rgb) << std::hex << img.shapes[0].fill.rgb;
        EXPECT_NEAR(img.shapes[0].fill.alpha, c.alpha, 1e-9);
        if (c.flattened) {
            ASSERT_EQ(img.warnings.size(), 1u);
            EXPECT_EQ(describe(img.warnings[0]),
                      "line 10: warning: gradients (drawn as one flat colour, the average along the gradient)");
        } else {
            EXPECT_TRUE(img.warnings.empty()) << img.warnings[0].what;
        }
    }
}

// The x extents of a shape's subpaths, rounded to hundredths: "0-2 3-5".
std::string spans(const shape &sh)
{
    std::string r;
    for (auto &sp : sh.paths) {
        double x0 = 1e9, x1 = -1e9;
        for (auto &p : sp.pts)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g-%g", r.empty() ? "" : " ", std::round(x0 * 100) / 100,
                      std::round(x1 * 100) / 100);
        r += buf;
    }
    return r;
}

// stroke-dasharray cuts the stroke (not the fill) into dashes measured along
// the drawn path; what it cannot follow is drawn solid with a warning.
TEST(SvgRead, DashedStrokes)
{
    struct {
        const char *attrs;
        const char *dashes;
        bool warned;
    } cases[] = {
        {R"~(stroke-dasharray="2 1")~", "0-2 3-5 6-8 9-10", false},
        {R"~(stroke-dasharray="2")~", "0-2 4-6 8-10", false}, // an odd list repeats
        {R"~(stroke-dasharray="2 1" stroke-dashoffset="1")~", "0-1 2-4 5-7 8-10", false},
        {R"~(style="stroke-dasharray: 3px, 1px")~", "0-3 4-7 8-10", false},
        {R"~(stroke-dasharray="1 1" transform="scale(2)")~", "0-2 4-6 8-10 12-14 16-18", false},
        {R"~(stroke-dasharray="none")~", "0-10", false},
        {R"~(stroke-dasharray="0 0")~", "0-10", false},
        {R"~(stroke-dasharray="2 -1")~", "0-10", true},
        {R"~(stroke-dasharray="10%")~", "0-10", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.attrs);
        image img;
        std::string err;
        std::string text = std::string("<svg viewBox='0 0 20 20'>\n<path d='M0 0h10' fill='none' stroke='#000' ") +
                           c.attrs + "/></svg>";
        ASSERT_TRUE(parse(text, affine{}, 0.01, img, err)) << err;
        ASSERT_EQ(img.shapes.size(), 1u);
        EXPECT_EQ(spans(img.shapes[0]), c.dashes);
        for (auto &sp : img.shapes[0].paths)
            EXPECT_FALSE(sp.closed);
        ASSERT_EQ(img.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(describe(img.warnings[0]),
                      "line 2: warning: stroke-dasharray other than lengths in user units "
                      "(drawn solid)");
        }
    }
    // A filled and dashed square: the fill whole, then the dashes round its outline.
    image img;
    std::string err;
    ASSERT_TRUE(
        parse("<svg viewBox='0 0 4 4'><rect width='4' height='4' fill='#f00' stroke='#00f' "
              "stroke-dasharray='3 1'/></svg>",
              affine{}, 0.01, img, err))
        << err;
    ASSERT_EQ(img.shapes.size(), 2u);
    EXPECT_TRUE(img.shapes[0].fill.set && !img.shapes[0].stroke.set);
    EXPECT_EQ(spans(img.shapes[0]), "0-4");
    EXPECT_TRUE(img.shapes[1].stroke.set && !img.shapes[1].fill.set);
    EXPECT_EQ(spans(img.shapes[1]), "0-3 4-4 1-4 0-0"); // 3 on, 1 off, four times round from (0,0)
}

// A nested <svg> is a viewport: placed at x, y, its viewBox fitted into
// width x height as preserveAspectRatio says; content beyond it is named.
TEST(SvgRead, NestedSvgViewports)
{
    struct {
        const char *attrs;
        double x0, y0, x1, y1;
        bool beyond;
    } cases[] = {
        {R"~(x="10" y="20" width="50" height="50" viewBox="0 0 10 10")~", 10, 20, 60, 70, false},
        {R"~(width="50" height="20" viewBox="0 0 10 10")~", 15, 0, 35, 20, false},
        {R"~(width="50" height="20" viewBox="0 0 10 10" preserveAspectRatio="xMaxYMax meet")~", 30, 0, 50, 20, false},
        {R"~(width="50" height="20" viewBox="0 0 10 10" preserveAspectRatio="none")~", 0, 0, 50, 20, false},
        {R"~(width="50" height="20" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin slice")~", 0, 0, 50, 50, true},
        {R"~(width="50" height="20" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin slice" overflow="visible")~", 0,
         0, 50, 50, false},
        {R"~(x="5" y="5")~", 5, 5, 15, 15, false},
        {R"~(width="50%" height="50%" viewBox="5 5 10 10")~", -25, -25, 25, 25, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.attrs);
        image img;
        std::string err;
        std::string text = std::string("<svg viewBox='0 0 100 100'>\n<g transform='translate(0 0)'>\n<svg ") + c.attrs +
                           "><rect width='10' height='10'/></svg></g></svg>";
        ASSERT_TRUE(parse(text, affine{}, 0.01, img, err)) << err;
        ASSERT_EQ(img.shapes.size(), 1u);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto &p : img.shapes[0].paths[0].pts)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        EXPECT_NEAR(x0, c.x0, 1e-9);
        EXPECT_NEAR(y0, c.y0, 1e-9);
        EXPECT_NEAR(x1, c.x1, 1e-9);
        EXPECT_NEAR(y1, c.y1, 1e-9);
        ASSERT_EQ(img.warnings.size(), c.beyond ? 1u : 0u);
        if (c.beyond) {
            EXPECT_EQ(describe(img.warnings[0]),
                      "line 3: warning: content beyond a nested <svg> viewport (drawn unclipped)");
        }
    }
}

// <use> draws what it refers to, moved by x and y and by its transform,
// with the style it inherits from the <use>; a symbol is drawn as a group.
TEST(SvgRead, UseDrawsItsTarget)
{
    image img;
    std::string err;
    ASSERT_TRUE(parse(R"~(<svg xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">
        <defs><rect id="sq" width="10" height="10"/><symbol id="sym"><circle r="5" fill="#00f"/></symbol></defs>
        <use xlink:href="#sq" x="20" y="30" fill="#f00"/>
        <use href="#sq" transform="scale(2)" x="5"/>
        <use href="#sym" x="50" y="50"/>
        <use href="#uses-a-use" x="1"/><g id="uses-a-use"><use href="#sq" y="60"/></g>
      </svg>)~",
                      affine{}, 0.01, img, err))
        << err;
    struct {
        double x0, y0, x1, y1;
        uint32_t rgb;
    } want[] = {{20, 30, 30, 40, 0xff0000},
                {10, 0, 30, 20, 0},
                {45, 45, 55, 55, 0x0000ff},
                {1, 60, 11, 70, 0},
                {0, 60, 10, 70, 0}};
    ASSERT_EQ(img.shapes.size(), 5u);
    for (size_t k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto &p : img.shapes[k].paths)
            for (auto &q : p.pts)
                x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        EXPECT_NEAR(x0, want[k].x0, 0.05);
        EXPECT_NEAR(y0, want[k].y0, 0.05);
        EXPECT_NEAR(x1, want[k].x1, 0.05);
        EXPECT_NEAR(y1, want[k].y1, 0.05);
        EXPECT_EQ(img.shapes[k].fill.rgb, want[k].rgb);
    }
    EXPECT_FALSE(
        parse(R"~(<svg viewBox="0 0 1 1"><g id="loop"><use href="#loop"/></g></svg>)~", affine{}, 0.1, img, err));
    EXPECT_NE(err.find("line 1: <use> refers back to itself"), std::string::npos) << err;
}

// What the reader does not draw is named once per kind, with the line of the
// first element and the number of elements; the rest is still drawn.
TEST(SvgRead, UnsupportedContentWarnsOncePerKind)
{
    image img;
    std::string err;
    ASSERT_TRUE(parse(R"~(<svg viewBox="0 0 10 10">
        <style>g path { fill: red } @media print { rect { fill: blue } }</style>
        <text x="1" y="1">hi</text>
        <path d="M0 0h1v1z" filter="url(#blur)"/>
        <text x="1" y="5">again</text>
        <image href="a.png" width="1" height="1"/>
        <path d="M0 0h1v1z" style="clip-path:url(#c)" mask="url(#m)"/>
        <path d="M0 0h1v1z" fill="url(#dots)"/><defs><pattern id="dots"/></defs>
        <path d="M0 0h5" stroke="#000" marker-end="url(#arrow)"/>
      </svg>)~",
                      affine{}, 0.1, img, err))
        << err;
    struct {
        const char *what;
        int line, count;
    } want[] = {
        {"style sheet selectors other than names, .class and #id (\"g path\"): left out", 2, 1},
        {"style sheet @-rules (@media): left out", 2, 1},
        {"<text> elements (left out; turn text into paths)", 3, 2},
        {"filter effects (the elements are drawn without them)", 4, 1},
        {"<image> elements (left out)", 6, 1},
        {"masks (the elements are drawn unmasked)", 7, 1},
        {"clip paths (the elements are drawn unclipped)", 7, 1},
        {"pattern paint (fill left out)", 8, 1},
        {"markers (left out)", 9, 1},
    };
    ASSERT_EQ(img.warnings.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); k++) {
        EXPECT_EQ(img.warnings[k].what, want[k].what);
        EXPECT_EQ(img.warnings[k].line, want[k].line) << want[k].what;
        EXPECT_EQ(img.warnings[k].count, want[k].count) << want[k].what;
    }
    EXPECT_EQ(img.shapes.size(), 3u) << "the filtered, clipped and marked paths are drawn; the pattern fill is not";
    EXPECT_EQ(describe(img.warnings[2]),
              "line 3: warning: <text> elements (left out; turn text into paths) [2 elements]");
}

// The XML underneath: entities are decoded once, CDATA is text, comments and
// declarations are not content, and lines count every line break before an
// element, also those inside comments.
TEST(SvgRead, XmlEntitiesCdataAndComments)
{
    image img;
    std::string err;
    ASSERT_TRUE(parse(R"~(<?xml version="1.0"?>
<!DOCTYPE svg [ <!ENTITY ignored "x"> ]>
<svg viewBox="0 0 10 10">
  <!-- <rect id="commented" width="1" height="1"/>
       over two lines -->
  <style><![CDATA[ /* a < b */ .a { fill: #00ff00 } ]]></style>
  <rect id="a&amp;amp;b" width="1" height="1" fill="#ff0000"/>
  <rect id="&#x41;&lt;" class="a" width="1" height="1"/>
  <text>line 9</text>
</svg>)~",
                      affine{}, 0.1, img, err))
        << err;
    ASSERT_EQ(img.shapes.size(), 2u);
    EXPECT_EQ(img.shapes[0].id, "a&amp;b");
    EXPECT_EQ(img.shapes[0].line, 7);
    EXPECT_EQ(img.shapes[1].id, "A<");
    EXPECT_EQ(img.shapes[1].fill.rgb, 0x00ff00u);
    EXPECT_EQ(img.shapes[1].line, 8);
    ASSERT_EQ(img.warnings.size(), 1u);
    EXPECT_EQ(describe(img.warnings[0]), "line 9: warning: <text> elements (left out; turn text into paths)");
    // Markup that is not well-formed is refused at its line.
    EXPECT_FALSE(parse("<svg viewBox='0 0 1 1'>\n<g>\n</svg>", affine{}, 0.1, img, err));
    EXPECT_EQ(err.rfind("line 3: not well-formed XML: ", 0), 0u) << err;
}

TEST(SvgRead, MalformedInputIsRejectedWithAReason)
{
    const char *bad[] = {
        "",
        "<svg viewBox='0 0 1 1'><path d='M0 0 L'/></svg>",
        "<svg viewBox='0 0 1 1'><path d='X0 0'/></svg>",
        "<svg viewBox='0 0 1 1'><path d='M0 0h1v1z'></svg>",
        "<svg viewBox='0 0 1 1'><path d=M0/></svg>",
        "<svg viewBox='0 0 1 1'><path fill='#12345' d='M0 0h1v1z'/></svg>",
        "<svg viewBox='0 0 1 1'><g transform='spin(3)'/></svg>",
        "<svg viewBox='0 0 1 1'><!-- never closed",
        "<svg",
    };
    for (const char *t : bad) {
        SCOPED_TRACE(t);
        image img;
        std::string err;
        EXPECT_FALSE(parse(t, affine{}, 0.1, img, err));
        EXPECT_FALSE(err.empty());
    }
    image img;
    std::string err;
    EXPECT_FALSE(
        parse("<svg viewBox='0 0 1 1'>\n\n<path fill='hsl(1,2)' d='M0 0h1v1z'/></svg>", affine{}, 0.1, img, err));
    EXPECT_EQ(err, "line 3: fill: unknown colour \"hsl(1,2)\"");
    // Hostile nesting and copies of copies end with a reason, not a crash or a hang.
    std::string deep = "<svg viewBox='0 0 1 1'>";
    for (int k = 0; k < 5000; k++)
        deep += "<g>";
    for (int k = 0; k < 5000; k++)
        deep += "</g>";
    EXPECT_FALSE(parse(deep + "</svg>", affine{}, 0.1, img, err));
    EXPECT_EQ(err, "line 1: elements nested more than 1000 deep");
    std::string laughs = "<svg viewBox='0 0 1 1'><defs><rect id='a0' width='1' height='1'/>";
    for (int k = 1; k <= 30; k++)
        laughs += "<g id='a" + std::to_string(k) + "'><use href='#a" + std::to_string(k - 1) + "'/><use href='#a" +
                  std::to_string(k - 1) + "'/></g>";
    EXPECT_FALSE(parse(laughs + "</defs><use href='#a30'/></svg>", affine{}, 0.1, img, err));
    EXPECT_EQ(err, "line 1: more than 100000 <use> copies");
}

// A whole svg2cgm run: the demo's reader loads the picture and its renderer
// paints the square red with the hole left alone, in the index the plan gives.
TEST(Svg2cgm, SquareWithHoleRendersWithThePlannedColours)
{
    std::string in = write_file("square.svg", square_with_hole);
    std::string out = tmpdir() + "/square.cgm", err;
    ASSERT_EQ(run(std::string(SVG2CGM) + " --reserve 1=00ff00 --fixed 7=fe0000 " + in + " -o " + out, &err), 0) << err;
    pic_ptr pic = read_pic(out);
    ASSERT_NE(pic, nullptr) << (cgm_errorstr ? cgm_errorstr : "");
    EXPECT_EQ(pic->ncolors, 7);
    EXPECT_EQ(pic->colors[1], 0x00ff00u);
    EXPECT_EQ(pic->colors[7], 0xfe0000u);
    int polys = 0;
    for (cgm_prim *p = pic->prims; p; p = p->next) {
        polys++;
        EXPECT_EQ(p->flags, CGM_FILL) << "filled, no outline";
        EXPECT_EQ(p->ntris, p->npoints - 2) << "the reader fills the whole polygon";
    }
    EXPECT_EQ(polys, 1) << "the hole is bridged, not cut";
    std::vector<uint8_t> buf(64000, 200);
    px = py = 0;
    skale = 80;
    cgm_render(pic.get(), buf.data(), xform_default);
    EXPECT_EQ(buf[100 * 320 + 160], 200) << "the hole stays empty";
    EXPECT_EQ(buf[100 * 320 + 160 - 60], 7);
    EXPECT_EQ(buf[100 * 320 + 160 + 60], 7);
    EXPECT_EQ(buf[(100 - 60) * 320 + 160], 7);
    EXPECT_EQ(buf[(100 + 60) * 320 + 160], 7);
    EXPECT_EQ(buf[100 * 320 + 160 - 90], 200) << "nothing outside the square";
    int red = 0;
    for (uint8_t v : buf)
        red += v == 7;
    EXPECT_NEAR(red, 160 * 160 - 80 * 80, 700);
}

TEST(Svg2cgm, ColourPlansAndLimits)
{
    // No free slot is an error; five colours into two free slots merge, and the table keeps the
    // reserved entry untouched and never goes past index 99.
    std::string in = write_file("five.svg", R"~(<svg viewBox="0 0 50 10">
        <rect x="0" width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#fe0000"/>
        <rect x="20" width="10" height="10" fill="#0000ff"/><rect x="30" width="10" height="10" fill="#0000fe"/>
        <rect x="40" width="10" height="10" fill="#0101ff"/></svg>)~");
    std::string out = tmpdir() + "/five.cgm", err;
    ASSERT_EQ(run(std::string(SVG2CGM) + " --first 99 --reserve 99=123456 " + in + " -o " + out, &err), 1);
    EXPECT_NE(err.find("no free colour"), std::string::npos) << err;
    ASSERT_EQ(run(std::string(SVG2CGM) + " --first 97 --reserve 99=123456 " + in + " -o " + out, &err), 0) << err;
    pic_ptr pic = read_pic(out);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->ncolors, 99);
    EXPECT_EQ(pic->colors[99], 0x123456u);
    for (cgm_prim *p = pic->prims; p; p = p->next)
        EXPECT_TRUE(p->fill == 97 || p->fill == 98) << p->fill;
    // Drawing with another picture's colours: only its indices are used.
    std::string out2 = tmpdir() + "/five2.cgm";
    ASSERT_EQ(run(std::string(SVG2CGM) + " --palette-from " + out + " " + in + " -o " + out2, &err), 0) << err;
    pic_ptr pic2 = read_pic(out2);
    ASSERT_NE(pic2, nullptr);
    for (cgm_prim *p = pic2->prims; p; p = p->next)
        EXPECT_TRUE(p->fill == 97 || p->fill == 98) << p->fill;
    // Bad options (status 2, bad usage) and inputs (status 1) fail with one
    // line, not a crash.
    for (auto [args, status] : {std::pair{"--first 0", 2},
                                {"--fixed 100=ffffff", 2},
                                {"--plan /nonexistent", 1},
                                {"--size x", 2},
                                {"/nonexistent.svg", 1}}) {
        EXPECT_EQ(run(std::string(SVG2CGM) + " " + args + " " + in + " -o " + out, &err), status) << args;
        EXPECT_EQ(err.rfind("svg2cgm: ", 0), 0u) << args << ": " << err;
    }
    EXPECT_EQ(run(std::string(SVG2CGM) + " /nonexistent.svg -o " + out, &err), 1);
    EXPECT_EQ(err, "svg2cgm: /nonexistent.svg: cannot open: No such file or directory\n");
    EXPECT_EQ(run(std::string(SVG2CGM) + " " + in + " -o /nonexistent/x.cgm", &err), 1);
    EXPECT_EQ(err, "svg2cgm: /nonexistent/x.cgm: cannot write: No such file or directory\n");
    EXPECT_EQ(run(std::string(TTF2FONT) + " /nonexistent.ttf -o " + out, &err), 1);
    EXPECT_EQ(err, "ttf2font: /nonexistent.ttf: cannot open: No such file or directory\n");
    EXPECT_EQ(run(std::string(TTF2FONT) + " " + in + " -o " + out, &err), 1);
    EXPECT_EQ(err, "ttf2font: " + in + ": not a font FreeType can read\n");
    EXPECT_EQ(run(std::string(SVG2CGM) + " --help"), 0);
}

// Content left out is a warning on stderr (exit 0), or with --strict an
// error (exit 1), in both converters.
TEST(Svg2cgm, WarningsAndStrict)
{
    // Content drawn otherwise than the file says: each named with its line,
    // and each an error under --strict, in both converters.
    struct {
        const char *body, *warning;
    } cases[] = {
        {"<text>x</text>", "line 3: warning: <text> elements (left out; turn text into paths)"},
        {"<linearGradient id='g'><stop stop-color='#fff'/><stop offset='1'/></linearGradient>\n"
         "<rect width='5' height='5' fill='url(#g)'/>",
         "line 4: warning: gradients (drawn as one flat colour, the average along the gradient)"},
        {"<path d='M0 0h5' stroke='#000' stroke-dasharray='1em'/>",
         "line 3: warning: stroke-dasharray other than lengths in user units (drawn solid)"},
        {"<svg width='2' height='2'><rect width='5' height='5'/></svg>",
         "line 3: warning: content beyond a nested <svg> viewport (drawn unclipped)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.body);
        std::string in =
            write_file("warned.svg",
                       std::string("<svg viewBox='0 0 10 10'>\n<rect width='10' height='10'/>\n") + c.body + "</svg>");
        std::string out = tmpdir() + "/warned.out", err;
        for (std::string tool : {SVG2CGM, SVG2DRAW}) {
            std::string name = tool.substr(tool.rfind('/') + 1);
            EXPECT_EQ(run(tool + " " + in + " -o " + out, &err), 0) << err;
            EXPECT_EQ(err, name + ": " + in + ": " + c.warning + "\n");
            EXPECT_EQ(run(tool + " --strict " + in + " -o " + out, &err), 1);
            EXPECT_NE(err.find(name + ": --strict: the warnings above are errors"), std::string::npos) << err;
        }
    }
}

// svg2draw on two nested squares: the silhouette comes first, the shared
// boundary is drawn once, the segment count is exact and the file loads.
TEST(Svg2draw, OutlineFirstEachBoundaryOnceExactSegments)
{
    std::string in = write_file("nested.svg", R"~(<svg viewBox="0 0 100 100">
        <rect width="100" height="100" fill="#00f"/><rect x="25" y="25" width="50" height="50" fill="#f00"/>
        <rect x="25" y="25" width="50" height="50" fill="none" stroke="#000"/></svg>)~");
    std::string out = tmpdir() + "/nested.txt", err;
    ASSERT_EQ(run(std::string(SVG2DRAW) + " --box 60,0,260,200 --segments 777 " + in + " -o " + out, &err), 0) << err;
    drawing_rec *r = drawing_load(out.c_str());
    ASSERT_NE(r, nullptr);
    int segs = 0;
    double len = 0;
    for (int k = 0; k < r->nstrokes; k++)
        for (int i = 1; i < r->npoints[k]; i++, segs++)
            len += std::hypot(r->points[k][2 * i] - r->points[k][2 * i - 2],
                              r->points[k][2 * i + 1] - r->points[k][2 * i - 1]) /
                   4;
    EXPECT_EQ(segs, 777);
    // Outer square 4 x 200 px and inner 4 x 100 px, each once (the stroke on the
    // inner boundary and the colour edge coincide).
    EXPECT_NEAR(len, 1200, 12);
    // The first stroke runs along the outer square: x 60..260 and y 0..200 on screen.
    ASSERT_GE(r->nstrokes, 2);
    for (int i = 0; i < r->npoints[0]; i++) {
        int x = r->points[0][2 * i] / 4, y = r->points[0][2 * i + 1] / 4;
        EXPECT_TRUE(x <= 61 || x >= 259 || y <= 1 || y >= 199) << x << "," << y;
    }
    drawing_free(r);
    EXPECT_EQ(run(std::string(SVG2DRAW) + " --segments 1 " + in + " -o " + out, &err), 1);
    EXPECT_NE(err.find("--segments"), std::string::npos) << err;
    EXPECT_EQ(run(std::string(SVG2DRAW) + " --help"), 0);
}

// ttf2font on a real font: 'o' has a body ring with a transparent counter,
// shading around it when asked for, and moves by one pixel between frames.
// The defaults are the demo's font: body and transparent pixels only.
TEST(Ttf2font, GlyphBodyShadingAndFrames)
{
    const char *font = "/usr/share/fonts/truetype/eurofurence/eurof75.ttf";
    if (access(font, R_OK) != 0)
        GTEST_SKIP() << "fonts-eurofurence is not installed";
    std::string out = tmpdir() + "/font.raw", err;
    ASSERT_EQ(run(std::string(TTF2FONT) + " " + font + " -o " + out, &err), 0) << err;
    std::string plain = read_file(out);
    ASSERT_EQ(plain.size(), 122880u);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\0') + std::count(plain.begin(), plain.end(), '\xff'), 122880)
        << "shading pixels by default";
    ASSERT_EQ(run(std::string(TTF2FONT) + " --outline 1 --shadow 2,2 " + font + " -o " + out, &err), 0) << err;
    std::string img = read_file(out);
    ASSERT_EQ(img.size(), 122880u);
    auto at = [&](int frame, int glyph, int x, int y) {
        return static_cast<uint8_t>(img[frame * 40960 + (glyph / 10) * 10240 + y * 320 + (glyph % 10) * 32 + x]);
    };
    int o = 14; // 'o'
    int rows[3] = {-1, -1, -1};
    for (int f = 0; f < 3; f++) {
        // The middle row of the body, as runs of body (B), shading (s) and transparent (.) pixels.
        int top = -1, bottom = -1;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 28; x++)
                if (at(f, o, x, y) == 0) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0);
        rows[f] = top;
        int mid = (top + bottom) / 2;
        std::string kinds;
        for (int x = 0; x < 28; x++) {
            uint8_t v = at(f, o, x, mid);
            char k = v == 0 ? 'B' : v == 255 ? '.' : 's';
            if (kinds.empty() || kinds.back() != k)
                kinds += k;
        }
        // Two body strokes with a transparent counter between them, shading outside.
        size_t b1 = kinds.find('B'), b2 = kinds.rfind('B');
        ASSERT_NE(b1, b2) << kinds;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'B'), 2) << kinds;
        EXPECT_NE(kinds.substr(b1, b2 - b1).find('.'), std::string::npos) << kinds;
        EXPECT_EQ(kinds[b1 - 1], 's') << kinds;
        EXPECT_EQ(kinds[b2 + 1], 's') << kinds;
    }
    EXPECT_EQ(rows[1] - rows[0], 1);
    EXPECT_EQ(rows[2] - rows[1], 1);
    EXPECT_EQ(run(std::string(TTF2FONT) + " /nonexistent.ttf -o " + out, &err), 1);
    EXPECT_NE(err.find("ttf2font: "), std::string::npos);
    EXPECT_EQ(run(std::string(TTF2FONT) + " --help"), 0);
}

// ttf2font says which pixel size it used: the one it chose is the largest
// that fits (one more is refused), and a given one is named as given.
TEST(Ttf2font, ReportsTheSizeItUsed)
{
    const char *font = "/usr/share/fonts/truetype/eurofurence/eurof75.ttf";
    if (access(font, R_OK) != 0)
        GTEST_SKIP() << "fonts-eurofurence is not installed";
    std::string out = tmpdir() + "/sized.raw", err;
    ASSERT_EQ(run(std::string(TTF2FONT) + " " + font + " -o " + out, &err), 0) << err;
    int size = 0;
    ASSERT_EQ(std::sscanf(err.c_str(), "ttf2font: pixel size %d, the largest whose glyphs fit", &size), 1) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    std::string chosen = read_file(out);
    ASSERT_EQ(run(std::string(TTF2FONT) + " --size " + std::to_string(size) + " " + font + " -o " + out, &err), 0);
    EXPECT_EQ(err.rfind("ttf2font: pixel size " + std::to_string(size) + ", as given: ", 0), 0u) << err;
    EXPECT_EQ(read_file(out), chosen) << "the size given is not the size chosen";
    EXPECT_EQ(run(std::string(TTF2FONT) + " --size " + std::to_string(size + 1) + " " + font + " -o " + out, &err), 1);
    EXPECT_EQ(err, "ttf2font: --size " + std::to_string(size + 1) + " is too large for 32-pixel cells\n");
}
