// svg2draw: turns SVG art into a line drawing (stroke text file) that builds up outline first, details last.
#include "cli.h"
#include "geom.h"
#include "inputs.h"
#include "svg.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace svgart;

// Reads SVG shapes, fits them into a pixel box and writes their colour boundaries and stroke
// centre lines as an ordered list of pen strokes. Options land in one settings struct, which
// read_art uses to find scale and offset; line_groups then cuts the fills against each other in
// integer clipper units. order_strokes trims those lines against what earlier groups have drawn
// and chains them by pen distance, fit_strokes limits and resamples them, and stroke_text prints
// them. The steps must run in this order, because each works on the result of the one before, and
// a failing step ends the run with a non-zero status.
static const char TOOL[] = "svg2draw";

// The defaults quoted in this text are stored separately in settings, and the 1000 stroke limit in
// fit_strokes, so a change to one must be made in both places.
static const char *usage =
    "Usage: svg2draw [options] INPUT.svg[@tx,ty[,sx[,sy]]]... -o OUTPUT.txt\n"
    "\n"
    "Turns SVG art into a line drawing for the demo's drawing scenes: the\n"
    "boundaries between the visible colour areas of filled art (and the centre\n"
    "lines of stroked paths) become strokes, each boundary drawn once. The\n"
    "strokes are ordered to build up pleasingly: the silhouette first, then the\n"
    "colour areas from the largest to the smallest, the pen moving to the\n"
    "nearest next stroke. The art is fitted into a box of the 320x200 screen\n"
    "and written in the stroke text format (eighth pixels; the reader shifts\n"
    "y up by 26 pixels, which the output compensates).\n"
    "\n"
    "  -o, --output FILE output file (default: standard output)\n"
    "  --box X0,Y0,X1,Y1 screen box in pixels to fit the art into (default 0,0,320,200)\n"
    "  --segments N      resample the strokes to exactly N segments in all (default: keep\n"
    "                    the simplified points); the pen then moves at an even speed\n"
    "  --tolerance T     flattening and simplification tolerance in pixels (default 0.3)\n"
    "  --gap G           a line within G pixels of one already drawn is left out (default 1.2)\n"
    "  --min-length L    leave out strokes shorter than L pixels (default 2)\n"
    "  --no-silhouette   do not draw the outline of the whole art first\n"
    "  --stats           print the numbers of strokes and segments\n"
    "  --strict          treat warnings about content left out as errors (exit 1)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The SVG is read as svg2cgm reads it (gradients as their average colour and\n"
    "text, images, filters, masks, clip paths, patterns and markers left out, with\n"
    "one warning per kind; dashes and nested viewports drawn); translucent paint\n"
    "is drawn as opaque, with a warning.\n"
    "\n"
    "A drawing holds at most 1000 strokes; the shortest are left out past that.\n";

// Pixel coordinates are multiplied by this and rounded, so 10.5 pixels becomes 672, off by at most
// 1/128 pixel per axis. It is a double so that dividing the clipper's integers by it keeps the
// fraction.
static const double unit = 64; // working units per pixel for the polygon clipper

using polyline = std::vector<pt>;

// Adds up the straight distances between neighbouring points; an empty line or a single point
// gives 0.
static double length(const polyline &p)
{
    double l = 0;
    for (size_t i = 1; i < p.size(); i++)
        l += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return l;
}

// Returns k + 1 points at even distances along p, with both ends kept exactly. Inner corners of p
// are not kept unless a sample falls on them. With k above 1, p needs at least two points. For a
// length of 10 and k = 4 the inner points lie at 2.5, 5 and 7.5.
static polyline resample(const polyline &p, int k)
{
    double total = length(p);
    polyline out{p.front()};
    size_t seg = 1;
    double done = 0; // length before p[seg-1]
    for (int i = 1; i < k; i++) {
        double want = total * i / k;
        // The wanted distance grows with i, so seg and done carry on from the last sample instead
        // of starting over. Stopping at the last segment keeps a rounding error in the sum from
        // running past the end of p.
        while (seg < p.size() - 1 && done + std::hypot(p[seg].x - p[seg - 1].x, p[seg].y - p[seg - 1].y) < want) {
            done += std::hypot(p[seg].x - p[seg - 1].x, p[seg].y - p[seg - 1].y);
            seg++;
        }
        double sl = std::hypot(p[seg].x - p[seg - 1].x, p[seg].y - p[seg - 1].y);
        // Repeated points make a segment of length 0, which would otherwise divide by zero; the
        // clamp holds the sample on the segment.
        double t = sl > 0 ? std::clamp((want - done) / sl, 0.0, 1.0) : 0;
        out.push_back({p[seg - 1].x + t * (p[seg].x - p[seg - 1].x), p[seg - 1].y + t * (p[seg].y - p[seg - 1].y)});
    }
    out.push_back(p.back());
    return out;
}

