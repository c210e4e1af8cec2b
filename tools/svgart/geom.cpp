// Polygon clean-up, simplification, hole bridging and the reader's ear-clipping check.
#include "geom.h"

#include "vector/cgm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace svgart {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// Turns integer rings into regions of one outer contour plus its direct holes, then thins,
// bridges, tests, measures and halves them. The recursive collect flattens Clipper's PolyTree,
// whose levels alternate between outers and holes, for both regions_of and split_region; an island
// inside a hole becomes a region of its own and lands in the list before the region around it.
// bridge makes a region into a single ring by having bridge_hole splice one hole after another
// into a growing outer ring, a form that reader_triangulates can test. The functions share no
// state, and failure shows as an empty ring or false.
static void collect(const ClipperLib::PolyNode *outer, std::vector<region> &out)
{
    region r;
    r.outer = outer->Contour;
    for (const ClipperLib::PolyNode *h : outer->Childs) {
        r.holes.push_back(h->Contour);
        for (const ClipperLib::PolyNode *island : h->Childs)
            collect(island, out);
    }
    out.push_back(std::move(r));
}

// All rings go into one union, so the fill rule settles overlaps: two nested rings of the same
// direction give one solid region under non-zero, but a region with a hole under even-odd.
std::vector<region> regions_of(const ipaths &rings, bool evenodd)
{
    ClipperLib::Clipper c;
    // Makes Clipper split contours that touch themselves at a vertex, which ear clipping of simple
    // polygons relies on.
    c.StrictlySimple(true);
    // Rings of fewer than three points enclose nothing and are passed over.
    for (const ipath &p : rings)
        if (p.size() >= 3)
            c.AddPath(p, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    ClipperLib::PolyFillType ft = evenodd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    c.Execute(ClipperLib::ctUnion, tree, ft, ft);
    std::vector<region> out;
    for (const ClipperLib::PolyNode *n : tree.Childs)
        collect(n, out);
    return out;
}

// The distance of p from the segment a-b.
static double seg_dist(pt p, pt a, pt b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double px = p.x - a.x, py = p.y - a.y;
    double len2 = dx * dx + dy * dy;
    // When a and b coincide there is no direction to project on, and the division below would be
    // by zero.
    if (len2 == 0)
        return std::hypot(px, py);
    // Clamping t measures to the segment and not to its endless line: for a = (0,0), b = (10,0), p
    // = (13,4), t is cut from 1.3 to 1 and the distance is 5, not 4.
    double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy);
}

// Ramer-Douglas-Peucker between points i0 and i1 of a line (`at(i)` is point
// i): marks in `keep` the points that keep it within tol of the original.
// A list of spans to do rather than recursion, for lines of any length.
template <typename At>
static void rdp(At at, size_t i0, size_t i1, double tol, std::vector<bool> &keep)
{
    std::vector<std::pair<size_t, size_t>> spans{{i0, i1}};
    while (!spans.empty()) {
        auto [a, b] = spans.back();
        spans.pop_back();
        // Neighbouring points have nothing between them to test.
        if (b <= a + 1)
            continue;
        // Below any real distance, so bi moves off `a` to an inner point even when all the points
        // lie on the segment.
        double best = -1;
        size_t bi = a;
        for (size_t i = a + 1; i < b; i++) {
            double d = seg_dist(at(i), at(a), at(b));
            if (d > best) {
                best = d;
                bi = i;
            }
        }
        // A point exactly tol away is dropped. bi lies strictly between a and b, so both new spans
        // are shorter and the loop must end.
        if (best > tol) {
            keep[bi] = true;
            spans.push_back({a, bi});
            spans.push_back({bi, b});
        }
    }
}

std::vector<pt> simplify_line(const std::vector<pt> &line, double tol)
{
    if (line.size() <= 2)
        return line;
    std::vector<bool> keep(line.size(), false);
    // rdp marks only inner points of its span, so the ends have to be set here.
    keep.front() = keep.back() = true;
    rdp([&](size_t i) { return line[i]; }, 0, line.size() - 1, tol, keep);
    std::vector<pt> out;
    for (size_t i = 0; i < line.size(); i++)
        if (keep[i])
            out.push_back(line[i]);
    return out;
}

