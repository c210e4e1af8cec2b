// The converters' inputs, warnings, extent and output.
#include "inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace svgart {

// Loads the input files in order into one shape list, prints their warnings, measures the shapes
// and writes the result text. Failures go through refuse, whose false return lets a caller print
// and fail in one statement. read_inputs can run again on the same inputs, for example with
// another tolerance: it refills the shape list, and `told` keeps warnings from being printed
// twice.
bool refuse(const char *tool, const std::string &msg)
{
    std::fprintf(stderr, "%s: %s\n", tool, msg.c_str());
    return false;
}

bool read_inputs(inputs &in, double tol, std::vector<shape> &shapes)
{
    shapes.clear();
    bool warned = false;
    for (const std::string &arg : in.files) {
        std::string path = arg, err;
        affine place;
        // "@" starts a placement only after the last "/" (folders may hold one).
        size_t at = arg.rfind('@');
        // An "@" at the very start belongs to the file name, and "a@b/c.svg" is read whole because
        // a slash follows its "@".
        if (at != std::string::npos && at > 0 && arg.find('/', at) == std::string::npos) {
            path = arg.substr(0, at);
            if (!parse_place(arg.substr(at + 1), place))
                return refuse(in.tool, arg + ": placement must be @tx,ty[,sx[,sy]]");
        }
        image img;
        if (!load(path, place, tol, img, err))
            return refuse(in.tool, err);
        if (in.review)
            in.review(img);
        if (!in.told)
            for (const auto &w : img.warnings) {
                std::fprintf(stderr, "%s: %s: %s\n", in.tool, path.c_str(), describe(w).c_str());
                warned = true;
            }
        for (auto &s : img.shapes)
            shapes.push_back(std::move(s));
    }
    in.told = true;
    if (warned && in.strict)
        return refuse(in.tool, "--strict: the warnings above are errors");
    return true;
}

extent extent_of(const std::vector<shape> &shapes, bool strokes)
{
    extent b;
    for (auto &s : shapes) {
        double w = strokes && s.stroke.set ? s.stroke_width / 2 : 0;
        for (auto &p : s.paths)
            for (auto &q : p.pts) {
                b.x0 = std::min(b.x0, q.x - w), b.x1 = std::max(b.x1, q.x + w);
                b.y0 = std::min(b.y0, q.y - w), b.y1 = std::max(b.y1, q.y + w);
            }
    }
    return b;
}

bool write_output(const char *tool, const std::string &path, const std::string &text)
{
    if (path.empty() || path == "-") {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::ofstream f(path, std::ios::binary);
    if (f)
        f << text;
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // test below.
    if (f)
        f.close();
    if (!f)
        return refuse(tool, path + ": cannot write: " + std::strerror(errno));
    return true;
}

} // namespace svgart