// What the command line asks for.
struct settings {
    inputs art;
    std::string outpath;
    double bx0 = 0, by0 = 0, bx1 = 320, by1 = 200, tol = 0.3, gap = 1.2, min_len = 2;
    // Zero means no resampling: the simplified points are written as they are.
    long segments = 0;
    bool silhouette = true, stats = false;
};

// The --box value: four numbers, X0 < X1 and Y0 < Y1.
static bool read_box(const std::string &v, settings &set)
{
    std::vector<std::string> parts = cli_split(v);
    double b[4];
    // The count is tested before parts[i] is read, so a short list is refused without reading past
    // its end. Values go to b first, which leaves the settings untouched when a later number
    // fails.
    for (size_t i = 0; i < 4; i++)
        if (parts.size() != 4 || !cli_number(parts[i], -DBL_MAX, DBL_MAX, b[i]))
            return false;
    // Written as a negated "greater than" so that a NaN would be refused too.
    if (!(b[2] > b[0] && b[3] > b[1]))
        return false;
    set.bx0 = b[0], set.by0 = b[1], set.bx1 = b[2], set.by1 = b[3];
    return true;
}

// Options: reads the command line into `set`. Returns -1 to go on, or the
// exit status (after --help, --version or a message).
static int read_options(int argc, char **argv, settings &set)
{
    set.art.tool = TOOL;
    auto bad = [](const char *option, const std::string &v, const char *allowed) {
        return cli_refuse(TOOL, option, v, allowed);
    };
    // The handlers store straight into set through references and return true to accept the value.
    // The plain switches use the value of their assignment as that result, which is why
    // --no-silhouette negates it: it assigns false but must return true.
    std::vector<cli_option> options = {
        {"output", 'o', true, [&](const std::string &v) { return set.outpath = v, true; }},
        {"box", 0, true,
         [&](const std::string &v) {
             return read_box(v, set) || bad("--box", v, "X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1");
         }},
        {"segments", 0, true,
         [&](const std::string &v) {
             int n;
             if (!cli_int(v, 1, 1000000, n))
                 return bad("--segments", v, "a whole number from 1 to 1000000");
             set.segments = n;
             return true;
         }},
        {"tolerance", 0, true,
         [&](const std::string &v) {
             // The second test keeps out zero itself, which --gap and --min-length accept.
             return (cli_number(v, 0, DBL_MAX, set.tol) && set.tol > 0) || bad("--tolerance", v, "a number above 0");
         }},
        {"gap", 0, true, cli_number_option(TOOL, "--gap", 0, DBL_MAX, &set.gap, "a number of 0 or more")},
        {"min-length", 0, true,
         cli_number_option(TOOL, "--min-length", 0, DBL_MAX, &set.min_len, "a number of 0 or more")},
        {"no-silhouette", 0, false, [&](const std::string &) { return !(set.silhouette = false); }},
        {"stats", 0, false, [&](const std::string &) { return set.stats = true; }},
        {"strict", 0, false, [&](const std::string &) { return set.art.strict = true; }},
    };
    if (int status = cli_parse(TOOL, usage, argc, argv, options, set.art.files); status >= 0)
        return status;
    if (set.art.files.empty()) {
        refuse(TOOL, "no input (see --help)");
        return CLI_USAGE;
    }
    return -1;
}

// The art in screen pixels: centred in the box and as large as fits.
struct placed_art {
    // The shapes stay in the art's own coordinates; to_px scales first and then shifts, and has to
    // be applied wherever pixels are needed.
    std::vector<shape> shapes;
    double scale = 1, ox = 0, oy = 0;
    pt to_px(pt q) const { return pt{ox + q.x * scale, oy + q.y * scale}; }
};

