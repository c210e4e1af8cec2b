// Polygon work for the content tools: clean-up with Clipper, simplification, hole bridging, and a check
// that the picture reader's ear clipping accepts a polygon.
#pragma once

#include "svg.h"

#include <polyclipping/clipper.hpp>

#include <vector>

namespace svgart {

using ipath = ClipperLib::Path;
using ipaths = ClipperLib::Paths;

// An outer ring (counter-clockwise in Clipper's sense) with the holes directly inside it.
struct region {
    ipath outer;
    ipaths holes;
};

// Resolves a set of rings with the given fill rule into strictly simple regions
// (self-intersections removed, holes attached to their outers).
std::vector<region> regions_of(const ipaths &rings, bool evenodd);

// Ramer-Douglas-Peucker on a closed ring: keeps the ring within tol of the original.
ipath simplify_ring(const ipath &ring, double tol);

// The same on an open line: keeps both ends, and the line within tol of the original.
std::vector<pt> simplify_line(const std::vector<pt> &line, double tol);

// Joins each hole to the outer ring by a zero-width cut, making one polygon
// that an ear clipper for simple polygons can fill.
ipath bridge(const region &r);

struct tri {
    ClipperLib::IntPoint a, b, c;
};

// Runs the ear clipping of the picture reader on the points as they would be
// written (a repeated first point at the end is dropped, as the reader does).
// True if it yields the full n - 2 triangles, which go to tris if given.
bool reader_triangulates(const ipath &poly, std::vector<tri> *tris = nullptr);

// Splits a region in two along its longer side (or through its first hole).
std::vector<region> split_region(const region &r);

double area_of(const region &r);

} // namespace svgart