ipath simplify_ring(const ipath &ring, double tol)
{
    if (ring.size() <= 3)
        return ring;
    // Split the ring at the point farthest from its first point, and simplify both halves.
    size_t far = 0;
    // Starting below zero makes `far` at least 1 even if all points coincide, so the first half is
    // never an empty span.
    double best = -1;
    for (size_t i = 1; i < ring.size(); i++) {
        double d = std::hypot(static_cast<double>(ring[i].X - ring[0].X), static_cast<double>(ring[i].Y - ring[0].Y));
        if (d > best) {
            best = d;
            far = i;
        }
    }
    ipath closed = ring;
    // With the first point repeated at the end, the second half is an ordinary span running from
    // the far point back to the start.
    closed.push_back(ring[0]);
    std::vector<bool> keep(closed.size(), false);
    keep[0] = keep[far] = keep[closed.size() - 1] = true;
    auto at = [&](size_t i) { return pt{static_cast<double>(closed[i].X), static_cast<double>(closed[i].Y)}; };
    rdp(at, 0, far, tol, keep);
    rdp(at, far, closed.size() - 1, tol, keep);
    ipath out;
    // The last entry is left out because it repeats the first.
    for (size_t i = 0; i + 1 < closed.size(); i++)
        if (keep[i])
            out.push_back(closed[i]);
    // A ring thinner than tol can collapse to its two split points: (0,0), (10,0), (10,1), (0,1)
    // with tol 2 keeps only (0,0) and (10,1). The original is then returned, since two points
    // enclose nothing.
    if (out.size() < 3)
        return ring;
    return out;
}

static double signed_area(const ipath &p)
{
    return ClipperLib::Area(p);
}

static bool same(IntPoint a, IntPoint b)
{
    return a.X == b.X && a.Y == b.Y;
}

// True if direction d leaves vertex v[i] into the interior of a counter-clockwise ring.
static bool in_wedge(const ipath &v, size_t i, double dx, double dy)
{
    size_t n = v.size();
    IntPoint u = v[(i + n - 1) % n], c = v[i], w = v[(i + 1) % n];
    // The interior at a vertex is what a counter-clockwise sweep covers from the edge to the next
    // vertex up to the edge to the previous one. With next along +X and previous along +Y that is
    // 0 to 90 degrees, so a direction at 45 degrees is inside.
    double a_next = std::atan2(static_cast<double>(w.Y - c.Y), static_cast<double>(w.X - c.X));
    double a_prev = std::atan2(static_cast<double>(u.Y - c.Y), static_cast<double>(u.X - c.X));
    double a_d = std::atan2(dy, dx);
    // Brings the turn between two atan2 angles into [0, 2 pi), so that sweeps across the jump at
    // pi still compare correctly.
    auto ccw = [](double from, double to) {
        double d = to - from;
        while (d < 0)
            d += 2 * M_PI;
        while (d >= 2 * M_PI)
            d -= 2 * M_PI;
        return d;
    };
    return ccw(a_next, a_d) < ccw(a_next, a_prev);
}