// Inputs: two passes, the first finds the art's extent, the second flattens
// the curves with the tolerance expressed in pixels. False after saying why.
static bool read_art(settings &set, placed_art &art)
{
    // Lines follow colour areas, not their opacity: translucent paint is
    // drawn as opaque, and paint that cannot be seen not at all.
    set.art.review = [](image &img) {
        // Counts translucent paints, not shapes: a shape whose fill and stroke are both
        // translucent adds two. The line reported is that of the first one found.
        warning seethrough{"translucent paint (opacity, fill-opacity, rgba): drawn as opaque", 0, 0};
        for (auto &s : img.shapes)
            for (paint *pa : {&s.fill, &s.stroke})
                if (pa->set && pa->alpha < 1) {
                    if (seethrough.count++ == 0)
                        seethrough.line = s.line;
                    // Paint this faint is switched off, so the shape is skipped later by the tests
                    // on fill.set and stroke.set.
                    if (pa->alpha < 0.01)
                        pa->set = false;
                }
        if (seethrough.count)
            img.warnings.push_back(seethrough);
    };
    // The scale is not known yet, so this pass flattens with a fixed tolerance in art units, good
    // enough to measure the extent.
    if (!read_inputs(set.art, 1e-2, art.shapes))
        return false;
    extent art_box = extent_of(art.shapes, false);
    if (art_box.empty())
        return refuse(TOOL, "the input has nothing to draw");
    double ax0 = art_box.x0, ay0 = art_box.y0, ax1 = art_box.x1, ay1 = art_box.y1;
    // The smaller ratio wins, so that both directions fit: art of 100 by 100 in the default box
    // gives min(3.2, 2) = 2. The lower limit of 1e-9 avoids a division by zero for art without
    // width or height, such as a single horizontal line.
    art.scale =
        std::min((set.bx1 - set.bx0) / std::max(ax1 - ax0, 1e-9), (set.by1 - set.by0) / std::max(ay1 - ay0, 1e-9));
    // Maps the middle of the art to the middle of the box. Art from 0 to 100 at scale 2 gets ox =
    // 160 - 50 * 2 = 60 and oy = 100 - 50 * 2 = 0.
    art.ox = (set.bx0 + set.bx1) / 2 - (ax0 + ax1) / 2 * art.scale;
    art.oy = (set.by0 + set.by1) / 2 - (ay0 + ay1) / 2 * art.scale;
    // Dividing by the scale turns pixels into art units. Half the tolerance goes to flattening,
    // since order_strokes simplifies the same lines again: 0.3 at scale 2 gives 0.075 art units,
    // or 0.15 pixel.
    return read_inputs(set.art, set.tol / art.scale * 0.5, art.shapes);
}

static ipath to_units(const polyline &l)
{
    ipath ip;
    for (auto &q : l)
        ip.push_back({std::lround(q.x * unit), std::lround(q.y * unit)});
    return ip;
}

