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
    std::string id; // the element's id attribute, if any
    int line = 0;   // where the element stands in the file
};

// A kind of content that the reader leaves out or draws only in part: what
// it is, the line of its first element and how many elements had it.
struct warning {
    std::string what;
    int line = 0;
    int count = 0;
};

struct image {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // viewBox (or width/height), transformed by `place`
    std::vector<shape> shapes;
    std::vector<warning> warnings; // in the order of their first element
};

// Parses SVG text. Curves are flattened so that the polyline lies within `tol`
// of the curve after the placement transform. Returns false with a message in
// err on malformed input.
//
// Beyond paths and shapes in groups: presentation attributes, the style
// attribute and <style> sheets (rules on element names, .class and #id);
// <use> (with x, y and its transform); colours as #rgb, #rrggbb, #rgba,
// #rrggbbaa, rgb(), rgba(), hsl(), hsla(), the CSS colour names and
// currentColor; stroke-dasharray and -dashoffset (a dashed stroke becomes a
// shape of its own after the fill, its dashes open subpaths); nested <svg>
// viewports (x, y, width, height, viewBox, preserveAspectRatio; content beyond
// them is noted, not clipped); linear and radial gradients as one flat colour,
// the average of the gradient's colours along its vector or radius (each
// stretch between two stops weighted by its length, premultiplied by the
// stops' opacity), noted. Text, images, filters, masks, clip paths, patterns
// and markers are left out (or the element drawn without them), each kind
// noted once in `warnings`.
bool parse(const std::string &text, const affine &place, double tol, image &out, std::string &err);
bool load(const std::string &path, const affine &place, double tol, image &out, std::string &err);

// "line N: warning: WHAT" (with the number of elements when there were more).
std::string describe(const warning &w);

// Parses a placement "tx,ty[,sx[,sy]]" (sx alone scales both axes).
bool parse_place(const std::string &s, affine &out);

// Parses a CSS colour (see parse); false if unknown. `alpha`, when given, gets
// the colour's own opacity (1 but for the forms with an alpha; "transparent"
// is black with alpha 0).
bool parse_color(const std::string &s, uint32_t &rgb, double *alpha = nullptr);

} // namespace svgart