// Casts a ray towards +X from the hole's rightmost vertex M, picks an outer vertex P that M can
// see, and splices the hole in at P. Needs a counter-clockwise outer and a clockwise, non-empty
// hole, so that the joined ring keeps its interior on one side. On false the outer ring is
// unchanged.
static bool bridge_hole(ipath &outer, const ipath &hole)
{
    size_t m = 0;
    // No vertex of the hole lies right of M, so the ray cannot run into the hole itself. Ties go
    // to the lowest Y.
    for (size_t i = 1; i < hole.size(); i++)
        if (hole[i].X > hole[m].X || (hole[i].X == hole[m].X && hole[i].Y < hole[m].Y))
            m = i;
    IntPoint M = hole[m];
    size_t n = outer.size();
    double best_x = std::numeric_limits<double>::infinity();
    long hit_vertex = -1;
    size_t edge = 0;
    for (size_t i = 0; i < n; i++) {
        IntPoint a = outer[i], b = outer[(i + 1) % n];
        // Edges wholly above or below the ray cannot meet it; an edge that touches it with one end
        // stays in.
        if ((a.Y > M.Y && b.Y > M.Y) || (a.Y < M.Y && b.Y < M.Y))
            continue;
        double x;
        long vtx = -1;
        // An edge lying on the ray offers its left end as the hit.
        if (a.Y == b.Y) {
            x = static_cast<double>(std::min(a.X, b.X));
            if (x < M.X)
                x = static_cast<double>(M.X);
            vtx = a.X <= b.X ? static_cast<long>(i) : static_cast<long>((i + 1) % n);
            if (outer[vtx].X < M.X)
                continue;
            x = static_cast<double>(outer[vtx].X);
        } else {
            // Interpolates the crossing: for a = (10,0), b = (20,10) and M.Y = 5, x is 15.
            x = a.X + static_cast<double>(M.Y - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y);
            // A hit on an end takes that vertex's exact X, free of rounding, and records it; M
            // sees it directly and the triangle search below is skipped.
            if (a.Y == M.Y)
                vtx = static_cast<long>(i), x = static_cast<double>(a.X);
            else if (b.Y == M.Y)
                vtx = static_cast<long>((i + 1) % n), x = static_cast<double>(b.X);
        }
        // Crossings left of M are behind the ray.
        if (x < M.X)
            continue;
        if (x < best_x) {
            best_x = x;
            hit_vertex = vtx;
            edge = i;
        }
    }
    // With nothing to the right of M, the hole is not inside this ring.
    if (!std::isfinite(best_x))
        return false;
    size_t p;
    if (hit_vertex >= 0)
        p = static_cast<size_t>(hit_vertex);
    else {
        IntPoint a = outer[edge], b = outer[(edge + 1) % n];
        // The edge end farther right is the first choice for P; the crossing point itself is no
        // vertex and cannot take the cut.
        p = a.X > b.X ? edge : (edge + 1) % n;
        // A vertex inside the triangle M, I, P may hide P; the one closest in angle to the ray is visible.
        double ix = best_x;
        IntPoint P = outer[p];
        double best_ang = std::numeric_limits<double>::infinity(), best_d = 0;
        auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
        // The sign of s tells whether P is above or below the ray, and so which sign the three
        // edge tests must share for a point to be inside.
        double s = cross(ix - M.X, 0, P.X - M.X, static_cast<double>(P.Y - M.Y));
        for (size_t i = 0; i < n; i++) {
            IntPoint r = outer[i];
            if (same(r, P))
                continue;
            double rx = static_cast<double>(r.X), ry = static_cast<double>(r.Y);
            double c1 = cross(ix - M.X, 0, rx - M.X, ry - M.Y);
            double c2 = cross(P.X - ix, static_cast<double>(P.Y - M.Y), rx - ix, ry - M.Y);
            double c3 = cross(M.X - static_cast<double>(P.X), static_cast<double>(M.Y - P.Y), rx - P.X, ry - P.Y);
            bool inside = s > 0 ? (c1 >= 0 && c2 >= 0 && c3 >= 0) : (c1 <= 0 && c2 <= 0 && c3 <= 0);
            if (!inside || rx < M.X)
                continue;
            double ang = std::fabs(std::atan2(ry - M.Y, rx - M.X));
            double d = std::hypot(rx - M.X, ry - M.Y);
            // Of points at the same angle the nearer one wins, because it would hide the farther.
            if (ang < best_ang - 1e-12 || (std::fabs(ang - best_ang) <= 1e-12 && d < best_d)) {
                best_ang = ang;
                best_d = d;
                p = i;
            }
        }
    }
    // A vertex that earlier bridges duplicated: take the copy whose wedge faces M.
    IntPoint P = outer[p];
    // Copies of a vertex differ in their neighbours. Splicing at the wrong copy would make the new
    // cut cross an earlier one.
    for (size_t i = 0; i < n; i++)
        if (same(outer[i], P) && in_wedge(outer, i, static_cast<double>(M.X - P.X), static_cast<double>(M.Y - P.Y))) {
            p = i;
            break;
        }
    // The new order is outer up to P, the hole from M all the way round to M again, P once more,
    // then the rest of outer. Each hole adds its own size plus two points: 4 outer and 3 hole
    // points make 9.
    ipath out(outer.begin(), outer.begin() + static_cast<long>(p) + 1);
    for (size_t k = 0; k <= hole.size(); k++)
        out.push_back(hole[(m + k) % hole.size()]);
    out.push_back(outer[p]);
    out.insert(out.end(), outer.begin() + static_cast<long>(p) + 1, outer.end());
    outer.swap(out);
    return true;
}