// Conversion, first step: the lines to draw in groups, in drawing order:
// the silhouette (unless left out), then the boundaries of the visible area
// of each colour, the largest area first, then the stroked paths.
static std::vector<std::vector<polyline>> line_groups(const settings &set, const placed_art &art)
{
    const std::vector<shape> &shapes = art.shapes;
    auto to_int = [&](const subpath &sp) {
        ipath p;
        for (auto &q : sp.pts) {
            pt s = art.to_px(q);
            p.push_back({std::lround(s.x * unit), std::lround(s.y * unit)});
        }
        return p;
    };
    // Visible area of every filled shape (what later shapes leave uncovered), grouped by colour.
    std::vector<ipaths> fills(shapes.size());
    for (size_t i = 0; i < shapes.size(); i++)
        if (shapes[i].fill.set) {
            ipaths rings;
            for (auto &sp : shapes[i].paths)
                rings.push_back(to_int(sp));
            // Resolves self-intersections with the shape's own fill rule, so the later clipping
            // can use the non-zero rule for all shapes. Entries of fills match shapes by index and
            // stay empty for shapes without a fill.
            ClipperLib::SimplifyPolygons(rings, fills[i],
                                         shapes[i].evenodd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero);
        }
    ipaths above;
    std::map<uint32_t, ipaths> by_color;
    std::vector<uint32_t> color_order;
    // Runs from the last painted shape to the first, so that above holds the union of the fills
    // that lie over shape i.
    for (size_t i = shapes.size(); i-- > 0;) {
        if (fills[i].empty())
            continue;
        ClipperLib::Clipper c;
        c.AddPaths(fills[i], ClipperLib::ptSubject, true);
        c.AddPaths(above, ClipperLib::ptClip, true);
        ipaths vis;
        // Must come before the union below, or the shape would hide itself. With a 40 pixel blue
        // square painted inside a 100 pixel red one, blue stays whole and red keeps a hole, with
        // 10000 - 1600 = 8400 square pixels visible.
        c.Execute(ClipperLib::ctDifference, vis, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        uint32_t col = shapes[i].fill.rgb;
        if (!by_color.count(col))
            color_order.push_back(col);
        by_color[col].insert(by_color[col].end(), vis.begin(), vis.end());
        ClipperLib::Clipper u;
        u.AddPaths(above, ClipperLib::ptSubject, true);
        u.AddPaths(fills[i], ClipperLib::ptClip, true);
        u.Execute(ClipperLib::ctUnion, above, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }

    std::vector<std::vector<polyline>> groups;
    auto rings_to_lines = [&](const ipaths &rings) {
        std::vector<polyline> out;
        for (auto &r : rings) {
            if (r.size() < 2)
                continue;
            polyline l;
            for (auto &q : r)
                l.push_back({q.X / unit, q.Y / unit});
            // The clipper leaves the closing edge of a ring implied. These rings are later cut as
            // open lines, so the first point is repeated to draw that edge.
            l.push_back(l.front());
            out.push_back(std::move(l));
        }
        return out;
    };
    // After the loop above covers every filled shape, so its rings are the outer outline and any
    // gaps in it. Stroked paths do not add to it.
    if (set.silhouette)
        groups.push_back(rings_to_lines(above));
    std::vector<std::pair<double, uint32_t>> areas;
    for (uint32_t c : color_order) {
        ipaths merged;
        // Merges shapes of the same colour, so edges where they overlap or adjoin do not become
        // lines.
        ClipperLib::SimplifyPolygons(by_color[c], merged, ClipperLib::pftNonZero);
        by_color[c] = merged;
        // Holes run the other way round and have negative area, so the plain sum already subtracts
        // them. The result is in squared working units and serves only for sorting.
        double a = 0;
        for (auto &r : merged)
            a += ClipperLib::Area(r);
        areas.push_back({std::fabs(a), c});
    }
    // Colours of equal area keep the order in which they were met, topmost shape first.
    std::stable_sort(areas.begin(), areas.end(), [](auto &x, auto &y) { return x.first > y.first; });
    for (auto &[a, c] : areas)
        groups.push_back(rings_to_lines(by_color[c]));
    std::vector<polyline> strokes_src;
    for (auto &s : shapes)
        if (s.stroke.set && s.stroke_width > 0)
            for (auto &sp : s.paths) {
                polyline l;
                for (auto &q : sp.pts)
                    l.push_back(art.to_px(q));
                // A closed subpath is only flagged as such, so its last edge is added here.
                if (sp.closed && !l.empty())
                    l.push_back(l.front());
                strokes_src.push_back(std::move(l));
            }
    if (!strokes_src.empty())
        groups.push_back(strokes_src);
    return groups;
}

// Conversion, second step: the strokes in drawing order, each line only
// where nothing has been drawn near it yet, simplified; the pen goes from
// the top of the box to the nearest next stroke.
static std::vector<polyline> order_strokes(const settings &set, const std::vector<std::vector<polyline>> &groups)
{
    // Region within the gap of lines drawn by earlier groups. It grows only after a whole group is
    // done, so lines of one group do not trim each other. With a gap of 0 it stays empty and
    // nothing is trimmed.
    ipaths covered;
    std::vector<polyline> out;
    pt pen{(set.bx0 + set.bx1) / 2, set.by0};
    for (auto &g : groups) {
        std::vector<polyline> fresh;
        for (auto &l : g) {
            ClipperLib::Clipper c;
            // The line goes in as an open path and the covered region as closed areas. The clipper
            // returns open paths only through a PolyTree. A boundary shared by two colours is
            // drawn with the larger area; the smaller area's copy falls inside the covered region
            // and vanishes.
            c.AddPath(to_units(l), ClipperLib::ptSubject, false);
            c.AddPaths(covered, ClipperLib::ptClip, true);
            ClipperLib::PolyTree t;
            c.Execute(ClipperLib::ctDifference, t, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            ipaths pieces;
            ClipperLib::OpenPathsFromPolyTree(t, pieces);
            for (auto &pc : pieces) {
                polyline pl;
                for (auto &q : pc)
                    pl.push_back({q.X / unit, q.Y / unit});
                pl = simplify_line(pl, set.tol);
                // Length is tested before joining, so a short piece is dropped even if it touches
                // a longer one.
                if (pl.size() >= 2 && length(pl) >= set.min_len)
                    fresh.push_back(std::move(pl));
            }
        }
        // Join pieces that meet end to start (a closed ring cut at its start point).
        for (size_t i = 0; i < fresh.size(); i++)
            for (size_t j = 0; j < fresh.size(); j++) {
                if (i == j || fresh[i].empty() || fresh[j].empty())
                    continue;
                pt e = fresh[i].back(), s = fresh[j].front();
                // Compares an end with a start, without turning pieces round. Pieces C to A and A
                // to B become C to A to B, and the shared point is kept once.
                if (std::hypot(e.x - s.x, e.y - s.y) < 1e-6) {
                    fresh[i].insert(fresh[i].end(), fresh[j].begin() + 1, fresh[j].end());
                    fresh[j].clear();
                    // Wraps to 0 with the loop's increment, so the search starts over: the joined
                    // line has a new end, which may meet a piece already passed. It comes to an
                    // end because each join empties one piece.
                    j = static_cast<size_t>(-1);
                }
            }
        fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](auto &p) { return p.empty(); }), fresh.end());
        // The pen goes to the nearest start (or end: then the stroke is reversed).
        std::vector<bool> used(fresh.size(), false);
        ipaths drawn;
        for (size_t n = 0; n < fresh.size(); n++) {
            size_t best = 0;
            bool rev = false;
            double bd = 1e300;
            for (size_t i = 0; i < fresh.size(); i++) {
                if (used[i])
                    continue;
                double ds = std::hypot(fresh[i].front().x - pen.x, fresh[i].front().y - pen.y);
                double de = std::hypot(fresh[i].back().x - pen.x, fresh[i].back().y - pen.y);
                // The strict comparison settles ties for the start and the lower index, so a
                // closed ring, whose two ends are equally far, keeps its direction.
                if (ds < bd)
                    bd = ds, best = i, rev = false;
                if (de < bd)
                    bd = de, best = i, rev = true;
            }
            used[best] = true;
            polyline pl = fresh[best];
            if (rev)
                std::reverse(pl.begin(), pl.end());
            // Taken after the reversal, so it is where the pen really stops. The position carries
            // over into the next group.
            pen = pl.back();
            drawn.push_back(to_units(pl));
            out.push_back(std::move(pl));
        }
        if (set.gap > 0 && !drawn.empty()) {
            ClipperLib::ClipperOffset off;
            // Widens the open lines to both sides with round ends. The distance is in working
            // units: a gap of 1.2 pixels is 76.8.
            off.AddPaths(drawn, ClipperLib::jtRound, ClipperLib::etOpenRound);
            ipaths grown;
            off.Execute(grown, set.gap * unit);
            ClipperLib::Clipper u;
            u.AddPaths(covered, ClipperLib::ptSubject, true);
            u.AddPaths(grown, ClipperLib::ptClip, true);
            u.Execute(ClipperLib::ctUnion, covered, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        }
    }
    return out;
}

// Conversion, last step: at most 1000 strokes (the shortest left out, with
// a warning) and, with --segments, exactly that many segments in all, shared
// by length. False after saying why.
static bool fit_strokes(const settings &set, std::vector<polyline> &out)
{
    if (out.size() > 1000) {
        std::vector<size_t> idx(out.size());
        for (size_t i = 0; i < idx.size(); i++)
            idx[i] = i;
        // Sorts indices instead of the strokes, so that those kept can be copied out below in
        // their drawing order.
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return length(out[a]) > length(out[b]); });
        std::vector<bool> keep(out.size(), false);
        for (size_t i = 0; i < 1000; i++)
            keep[idx[i]] = true;
        std::vector<polyline> k;
        for (size_t i = 0; i < out.size(); i++)
            if (keep[i])
                k.push_back(std::move(out[i]));
        // Has to be printed before the swap, while out still has its old size.
        std::fprintf(stderr, "svg2draw: warning: %zu short strokes left out (at most 1000)\n", out.size() - 1000);
        out.swap(k);
    }
    if (out.empty())
        return refuse(TOOL, "no lines to draw");
    long segments = set.segments;
    if (segments > 0) {
        // A stroke needs at least one segment, so a smaller total cannot be met. This also
        // guarantees that the reduction further down finds a stroke with more than one.
        if (segments < static_cast<long>(out.size()))
            return refuse(TOOL,
                          "--segments is smaller than the number of strokes (" + std::to_string(out.size()) + ")");
        double total = 0;
        for (auto &p : out)
            total += length(p);
        // Largest remainder: every stroke gets at least one segment.
        std::vector<long> k(out.size());
        std::vector<std::pair<double, size_t>> rem;
        long sum = 0;
        for (size_t i = 0; i < out.size(); i++) {
            // Lengths 5, 3 and 2 with 7 segments give shares of 3.5, 2.1 and 1.4, rounded down to
            // 3, 2 and 1. The one left over goes to the largest fraction, making 4, 2 and 1.
            double share = length(out[i]) / total * static_cast<double>(segments);
            k[i] = std::max(1L, static_cast<long>(std::floor(share)));
            rem.push_back({share - std::floor(share), i});
            sum += k[i];
        }
        std::stable_sort(rem.begin(), rem.end(), [](auto &a, auto &b) { return a.first > b.first; });
        for (size_t j = 0; sum < segments; j = (j + 1) % rem.size())
            k[rem[j].second]++, sum++;
        // Raising tiny shares to 1 can overshoot. Lengths 98, 1 and 1 with 4 segments start as 3,
        // 1 and 1, and the largest gives one back to leave 2, 1 and 1.
        while (sum > segments) {
            size_t big = static_cast<size_t>(std::max_element(k.begin(), k.end()) - k.begin());
            k[big]--, sum--;
        }
        for (size_t i = 0; i < out.size(); i++)
            out[i] = resample(out[i], static_cast<int>(k[i]));
    }
    return true;
}

