// The CGM clear-text reader: tokens, colours, attributes, point lists,
// triangulation, normalisation, and the files it rejects.
#include "tests/vector/cgm_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> points_of(const cgm_prim *p)
{
    return std::vector<int32_t>(p->points, p->points + 2 * p->npoints);
}

std::vector<int32_t> tris_of(const cgm_prim *p)
{
    return std::vector<int32_t>(p->tris, p->tris + 6 * p->ntris);
}

int count_prims(const cgm_pic *pic)
{
    int n = 0;
    for (const cgm_prim *p = pic->prims; p; p = p->next)
        n++;
    return n;
}

TEST(CgmLoad, FirstTokenMustBeBegmf)
{
    for (const char *text :
         {"begmf 'x'; colrtable 0 1 2 3;", "BEGMF; colrtable 0 1 2 3;", "", "  \n", "'x' BEGMF colrtable 0 1 2 3;"}) {
        EXPECT_EQ(load_text(text), nullptr) << text;
        ASSERT_NE(cgm_errorstr, nullptr);
        EXPECT_NE(std::string(cgm_errorstr).find("BEGMF"), std::string::npos);
    }
    EXPECT_EQ(cgm_load(ZOOT_TEST_DATA "/vector/no-such-file.cgm"), nullptr);
    EXPECT_NE(cgm_errorstr, nullptr);
}

TEST(CgmLoad, FirstColourTable)
{
    // The start index is ignored: triple k is colour k and file colour k.
    Pic pic = load_body("fillcolr 2; polygon (0,0) (10,0) (0,10);");
    ASSERT_TRUE(pic) << cgm_errorstr;
    EXPECT_EQ(pic->ncolors, 2);
    EXPECT_EQ(pic->colors[0], 0u);
    EXPECT_EQ(pic->colors[1], 0xFF0000u);
    EXPECT_EQ(pic->colors[2], 0x0000FFu);
    EXPECT_EQ(pic->colors[3], 0u) << "entries past ncolors are zero";
    EXPECT_EQ(pic->prims->fill, 2);
    EXPECT_EQ(pic->prims->line, 1) << "the initial line colour is picture colour 1";

    // Components are packed without range limits; "3;" as blue ends the table.
    Pic big = load_text("BEGMF x; mfdesc 'colrtable'; colrtable 5 1 256 3;");
    ASSERT_TRUE(big) << cgm_errorstr;
    EXPECT_EQ(big->ncolors, 1);
    EXPECT_EQ(big->colors[1], 1u * 65536 + 256 * 256 + 3);
}

TEST(CgmLoad, BodyColourDefinitions)
{
    struct Case {
        const char *body;
        int32_t want_fill;
        int32_t want_ncolors;
    } cases[] = {
        {"colrtable 7 255 0 0; fillcolr 7;", 1, 2},                    // equal to colour 1: reused
        {"colrtable 7 1 2 3; fillcolr 7;", 3, 3},                      // new colour 3
        {"colrtable 7 1 2 3; colrtable 8 1 2 3; fillcolr 8;", 3, 3},   // second use finds colour 3
        {"colrtable 7 255 0 0; fillcolr 7; colrtable 7 1 2 3;", 1, 3}, // looked up at fillcolr
        {"colrtable 7 0 0 255 1 2 3; fillcolr 7;", 2, 2},              // extra triples are skipped
        {"colrtable 7 0 0 255; colrtable 7 1 2 3; fillcolr 7;", 3, 3}, // the last definition counts
    };
    for (const auto &c : cases) {
        Pic pic = load_body(std::string(c.body) + " polygon (0,0) (10,0) (0,10);");
        ASSERT_TRUE(pic) << cgm_errorstr;
        EXPECT_EQ(pic->prims->fill, c.want_fill) << c.body;
        EXPECT_EQ(pic->ncolors, c.want_ncolors) << c.body;
    }
    // Equal colours inside the first table: the highest index wins.
    Pic dup = load_text(
        "BEGMF x; colrtable 0 9 9 9 9 9 9; colrtable 4 9 9 9; fillcolr 4; "
        "polygon (0,0) (10,0) (0,10);");
    ASSERT_TRUE(dup) << cgm_errorstr;
    EXPECT_EQ(dup->prims->fill, 2);
}