// Sets the directions bridge_hole needs, then joins the holes one at a time. Gives an empty ring
// if any hole cannot be joined.
ipath bridge(const region &r)
{
    ipath outer = r.outer;
    if (signed_area(outer) < 0)
        ClipperLib::ReversePath(outer);
    ipaths holes = r.holes;
    for (ipath &h : holes)
        if (signed_area(h) > 0)
            ClipperLib::ReversePath(h);
    auto maxx = [](const ipath &p) {
        cInt m = std::numeric_limits<cInt>::min();
        for (auto &q : p)
            m = std::max(m, q.X);
        return m;
    };
    // Rightmost holes go first: a ray to the right might otherwise meet a hole that is not yet
    // part of the outer ring and would be cut through.
    std::stable_sort(holes.begin(), holes.end(), [&](const ipath &a, const ipath &b) { return maxx(a) > maxx(b); });
    for (const ipath &h : holes)
        if (h.size() >= 3 && !bridge_hole(outer, h))
            return {};
    return outer;
}

bool reader_triangulates(const ipath &poly, std::vector<tri> *tris)
{
    if (tris)
        tris->clear();
    // The reader's own ear clipping, on the points as the file will hold them.
    std::vector<int32_t> pts;
    for (auto &q : poly) {
        pts.push_back(static_cast<int32_t>(q.X));
        pts.push_back(static_cast<int32_t>(q.Y));
    }
    auto n = static_cast<int32_t>(poly.size());
    // The size test keeps an empty polygon from being indexed.
    if (n >= 2 && pts[0] == pts[2 * n - 2] && pts[1] == pts[2 * n - 1])
        n--;
    if (n < 3)
        return false;
    // Six numbers per triangle: a square has n = 4, so 2 triangles and 12 numbers.
    std::vector<int32_t> out(6 * static_cast<size_t>(n - 2));
    // Any other count means the clipping gave up part way; tris was cleared above and stays empty.
    if (cgm_triangulate(pts.data(), n, out.data()) != n - 2)
        return false;
    if (tris)
        for (size_t t = 0; t < out.size(); t += 6)
            tris->push_back({{out[t], out[t + 1]}, {out[t + 2], out[t + 3]}, {out[t + 4], out[t + 5]}});
    return true;
}

// Clips the region against two boxes that meet at the cut. Each side may fall into several pieces,
// so the list can hold more than two regions. The non-zero rule needs holes to run opposite to the
// outer, or they would be filled.
std::vector<region> split_region(const region &r)
{
    cInt x0 = std::numeric_limits<cInt>::max(), y0 = x0, x1 = std::numeric_limits<cInt>::min(), y1 = x1;
    for (auto &q : r.outer) {
        x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
        y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
    }
    bool vertical = (x1 - x0) >= (y1 - y0);
    cInt cut = vertical ? (x0 + x1) / 2 : (y0 + y1) / 2;
    if (!r.holes.empty()) {
        // Cutting through a hole opens it, leaving fewer holes on each side.
        cInt hx0 = std::numeric_limits<cInt>::max(), hx1 = std::numeric_limits<cInt>::min();
        for (auto &q : r.holes[0])
            hx0 = std::min(hx0, q.X), hx1 = std::max(hx1, q.X);
        vertical = true;
        cut = (hx0 + hx1) / 2;
    }
    ipaths subject{r.outer};
    subject.insert(subject.end(), r.holes.begin(), r.holes.end());
    std::vector<region> out;
    for (int side = 0; side < 2; side++) {
        ipath box;
        if (vertical) {
            // The one-unit margin keeps the box clear of the region's own edges, and both boxes
            // share `cut`: for 0 to 100 they span -1 to 50 and 50 to 101.
            cInt a = side == 0 ? x0 - 1 : cut, b = side == 0 ? cut : x1 + 1;
            box = {{a, y0 - 1}, {b, y0 - 1}, {b, y1 + 1}, {a, y1 + 1}};
        } else {
            cInt a = side == 0 ? y0 - 1 : cut, b = side == 0 ? cut : y1 + 1;
            box = {{x0 - 1, a}, {x1 + 1, a}, {x1 + 1, b}, {x0 - 1, b}};
        }
        ClipperLib::Clipper c;
        c.StrictlySimple(true);
        c.AddPaths(subject, ClipperLib::ptSubject, true);
        c.AddPath(box, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (const ClipperLib::PolyNode *nd : tree.Childs)
            collect(nd, out);
    }
    return out;
}

double area_of(const region &r)
{
    // Absolute values make the result independent of the rings' directions.
    double a = std::fabs(signed_area(r.outer));
    for (auto &h : r.holes)
        a -= std::fabs(signed_area(h));
    return a;
}

} // namespace svgart
