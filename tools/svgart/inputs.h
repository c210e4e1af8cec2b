// What the SVG converters share around the reader: the inputs with their
// placements, their warnings and --strict, the art's extent and the output.
#pragma once

#include "svg.h"

#include <functional>
#include <string>
#include <vector>

namespace svgart {

// The converter's inputs, "FILE[@tx,ty[,sx[,sy]]]" each, painted in order.
struct inputs {
    const char *tool = "";          // names the messages ("svg2cgm: ...")
    std::vector<std::string> files; // as given on the command line
    bool strict = false;            // warnings are errors
    // Looks at each image before its warnings are told (it may add some).
    std::function<void(image &)> review;
    bool told = false; // the warnings have been printed (by the first read)
};

// "TOOL: MESSAGE" on stderr; returns false.
bool refuse(const char *tool, const std::string &msg);

// Reads every input with curves flattened to `tol` into `shapes`. The first
// read prints each input's warnings ("TOOL: FILE: line N: warning: ...") and,
// under --strict, then fails. False after printing why.
bool read_inputs(inputs &in, double tol, std::vector<shape> &shapes);

struct extent {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool empty() const { return !(x1 > x0 || y1 > y0); }
};

// The box around every point of the shapes; with `strokes`, stroked shapes
// reach half their stroke width further.
extent extent_of(const std::vector<shape> &shapes, bool strokes);

// Writes the converter's output to `path`, or to stdout for "" and "-".
// False after printing why.
bool write_output(const char *tool, const std::string &path, const std::string &text);

} // namespace svgart