// Output: the stroke text file, eighth pixels with y shifted for the
// reader; `nseg` gets the number of segments.
static std::string stroke_text(const std::vector<polyline> &out, long &nseg)
{
    std::ostringstream o;
    nseg = 0;
    for (auto &p : out) {
        o << p.size();
        for (size_t i = 0; i < p.size(); i++) {
            // Breaks the line before every eighth point; the count takes up the first place. The
            // 208 is the 26 pixels in eighths, so the point 10,5 is written as 80 248.
            o << ((i + 1) % 8 == 0 ? "\n" : " ") << std::lround(p[i].x * 8) << " " << std::lround(p[i].y * 8) + 208;
        }
        o << "\n";
        nseg += static_cast<long>(p.size()) - 1;
    }
    // Ends the list, standing where the next stroke's point count would be.
    o << "-1\n";
    return o.str();
}

int main(int argc, char **argv)
{
    settings set;
    if (int status = read_options(argc, argv, set); status >= 0)
        return status;
    placed_art art;
    if (!read_art(set, art))
        return 1;
    std::vector<polyline> strokes = order_strokes(set, line_groups(set, art));
    if (!fit_strokes(set, strokes))
        return 1;
    long nseg;
    // stroke_text sets nseg while the argument is evaluated, so the value is ready for the
    // statistics below.
    if (!write_output(TOOL, set.outpath, stroke_text(strokes, nseg)))
        return 1;
    // Goes to standard error, so it does not mix with a drawing written to standard output.
    if (set.stats)
        std::fprintf(stderr, "svg2draw: %zu strokes, %ld segments\n", strokes.size(), nseg);
    return 0;
}
