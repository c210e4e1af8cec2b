// Reading flat SVG art (paths and basic shapes, fills, strokes, transforms) into flattened polylines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svgart {

struct pt {
    double x, y;
};

// 2x3 affine matrix: x' = a x + c y + e, y' = b x + d y + f (SVG's order).
struct affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    pt apply(pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    affine then(const affine &o) const; // first this, then o
    double scale() const;               // geometric mean of the axis scales
};

struct paint {
    bool set = false;   // false: none
    uint32_t rgb = 0;   // 0xRRGGBB
    double alpha = 1.0; // opacity of the paint and its groups, multiplied
};

struct subpath {
    std::vector<pt> pts;
    bool closed = false;
};

// One painted element, in paint order, with its geometry already transformed.
struct shape {
    std::vector<subpath> paths;
    paint fill, stroke;
    double stroke_width = 0; // transformed
    bool evenodd = false;
    std::string id;          // the element's id attribute, if any
};

struct image {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // viewBox (or width/height), transformed by `place`
    std::vector<shape> shapes;
};

// Parses SVG text. Curves are flattened so that the polyline lies within `tol`
// of the curve after the placement transform. Returns false with a message in
// err on malformed input.
bool parse(const std::string &text, const affine &place, double tol, image &out, std::string &err);
bool load(const std::string &path, const affine &place, double tol, image &out, std::string &err);

// Parses a placement "tx,ty[,sx[,sy]]" (sx alone scales both axes).
bool parse_place(const std::string &s, affine &out);

// Parses an SVG colour ("#rgb", "#rrggbb", "rgb(r,g,b)", a few names); false if unknown.
bool parse_color(const std::string &s, uint32_t &rgb);

} // namespace svgart