TEST(CgmLoad, ColourMapCarriesOverBetweenLoads)
{
    Pic first = load_body("colrtable 50 1 2 3; colrtable 51 4 5 6;");
    ASSERT_TRUE(first) << cgm_errorstr;
    // File index 51 is not defined here: it keeps the mapping to colour 4.
    Pic second = load_body("fillcolr 51; linecolr 1; polygon (0,0) (10,0) (0,10);");
    ASSERT_TRUE(second) << cgm_errorstr;
    EXPECT_EQ(second->prims->fill, 4);
    EXPECT_EQ(second->prims->line, 1);
    // Attributes do not carry over: a new file starts with colour 1.
    Pic third = load_body("polygon (0,0) (10,0) (0,10);");
    EXPECT_EQ(third->prims->fill, 1);
}

TEST(CgmLoad, AttributesAndFlags)
{
    struct Case {
        const char *body; // followed by a polygon and a line
        int32_t polygon_flags, line_flags, width;
    } cases[] = {
        {"", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 1},
        {"linewidth 14;", CGM_FILL, CGM_OUTLINE, 0}, // width 0: no polygon outline
        {"linewidth 45;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 3},
        {"edgewidth 30;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 2}, // same width as linewidth
        {"linewidth -31;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, -2},
        {"intstyle EMPTY;", CGM_OUTLINE, CGM_OUTLINE, 1},
        {"intstyle HOLLOW;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 1}, // H leaves it unchanged
        {"intstyle EMPTY; intstyle SOLID;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 1},
        {"intstyle EMPTY; intstyle HOLLOW;", CGM_OUTLINE, CGM_OUTLINE, 1},
        {"edgevis OFF;", CGM_FILL, CGM_OUTLINE, 1},
        {"edgevis OFF; edgevis ON;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 1},
        {"edgevis OFF; edgevis X;", CGM_FILL, CGM_OUTLINE, 1},
        {"intstyle EMPTY; edgevis OFF;", 0, CGM_OUTLINE, 1},
        // An argument is itself tested against the later keywords.
        {"fillcolr linewidth 45;", CGM_OUTLINE | CGM_FILL, CGM_OUTLINE, 3},
    };
    for (const auto &c : cases) {
        Pic pic = load_body(std::string(c.body) + " polygon (0,0) (10,0) (0,10); line (0,0) (5,5);");
        ASSERT_TRUE(pic) << c.body << ": " << cgm_errorstr;
        ASSERT_EQ(count_prims(pic.get()), 2) << c.body;
        EXPECT_EQ(pic->prims->flags, c.polygon_flags) << c.body;
        EXPECT_EQ(pic->prims->next->flags, c.line_flags) << c.body;
        EXPECT_EQ(pic->prims->width, c.width) << c.body;
        EXPECT_EQ(pic->prims->next->width, c.width) << c.body;
    }
}

TEST(CgmLoad, ElementsBeforeTheColourTableAreIgnored)
{
    Pic pic = load_text(
        "BEGMF x; polygon (0,0) (1000,0) (0,1000); colrtable 0 1 2 3;\n"
        "polygon (0,0) (200,0) (0,100);");
    ASSERT_TRUE(pic) << cgm_errorstr;
    ASSERT_EQ(count_prims(pic.get()), 1);
    // The skipped polygon does not widen the box either.
    EXPECT_EQ(pic->prims->points[2], 65536);
}

TEST(CgmLoad, PointListSyntax)
{
    struct Case {
        const char *element;
        std::vector<int32_t> points; // before normalisation, as the box is fixed below
    } cases[] = {
        {"line (0,0)(200,100);", {0, 0, 200, 100}},
        {"line (0,0) (200,100);", {0, 0, 200, 100}},
        {"line junk ( 0,\n 0) x (200,100);", {0, 0, 200, 100}},
        {"line (0;0) (200.100];", {0, 0, 200, 100}}, // any single separator and closer
        {"line (+0,-0)(200,100);", {0, 0, 200, 100}},
        // ";" must follow ")" directly, or the list runs on into the next element.
        {"line (0,0) (100,50) ; line (200,100);", {0, 0, 100, 50, 200, 100}},
    };
    for (const auto &c : cases) {
        Pic pic = load_body(c.element);
        ASSERT_TRUE(pic) << c.element << ": " << cgm_errorstr;
        ASSERT_EQ(count_prims(pic.get()), 1) << c.element;
        // Box 0..200 x 0..100: centre (100, 50), half side 100.
        std::vector<int32_t> want;
        for (size_t i = 0; i < c.points.size(); i += 2) {
            want.push_back((c.points[i] - 100) * 65536 / 100);
            want.push_back((c.points[i + 1] - 50) * 65536 / 100);
        }
        EXPECT_EQ(points_of(pic->prims), want) << c.element;
    }
}

TEST(CgmLoad, RectangleBecomesPolygon)
{
    Pic pic = load_body("rect (10,10) (20,30);");
    ASSERT_TRUE(pic) << cgm_errorstr;
    const cgm_prim *p = pic->prims;
    EXPECT_EQ(p->flags, CGM_OUTLINE | CGM_FILL);
    // File points (10,10) (10,30) (20,30) (20,10) (10,10); the box has centre
    // (15, 20) and half side 10, so x -> (x - 15) * 6553.6, y -> (y - 20) * 6553.6.
    EXPECT_EQ(points_of(p),
              (std::vector<int32_t>{-32768, -65536, -32768, 65536, 32768, 65536, 32768, -65536, -32768, -65536}));
    // File triangles (20,10) (20,30) (10,30) and (10,30) (10,10) (20,10).
    EXPECT_EQ(tris_of(p), (std::vector<int32_t>{32768, -65536, 32768, 65536, -32768, 65536, //
                                                -32768, 65536, -32768, -65536, 32768, -65536}));
}

TEST(CgmLoad, Normalisation)
{
    struct Case {
        const char *element;
        std::vector<int32_t> want;
    } cases[] = {
        {"line (0,0) (200,100);", {-65536, -32768, 65536, 32768}},
        {"line (0,0) (100,200);", {-32768, -65536, 32768, 65536}},
        // Equal sides: the height is taken; odd sides truncate the centre and half.
        {"line (-3,-3) (4,4);", {-65536, -65536, 87381, 87381}},
        // The box starts at 10000 / -10000, not at the first point: x 10000..20010.
        {"line (20000,0) (20010,10);", {65405, -65, 65536, 65}},
        // Half side 0: one point, or a box one unit across.
        {"line (5,5) (5,5);", {0, 0, 0, 0}},
        {"line (5,5) (6,5);", {0, 0, 65536, 0}},
        // Coordinates whose 32-bit normalisation would overflow.
        {"line (-2000000000,0) (2000000000,1);", {-65536, 0, 65536, 0}},
        {"line (-2147483648,-2147483648) (2147483647,2147483647);", {-65536, -65536, 65536, 65536}},
    };
    for (const auto &c : cases) {
        Pic pic = load_body(c.element);
        ASSERT_TRUE(pic) << c.element << ": " << cgm_errorstr;
        EXPECT_EQ(points_of(pic->prims), c.want) << c.element;
    }
}

TEST(CgmLoad, PolygonOutlineStaysOpenUnlessClosed)
{
    Pic open = load_body("polygon (0,0) (10,0) (0,10);");
    Pic closed = load_body("polygon (0,0) (10,0) (0,10) (0,0);");
    ASSERT_TRUE(open && closed);
    EXPECT_EQ(open->prims->npoints, 3);
    EXPECT_EQ(closed->prims->npoints, 4);
    // The repeated point is dropped for the triangulation only.
    EXPECT_EQ(open->prims->ntris, 1);
    EXPECT_EQ(closed->prims->ntris, 1);
}

TEST(CgmLoad, PolygonsWithoutTriangles)
{
    for (const char *element : {"polygon (0,0);", "polygon (0,0) (5,5);", "polygon (0,0) (5,5) (0,0);",
                                "polygon (0,0) (5,0) (10,0);", "intstyle EMPTY; polygon (0,0) (5,0) (0,5);"}) {
        Pic pic = load_body(element);
        ASSERT_TRUE(pic) << element << ": " << cgm_errorstr;
        EXPECT_EQ(pic->prims->ntris, 0) << element;
    }
}

// Twice the signed area of the triangles, each of which must be
// counter-clockwise (y upward).
int64_t ccw_area2(const int32_t *tris, int ntris)
{
    int64_t sum = 0;
    for (int t = 0; t < ntris; t++) {
        const int32_t *v = tris + 6 * t;
        int64_t a = int64_t(v[2] - v[0]) * (v[5] - v[1]) - int64_t(v[3] - v[1]) * (v[4] - v[0]);
        EXPECT_GE(a, 0) << "triangle " << t;
        sum += a;
    }
    return sum;
}

TEST(CgmTriangulate, CoversSimplePolygons)
{
    struct Case {
        const char *what;
        std::vector<int32_t> pts;
        int want_tris;
        int64_t want_area2;
    } cases[] = {
        {"square, counter-clockwise", {0, 0, 10, 0, 10, 10, 0, 10}, 2, 200},
        {"square, clockwise", {0, 0, 0, 10, 10, 10, 10, 0}, 2, 200},
        // Clipping from the outer corner leaves three collinear points behind:
        // the next pass finds no ear and the whole fill is dropped. Started one
        // corner later, the same outline fills.
        {"L shape from the outer corner", {0, 0, 0, 20, 10, 20, 10, 10, 20, 10, 20, 0}, 0, 0},
        {"L shape from the next corner", {0, 20, 10, 20, 10, 10, 20, 10, 20, 0, 0, 0}, 4, 600},
        {"extra point on an edge", {0, 0, 10, 0, 20, 0, 20, 10, 0, 10}, 3, 400},
        {"arrow", {0, 0, 10, 5, 20, 0, 10, 20}, 2, 300},
        {"collinear", {0, 0, 5, 0, 10, 0}, 0, 0},
        {"bow tie", {0, 0, 10, 10, 10, 0, 0, 10}, 0, 0},
    };
    for (auto c : cases) {
        int n = static_cast<int>(c.pts.size() / 2);
        std::vector<int32_t> tris(6 * (n - 2));
        int got = cgm_triangulate(c.pts.data(), n, tris.data());
        EXPECT_EQ(got, c.want_tris) << c.what;
        EXPECT_EQ(ccw_area2(tris.data(), got), c.want_area2) << c.what;
    }
}

TEST(CgmTriangulate, CrossProductsKeepLow32Bits)
{
    // 50000 * 50000 wraps to a negative 32-bit product: this counter-clockwise
    // triangle is taken as clockwise and reversed, and its reversed ear wraps
    // back to positive.
    int32_t pts[] = {0, 0, 50000, 0, 0, 50000};
    int32_t tris[6];
    ASSERT_EQ(cgm_triangulate(pts, 3, tris), 1);
    EXPECT_EQ(std::vector<int32_t>(tris, tris + 6), (std::vector<int32_t>{0, 50000, 50000, 0, 0, 0}));
    // Without the wrap-around the same triangle is kept in order.
    int32_t small[] = {0, 0, 500, 0, 0, 500};
    ASSERT_EQ(cgm_triangulate(small, 3, tris), 1);
    EXPECT_EQ(std::vector<int32_t>(tris, tris + 6), (std::vector<int32_t>{0, 0, 500, 0, 0, 500}));
}

// Files that break a limit of the format, or end inside an element, are
// rejected with a reason that names it.
TEST(CgmLoad, RejectedFiles)
{
    std::string long_token(104, '7');
    std::string points500, points501;
    for (int i = 0; i < 500; i++)
        points500.append("(").append(std::to_string(i)).append(",").append(std::to_string(i % 7)).append(")");
    points501 = points500 + "(1,1)";
    std::string table99 = "BEGMF x; colrtable 0", table100;
    for (int i = 1; i <= 99; i++)
        table99.append(" ").append(std::to_string(i)).append(" 0 0");
    table100 = table99 + " 100 0 0;";
    table99 += ";";
    std::string colours200 = table99; // 99 + 100 body colours = 199, one more is too many
    for (int i = 0; i < 100; i++)
        colours200 += " colrtable 1 0 1 " + std::to_string(i) + ";";

    struct Case {
        std::string text;
        const char *reason; // nullptr: loads
    } cases[] = {
        {"BEGMF x; mfdesc 'x';", "no colrtable"},
        {"BEGMF x; colrtable", "end of file inside the first colrtable"},
        {"BEGMF x; colrtable 0 1 2 3 4 5", "end of file inside the first colrtable"},
        {"BEGMF x; colrtable 0 1 2 3 red 5 6;", "number expected in the first colrtable"},
        {table99, nullptr},
        {table100, "more than 99 colours"},
        {colours200, nullptr},
        {colours200 + " colrtable 2 9 9 9;", "more than 199 picture colours"},
        {colours200 + " colrtable 2 0 1 50;", nullptr}, // an existing colour is no new one
        {"BEGMF x; colrtable 0 1 1 1; colrtable 100 1 2 3;", "colrtable index 100 outside"},
        {"BEGMF x; colrtable 0 1 1 1; colrtable -1 1 2 3;", "colrtable index -1 outside"},
        {"BEGMF x; colrtable 0 1 1 1; colrtable 5 1 2", "end of file inside colrtable"},
        {"BEGMF x; colrtable 0 1 1 1; backcolr 1 x 2;", "number expected in backcolr"},
        {"BEGMF x; colrtable 0 1 1 1; fillcolr 100;", "fillcolr index 100 outside"},
        {"BEGMF x; colrtable 0 1 1 1; linecolr -5;", "linecolr index -5 outside"},
        {"BEGMF x; colrtable 0 1 1 1; fillcolr 99; linecolr 0;", nullptr},
        {"BEGMF x; colrtable 0 1 1 1; fillcolr", "end of file inside fillcolr"},
        {"BEGMF x; colrtable 0 1 1 1; linewidth " + long_token, "token longer than 103 characters"},
        {"BEGMF x; colrtable 0 1 1 " + long_token, "token longer than 103 characters"},
        // A long token that is only skipped is harmless.
        {"BEGMF " + long_token + " colrtable 0 1 1 1; text " + long_token + ";", nullptr},
        {"BEGMF x; colrtable 0 1 1 1; line (1,2) (3,4)", "end of file inside line"},
        {"BEGMF x; colrtable 0 1 1 1; line (1,2) (3,", "end of file inside line"},
        {"BEGMF x; colrtable 0 1 1 1; polygon", "end of file inside polygon"},
        {"BEGMF x; colrtable 0 1 1 1; polygon (a,1);", "number expected in polygon"},
        {"BEGMF x; colrtable 0 1 1 1; line " + points500 + ";", nullptr},
        {"BEGMF x; colrtable 0 1 1 1; line " + points501 + ";", "more than 500 points in one line element"},
        {"BEGMF x; colrtable 0 1 1 1; polygon " + points500 + ";", nullptr},
        {"BEGMF x; colrtable 0 1 1 1; polygon " + points501 + ";", "more than 500 points in one polygon element"},
        {"BEGMF x; colrtable 0 1 1 1; rect (1,2);", "rect needs two corner points"},
    };
    for (const auto &c : cases) {
        Pic pic = load_text(c.text);
        std::string what = c.text.substr(0, 80);
        if (!c.reason) {
            EXPECT_TRUE(pic) << what << ": " << (cgm_errorstr ? cgm_errorstr : "");
            continue;
        }
        EXPECT_FALSE(pic) << what;
        ASSERT_NE(cgm_errorstr, nullptr) << what;
        EXPECT_NE(std::string(cgm_errorstr).find(c.reason), std::string::npos)
            << what << ": got \"" << cgm_errorstr << "\"";
    }
}

// The fuzzer's inputs at the format's limits really reach them: each is
// refused for the limit it is named after (a file the reader took apart
// differently would pass the replay without ever testing the limit).
TEST(CgmLoad, LimitInputsReachTheirLimits)
{
    const struct {
        const char *file, *reason;
    } cases[] = {
        {"too_many_points.cgm", "line 2: more than 500 points in one polygon element"},
        {"long_argument.cgm", "token longer than 103 characters"},
        {"colours_199.cgm", "line 103: more than 199 picture colours"},
        {"colours_table100.cgm", "first colrtable has more than 99 colours"},
    };
    for (const auto &c : cases) {
        std::string path = ZOOT_SOURCE_DIR "/tests/fuzz/cgm_load_fuzz/" + std::string(c.file);
        Pic pic(cgm_load(path.c_str()));
        EXPECT_FALSE(pic) << c.file;
        ASSERT_NE(cgm_errorstr, nullptr) << c.file;
        EXPECT_NE(std::string(cgm_errorstr).find(c.reason), std::string::npos)
            << c.file << ": got \"" << cgm_errorstr << "\"";
    }
}

TEST(CgmLoad, ReasonNamesTheLine)
{
    EXPECT_FALSE(load_text("BEGMF x;\ncolrtable 0 1 1 1;\n\nfillcolr 300;\n"));
    EXPECT_STREQ(cgm_errorstr, "line 4: fillcolr index 300 outside the file colour indices 0-99");
}

TEST(CgmLoad, HandMadeFileFromDisk)
{
    Pic pic(cgm_load(ZOOT_SOURCE_DIR "/tests/fuzz/cgm_load_fuzz/flag.cgm"));
    ASSERT_TRUE(pic) << cgm_errorstr;
    EXPECT_EQ(pic->ncolors, 4);
    EXPECT_EQ(pic->background, 0x102030u);
    ASSERT_EQ(count_prims(pic.get()), 3);
}

} // namespace
