// Reading flat SVG art: pugixml's document as an element tree, the style
// cascade (attributes, <style> sheets, style attributes), <use>, gradients as
// flat colours, transforms and path flattening.
//
// Our own reader rather than svgpp (Debian's libsvgpp-dev over libxml2): one
// translation unit that walks shapes with svgpp took 45 s of CPU and 1.6 GB of
// memory to compile with g++ 12 -O2 (this file: about 5 s), and svgpp would
// still leave style sheets, gradient colours, <use> resolution and CSS colour
// notations such as hsl() to us: it parses paths, transforms and attributes,
// which were already the smallest part here.
#include "svg.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace svgart {

// Reads SVG text into a flat list of shapes whose outlines are polylines in output coordinates.
// load fetches a file and calls parse, which makes a reader build a node tree, read the style
// sheets and only then walk the tree, so references may point forward. walk copies the parent's
// style, apply lays the element's cascade and transform over it, and draw sends the geometry
// through a builder that transforms and flattens it. Warnings gather in the image, one entry per
// message; errors end the parse with a text in err.
affine affine::then(const affine &o) const
{
    affine r;
    // This transform acts first and `o` acts on its result: a move by 10 followed by a doubling
    // gives e = 20, while the doubling followed by the move gives e = 10.
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.e = o.a * e + o.c * f + o.e;
    r.f = o.b * e + o.d * f + o.f;
    return r;
}

double affine::scale() const
{
    // The square root of the area factor, which is the geometric mean of the stretch in two
    // directions: scaling by 2 and 8 gives 4. Mirroring does not count, and a transform that
    // flattens the plane gives 0.
    return std::sqrt(std::fabs(a * d - b * c));
}

namespace {

// What an element hands down. Each element works on its own copy, so changes reach its descendants
// but not its siblings.
struct style {
    paint fill{true, 0, 1.0}; // alpha: the paint's own opacity (rgba, gradient stops)
    paint stroke;
    bool fill_current = false, stroke_current = false; // currentColor, resolved at the shape
    uint32_t color = 0;                                // the color property
    double stroke_width = 1;
    double opacity = 1; // group opacity, multiplied down the tree
    double fill_opacity = 1, stroke_opacity = 1;
    bool evenodd = false;
    bool hidden = false;
    std::vector<double> dash; // stroke-dasharray in user units, an even count; empty: solid
    double dash_offset = 0;
    // Both are replaced on entering a viewport: by the viewBox size where one applies, otherwise
    // by the viewport's width and height.
    double vw = 100, vh = 100; // the viewport's size in user units, for percentages
    // Takes the element's coordinates to output coordinates, with the placement of the whole image
    // included.
    affine m;
};

// One tag with its attributes. The name is stored without its prefix, while attribute names keep
// theirs, as in "xlink:href".
struct element {
    std::string name;
    std::map<std::string, std::string> attr;
    bool foreign = false; // a prefixed name other than svg: (an editor's own data)
};

// Number scanner for path data and lists: "1.5-2", ".5.5", "1e-3", separators.
struct numscan {
    // The scanner owns no text: p moves towards end inside a string that must outlive it.
    const char *p;
    const char *end;
    void skip_sep()
    {
        while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
            p++;
    }
    // Reads one number and leaves p right after it. A second sign or dot ends the number, so
    // "1.5-2" gives 1.5 and -2, and ".5.5" gives 0.5 twice.
    bool number(double &v)
    {
        skip_sep();
        const char *s = p;
        if (p < end && (*p == '+' || *p == '-'))
            p++;
        bool digits = false;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
            p++;
            digits = true;
        }
        if (p < end && *p == '.') {
            p++;
            while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
                p++;
                digits = true;
            }
        }
        if (!digits) {
            // Back to before the sign, so that the caller sees the offending character and can
            // tell leftovers from a clean end.
            p = s;
            return false;
        }
        // The exponent is taken only if digits follow the "e"; otherwise the letter is left for
        // the next read.
        if (p < end && (*p == 'e' || *p == 'E')) {
            const char *q = p + 1;
            if (q < end && (*q == '+' || *q == '-'))
                q++;
            if (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
                while (q < end && std::isdigit(static_cast<unsigned char>(*q)))
                    q++;
                p = q;
            }
        }
        // strtod needs a terminated string, and the scanned range may sit in the middle of a
        // longer one; the copy also holds it to exactly the characters accepted above. A number
        // too large for a double comes out infinite and is refused.
        v = std::strtod(std::string(s, p).c_str(), nullptr);
        return std::isfinite(v);
    }
    // Arc flags may be written without separators ("a1 1 0 00 1 1").
    bool flag(int &v)
    {
        skip_sep();
        if (p < end && (*p == '0' || *p == '1')) {
            // Takes exactly one character, so "00" is two flags where number() would read a single
            // zero.
            v = *p++ - '0';
            return true;
        }
        return false;
    }
};

// Collects subpaths from drawing commands. `cur` and `start` are kept in the element's own
// coordinates, while the points in `paths` are already transformed by m; mixing the two would
// apply the transform twice or not at all.
struct builder {
    affine m;
    // The largest deviation wanted between a curve and its polyline, in output units. Values of 0
    // or less are replaced by 1e-3 where it is used.
    double tol;
    std::vector<subpath> paths;
    pt cur{0, 0}, start{0, 0};

    void move(pt p)
    {
        // A subpath with nothing but its starting point draws nothing, so the next move replaces
        // it.
        if (!paths.empty() && paths.back().pts.size() < 2 && !paths.back().closed)
            paths.pop_back();
        paths.push_back({});
        paths.back().pts.push_back(m.apply(p));
        cur = start = p;
    }
    // Makes sure there is an open subpath to add to. After a close, drawing without a new move
    // goes on from the start of the subpath just closed, as SVG asks.
    void ensure()
    {
        if (paths.empty() || paths.back().closed) {
            pt s = paths.empty() ? cur : start;
            paths.push_back({});
            paths.back().pts.push_back(m.apply(s));
            cur = start = s;
        }
    }
    void line(pt p)
    {
        ensure();
        paths.back().pts.push_back(m.apply(p));
        cur = p;
    }
    void close()
    {
        // A second close in a row changes nothing. The current point returns to the start, from
        // which relative commands then count.
        if (!paths.empty() && !paths.back().closed) {
            paths.back().closed = true;
            cur = start;
        }
    }
    // Flattening in output space: the transform is affine, so transforming the
    // control points first is exact, and the tolerance is then in output units.
    void cubic(pt c1, pt c2, pt p)
    {
        ensure();
        pt a = m.apply(cur), b = m.apply(c1), c = m.apply(c2), d = m.apply(p);
        double len =
            std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(d.x - c.x, d.y - c.y);
        // The number of pieces grows with the square root of length over tolerance, as a chord's
        // error shrinks with the square of its length: a control polygon of 100 with tol 0.25
        // gives 20 * 0.75 = 15 pieces.
        int n = static_cast<int>(std::ceil(std::sqrt(len / (tol > 0 ? tol : 1e-3)) * 0.75));
        // At least one piece, so a curve of no length still adds its end point, and at most 200.
        n = std::clamp(n, 1, 200);
        // Starts at 1 because the point for t = 0 is already the last one in the path. At t = 1
        // the other weights are 0, so the curve ends exactly on its end point.
        for (int i = 1; i <= n; i++) {
            double t = static_cast<double>(i) / n, u = 1 - t;
            double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            paths.back().pts.push_back(
                {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
        }
        cur = p;
    }
    void quad(pt c1, pt p)
    {
        // A quadratic curve is exactly a cubic whose control points lie two thirds of the way from
        // each end to c1: from (0,0) over (3,3) to (6,0) they are (2,2) and (4,2).
        cubic({cur.x + 2.0 / 3 * (c1.x - cur.x), cur.y + 2.0 / 3 * (c1.y - cur.y)},
              {p.x + 2.0 / 3 * (c1.x - p.x), p.y + 2.0 / 3 * (c1.y - p.y)}, p);
    }
    // Converts the end points and flags of an SVG arc to a centre, a start angle and a turn, then
    // steps along the ellipse. The work is done in the element's coordinates, and each point is
    // transformed as it is added.
    void arc(double rx, double ry, double phi_deg, int large, int sweep, pt p)
    {
        pt p0 = cur;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        // An arc back to its own starting point has no defined centre and is left out.
        if ((p0.x == p.x && p0.y == p.y))
            return;
        // Without a radius the arc is a straight line; this also protects the divisions below.
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        double phi = phi_deg * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
        double dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
        // Half the chord, turned into the ellipse's own axes, where the centre can be found with
        // an unrotated ellipse.
        double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        double lam = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // Radii too small to span the chord are enlarged until they just do: radius 1 with ends 4
        // apart gives lam = 4, so the radius becomes 2.
        if (lam > 1) {
            rx *= std::sqrt(lam);
            ry *= std::sqrt(lam);
        }
        double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After such enlarging num should be 0 but may round to slightly below, which would make
        // the root NaN.
        double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        // Two ellipses of this size pass through both ends; the two flags together select which
        // centre to use.
        if (large == sweep)
            k = -k;
        double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
        double cx = cs * cxp - sn * cyp + (p0.x + p.x) / 2, cy = sn * cxp + cs * cyp + (p0.y + p.y) / 2;
        double t1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
        double t2 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
        double dt = t2 - t1;
        // The difference of two atan2 angles can have the wrong sign for the direction asked for;
        // a full turn puts it right. A positive sweep means growing angles.
        if (sweep && dt < 0)
            dt += 2 * M_PI;
        if (!sweep && dt > 0)
            dt -= 2 * M_PI;
        // The tolerance is in output units, so the radius has to be scaled to match.
        double r = std::max(rx, ry) * m.scale();
        // The angle whose chord stays within tol of the circle. For r = 100 and tol = 0.5 it is
        // about 0.2, so a quarter turn takes 8 pieces. The clamp covers a tolerance larger than
        // the circle, where acos would have no value.
        double step = 2 * std::acos(std::clamp(1 - (tol > 0 ? tol : 1e-3) / std::max(r, 1e-9), -1.0, 1.0));
        int n = std::clamp(static_cast<int>(std::ceil(std::fabs(dt) / std::max(step, 1e-3))), 1, 400);
        ensure();
        for (int i = 1; i <= n; i++) {
            double t = t1 + dt * i / n;
            // The last point is p itself and not a computed one, so rounding leaves no gap before
            // the next command.
            pt q = i == n ? p
                          : pt{cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn,
                               cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs};
            paths.back().pts.push_back(m.apply(q));
        }
        cur = p;
    }
    // Adds a whole ellipse as its own closed subpath, without using or moving the current point. A
    // radius of 0 or less adds nothing.
    void ellipse(double cx, double cy, double rx, double ry)
    {
        if (rx <= 0 || ry <= 0)
            return;
        double r = std::max(rx, ry) * m.scale();
        double step = 2 * std::acos(std::clamp(1 - (tol > 0 ? tol : 1e-3) / std::max(r, 1e-9), -1.0, 1.0));
        // Never fewer than 8 corners, so that a tiny circle still has a round shape.
        int n = std::clamp(static_cast<int>(std::ceil(2 * M_PI / std::max(step, 1e-3))), 8, 400);
        paths.push_back({});
        // Stops short of the full turn: the closed flag stands for the last edge, and the first
        // point is not repeated.
        for (int i = 0; i < n; i++) {
            double t = 2 * M_PI * i / n;
            paths.back().pts.push_back(m.apply({cx + rx * std::cos(t), cy + ry * std::sin(t)}));
        }
        paths.back().closed = true;
    }
};

// Runs each command as soon as its numbers are read. On false, err says why and b may already hold
// the subpaths before the bad spot.
bool parse_path(const std::string &d, builder &b, std::string &err)
{
    numscan s{d.data(), d.data() + d.size()};
    char cmd = 0;
    pt last_ctrl{0, 0};
    char last_cmd = 0;
    for (;;) {
        s.skip_sep();
        if (s.p >= s.end)
            break;
        char ch = *s.p;
        // Without a letter the previous command repeats with new numbers: "L 1 1 2 2" draws two
        // lines.
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            cmd = ch;
            s.p++;
            // Closing takes no numbers, so it is done at once.
            if (cmd == 'z' || cmd == 'Z') {
                b.close();
                last_cmd = cmd;
                continue;
            }
        } else if (cmd == 0) {
            err = "path data does not start with a command";
            return false;
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Relative commands count from the point where the command began, so all pairs of one
        // curve share this origin.
        pt o = rel ? b.cur : pt{0, 0};
        double v[7];
        auto nums = [&](int n) {
            for (int i = 0; i < n; i++)
                if (!s.number(v[i]))
                    return false;
            return true;
        };
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        bool ok = true;
        switch (up) {
        case 'M':
            if ((ok = nums(2))) {
                b.move({o.x + v[0], o.y + v[1]});
                cmd = rel ? 'l' : 'L'; // further pairs are line-tos
            }
            break;
        case 'L':
            if ((ok = nums(2)))
                b.line({o.x + v[0], o.y + v[1]});
            break;
        case 'H':
            // Only x changes, so the y comes from the current point in both the relative and the
            // absolute form.
            if ((ok = nums(1)))
                b.line({o.x + v[0], b.cur.y});
            break;
        case 'V':
            if ((ok = nums(1)))
                b.line({b.cur.x, o.y + v[0]});
            break;
        case 'C':
            if ((ok = nums(6))) {
                pt c2{o.x + v[2], o.y + v[3]};
                b.cubic({o.x + v[0], o.y + v[1]}, c2, {o.x + v[4], o.y + v[5]});
                // Kept in absolute coordinates, for a smooth curve that may follow.
                last_ctrl = c2;
            }
            break;
        case 'S':
            if ((ok = nums(4))) {
                char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(last_cmd)));
                // The second control point of the previous cubic is mirrored at the current point
                // to carry its direction on: with cur = (10,0) and last_ctrl = (8,3) it is
                // (12,-3). After any other command there is nothing to mirror, and the current
                // point is used.
                pt c1 = (lu == 'C' || lu == 'S') ? pt{2 * b.cur.x - last_ctrl.x, 2 * b.cur.y - last_ctrl.y} : b.cur;
                pt c2{o.x + v[0], o.y + v[1]};
                b.cubic(c1, c2, {o.x + v[2], o.y + v[3]});
                last_ctrl = c2;
            }
            break;
        case 'Q':
            if ((ok = nums(4))) {
                pt c1{o.x + v[0], o.y + v[1]};
                b.quad(c1, {o.x + v[2], o.y + v[3]});
                last_ctrl = c1;
            }
            break;
        case 'T':
            if ((ok = nums(2))) {
                char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(last_cmd)));
                // The same mirroring, but only after a quadratic curve.
                pt c1 = (lu == 'Q' || lu == 'T') ? pt{2 * b.cur.x - last_ctrl.x, 2 * b.cur.y - last_ctrl.y} : b.cur;
                b.quad(c1, {o.x + v[0], o.y + v[1]});
                // Storing the mirrored point lets a chain of T commands mirror it again each time.
                last_ctrl = c1;
            }
            break;
        case 'A': {
            int large = 0, sweep = 0;
            // The flags need flag(), as they may stand without separators. The && chain stops at
            // the first part that fails.
            ok = nums(3) && s.flag(large) && s.flag(sweep) && s.number(v[3]) && s.number(v[4]);
            if (ok)
                b.arc(v[0], v[1], v[2], large, sweep, {o.x + v[3], o.y + v[4]});
            break;
        }
        default: err = std::string("unknown path command '") + cmd + "'"; return false;
        }
        if (!ok) {
            err = std::string("bad numbers after path command '") + cmd + "'";
            return false;
        }
        // For a repeated command this is the same letter; after a move it is already "l" or "L".
        last_cmd = cmd;
    }
    // A move at the end that was never drawn from is dropped here, since no later move comes to do
    // it.
    if (!b.paths.empty() && b.paths.back().pts.size() < 2)
        b.paths.pop_back();
    return true;
}

bool parse_transform(const std::string &t, affine &out, std::string &err)
{
    // Gathers the whole list. For "translate(10) scale(2)" a point at x = 1 is first doubled and
    // then moved, to 12.
    affine acc;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && (std::isspace(static_cast<unsigned char>(t[i])) || t[i] == ','))
            i++;
        if (i >= t.size())
            break;
        size_t open = t.find('(', i), close = t.find(')', i);
        if (open == std::string::npos || close == std::string::npos || close < open) {
            err = "bad transform \"" + t + "\"";
            return false;
        }
        std::string name = t.substr(i, open - i);
        // A space is allowed between the name and its parenthesis, as in "scale (2)".
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        numscan s{t.data() + open + 1, t.data() + close};
        std::vector<double> v;
        double x;
        // Reads up to the first thing that is no number; the count is then checked against the
        // function's name, and a wrong one is an error.
        while (s.number(x))
            v.push_back(x);
        affine m;
        if (name == "matrix" && v.size() == 6)
            m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else if (name == "translate" && (v.size() == 1 || v.size() == 2))
            m.e = v[0], m.f = v.size() == 2 ? v[1] : 0;
        else if (name == "scale" && (v.size() == 1 || v.size() == 2))
            m.a = v[0], m.d = v.size() == 2 ? v[1] : v[0];
        else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
            double r = v[0] * M_PI / 180, c = std::cos(r), sn = std::sin(r);
            affine rot{c, sn, -sn, c, 0, 0};
            if (v.size() == 3) {
                // Turning about a point is a move of that point to the origin, the turn, and the
                // move back: with rotate(90 10 0), (0,0) goes to (-10,0), then (0,-10), then
                // (10,-10).
                affine a{1, 0, 0, 1, -v[1], -v[2]}, b2{1, 0, 0, 1, v[1], v[2]};
                m = a.then(rot).then(b2);
            } else
                m = rot;
        } else if (name == "skewX" && v.size() == 1)
            m.c = std::tan(v[0] * M_PI / 180);
        else if (name == "skewY" && v.size() == 1)
            m.b = std::tan(v[0] * M_PI / 180);
        else {
            err = "bad transform \"" + t + "\"";
            return false;
        }
        // The list applies right to left: the last one acts on the points first.
        acc = m.then(acc);
        i = close + 1;
    }
    // Set only after the whole list was read, so a bad transform leaves `out` as it was.
    out = acc;
    return true;
}

double attr_num(const element &e, const char *name, double def)
{
    auto it = e.attr.find(name);
    if (it == e.attr.end())
        return def;
    // strtod stops at the first character that fits no number, so "10px" reads as 10. The default
    // stands in only for an absent attribute; text without a number gives 0.
    return std::strtod(it->second.c_str(), nullptr);
}

void trim(std::string &s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        i++;
    s.erase(0, i);
}

// A stroke-dasharray: lengths in user units ("px" allowed), repeated to an
// even count; "none" or all zeros is solid. False (and solid) for anything
// else: percentages, other units, negative lengths.
bool dash_array(std::string s, std::vector<double> &dash)
{
    trim(s);
    // The caller's list already holds the inherited dashes, so it is left alone.
    if (s == "inherit")
        return true;
    // Cleared before any check, so each failure below leaves a solid line.
    dash.clear();
    if (s == "none")
        return true;
    for (auto &ch : s)
        if (ch == ',')
            ch = ' ';
    std::stringstream ss(s);
    std::string word;
    double sum = 0;
    std::vector<double> v;
    while (ss >> word) {
        char *end = nullptr;
        double d = std::strtod(word.c_str(), &end);
        // Refuses a word without a number, any suffix but "px", and lengths that are infinite or
        // negative.
        if (end == word.c_str() || (*end && std::strcmp(end, "px") != 0) || !std::isfinite(d) || d < 0)
            return false;
        v.push_back(d);
        sum += d;
    }
    // Zeros only would give dashed a pattern of no length, through which it could never advance.
    if (sum <= 0)
        return true;
    if (v.size() % 2)
        v.insert(v.end(), v.begin(), v.end());
    dash = v;
    return true;
}

// Cuts polylines into dashes: on for dash[0], off for dash[1], ... from
// `offset` into the pattern, anew at the start of every subpath.
std::vector<subpath> dashed(const std::vector<subpath> &in, const std::vector<double> &dash, double offset)
{
    // The sum must be above 0: it divides the offset, and each round of the pattern has to move
    // forward.
    double period = 0;
    for (double d : dash)
        period += d;
    std::vector<subpath> out;
    for (const subpath &sp : in) {
        std::vector<pt> pts = sp.pts;
        // The closing edge of a ring is dashed like the others, so it has to exist as a real
        // segment.
        if (sp.closed && pts.size() > 1)
            pts.push_back(pts.front());
        if (pts.size() < 2)
            continue;
        // fmod keeps the sign of the offset, so negative ones are lifted by a period: -2 in a
        // pattern of 8 starts at 6.
        double o = std::fmod(offset, period);
        if (o < 0)
            o += period;
        size_t k = 0;
        // Finds the entry in which the offset falls: for dashes 5,3 and offset 6 it is the gap, k
        // = 1, with 1 of it used and 2 left. Even entries are dashes and odd ones gaps.
        while (o >= dash[k]) {
            o -= dash[k];
            k = (k + 1) % dash.size();
        }
        double left = dash[k] - o; // of the current dash or gap
        subpath cur;
        if (k % 2 == 0)
            cur.pts.push_back(pts[0]);
        for (size_t i = 1; i < pts.size(); i++) {
            pt a = pts[i - 1], b = pts[i];
            double len = std::hypot(b.x - a.x, b.y - a.y), t = 0;
            // Each turn cuts where the current dash or gap ends. On a line of 10 with dashes 4,2
            // the cuts are at 4 and 6, leaving dashes 0 to 4 and 6 to 10. `left` is never
            // negative, so len is above 0 whenever the division below runs.
            while (len - t > left) {
                t += left;
                pt p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
                if (k % 2 == 0) {
                    cur.pts.push_back(p);
                    if (cur.pts.size() >= 2)
                        out.push_back(cur);
                    cur.pts.clear();
                } else {
                    cur.pts = {p};
                }
                k = (k + 1) % dash.size();
                left = dash[k];
            }
            // What remains of the dash or gap carries on past the corner into the next segment.
            left -= len - t;
            // A dash that runs over a corner keeps the corner as a point, and so bends with the
            // line.
            if (k % 2 == 0)
                cur.pts.push_back(b);
        }
        // The dash still open when the line ends is kept, shorter than its full length.
        if (k % 2 == 0 && cur.pts.size() >= 2)
            out.push_back(cur);
    }
    return out;
}

std::vector<double> num_list(const std::string &s)
{
    numscan sc{s.data(), s.data() + s.size()};
    std::vector<double> v;
    double x;
    // Stops without complaint at the first thing that is no number; values read before it are
    // kept.
    while (sc.number(x))
        v.push_back(x);
    return v;
}

} // namespace

// The numbers of a functional colour notation "name(a, b, c[, d])" or with
// spaces and a slash ("name(a b c / d)"); percentages are flagged per number.
static bool colour_args(const std::string &body, std::vector<double> &v, std::vector<bool> &pct)
{
    // Commas and the slash become spaces, so that both notations split into the same words.
    std::string t = body;
    for (auto &ch : t)
        if (ch == '/' || ch == ',')
            ch = ' ';
    std::stringstream ss(t);
    std::string word;
    while (ss >> word) {
        bool p = word.back() == '%';
        if (p)
            word.pop_back();
        for (const char *unit : {"deg", "turn"})
            if (word.size() > std::strlen(unit) &&
                word.compare(word.size() - std::strlen(unit), std::string::npos, unit) == 0)
                word.resize(word.size() - std::strlen(unit));
        char *end = nullptr;
        double x = std::strtod(word.c_str(), &end);
        // A word such as "%" is empty once its sign is removed, and leftover letters mean it was
        // no number; either one refuses the whole colour.
        if (word.empty() || *end || !std::isfinite(x))
            return false;
        v.push_back(x);
        pct.push_back(p);
    }
    return true;
}

// Rounds each channel, holds it to 0..255 and packs them as 0xRRGGBB: (300, 127.5, 0) gives
// 0xff8000.
static uint32_t pack(double r, double g, double b)
{
    auto c = [](double x) { return static_cast<uint32_t>(std::clamp(std::lround(x), 0L, 255L)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Understands hex, rgb(), hsl() and keywords, in any letter case. rgb and *alpha are written only
// through `done`, so both keep their values when the result is false. alpha may be null.
bool parse_color(const std::string &s0, uint32_t &rgb, double *alpha)
{
    std::string s = s0;
    trim(s);
    for (auto &ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    double al = 1;
    auto done = [&](uint32_t c) {
        rgb = c;
        if (alpha)
            *alpha = std::clamp(al, 0.0, 1.0);
        return true;
    };
    if (!s.empty() && s[0] == '#') {
        std::string h = s.substr(1);
        // strtoul would stop quietly at a bad digit, so every character is checked first.
        for (char ch : h)
            if (!std::isxdigit(static_cast<unsigned char>(ch)))
                return false;
        // In the short forms each digit stands for itself twice: "#f80" becomes ff8800.
        if (h.size() == 3 || h.size() == 4) {
            std::string w;
            for (char ch : h)
                w += std::string(2, ch);
            h = w;
        }
        // The last two of eight digits are the opacity: 80 is 128 / 255, about 0.5. They are cut
        // off so that six colour digits remain.
        if (h.size() == 8) {
            al = static_cast<double>(std::strtoul(h.substr(6).c_str(), nullptr, 16)) / 255;
            h.resize(6);
        }
        if (h.size() != 6)
            return false;
        return done(static_cast<uint32_t>(std::strtoul(h.c_str(), nullptr, 16)));
    }
    size_t open = s.find('(');
    if (open != std::string::npos && s.back() == ')') {
        std::string fn = s.substr(0, open);
        trim(fn);
        std::vector<double> v;
        std::vector<bool> pct;
        if (!colour_args(s.substr(open + 1, s.size() - open - 2), v, pct) || (v.size() != 3 && v.size() != 4))
            return false;
        // Opacity may be given as a fraction or as a percentage.
        if (v.size() == 4)
            al = pct[3] ? v[3] / 100 : v[3];
        if (fn == "rgb" || fn == "rgba") {
            double c[3];
            // 100% corresponds to 255.
            for (int k = 0; k < 3; k++)
                c[k] = pct[k] ? v[k] * 2.55 : v[k];
            return done(pack(c[0], c[1], c[2]));
        }
        if (fn == "hsl" || fn == "hsla") {
            // CSS Color 3: hue in degrees, saturation and lightness in percent.
            double hue = std::fmod(std::fmod(v[0], 360) + 360, 360) / 360;
            double sat = std::clamp(v[1] / 100, 0.0, 1.0), light = std::clamp(v[2] / 100, 0.0, 1.0);
            // m1 and m2 are the lowest and highest channel values. For hsl(120, 100%, 25%) they
            // are 0 and 0.5, which makes green 127.5 and the colour 0x008000.
            double m2 = light <= 0.5 ? light * (sat + 1) : light + sat - light * sat, m1 = light * 2 - m2;
            // One channel's value for a hue between 0 and 1. The hue comes in shifted by at most a
            // third, so a single step of 1 brings it back into range.
            auto channel = [&](double h) {
                h = h < 0 ? h + 1 : h > 1 ? h - 1 : h;
                double x = h * 6 < 1   ? m1 + (m2 - m1) * h * 6
                           : h * 2 < 1 ? m2
                           : h * 3 < 2 ? m1 + (m2 - m1) * (2.0 / 3 - h) * 6
                                       : m1;
                return x * 255;
            };
            return done(pack(channel(hue + 1.0 / 3), channel(hue), channel(hue - 1.0 / 3)));
        }
        return false;
    }
    if (s == "transparent") {
        // Has to be set before `done`, which hands it on.
        al = 0;
        return done(0);
    }
    if (s == "currentcolor")
        return done(0); // callers that know the colour property resolve it first
    // The CSS colour keywords.
    // clang-format off
    static const std::map<std::string, uint32_t> names = {
        {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
        {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
        {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
        {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
        {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
        {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
        {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
        {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
        {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
        {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
        {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969},
        {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0},
        {"forestgreen", 0x228b22}, {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
        {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"green", 0x008000},
        {"greenyellow", 0xadff2f}, {"grey", 0x808080}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4},
        {"indianred", 0xcd5c5c}, {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c},
        {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd},
        {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff},
        {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3}, {"lightgreen", 0x90ee90},
        {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa},
        {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
        {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
        {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa},
        {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db},
        {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a},
        {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970},
        {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead},
        {"navy", 0x000080}, {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23},
        {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa},
        {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5},
        {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb}, {"plum", 0xdda0dd},
        {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xff0000},
        {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
        {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d},
        {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd}, {"slategray", 0x708090},
        {"slategrey", 0x708090}, {"snow", 0xfffafa}, {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4},
        {"tan", 0xd2b48c}, {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347}, {"turquoise", 0x40e0d0},
        {"violet", 0xee82ee}, {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5},
        {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32}};
    // clang-format on
    auto it = names.find(s);
    if (it == names.end())
        return false;
    return done(it->second);
}

bool parse_place(const std::string &s, affine &out)
{
    // num_list does not tell why it stopped, so a second scan finds where the numbers end:
    // "10,20x" has two numbers but text left over, and is refused.
    auto v = num_list(s);
    numscan chk{s.data(), s.data() + s.size()};
    double x;
    while (chk.number(x)) {
    }
    chk.skip_sep();
    if (chk.p != chk.end || v.size() < 2 || v.size() > 4)
        return false;
    // Reached only when the text is sound, so a bad placement leaves `out` unchanged.
    out = affine{};
    out.e = v[0];
    out.f = v[1];
    out.a = v.size() >= 3 ? v[2] : 1;
    // A single scale serves both directions: "10,20,2" doubles width and height.
    out.d = v.size() == 4 ? v[3] : out.a;
    return true;
}

namespace {

// The document as a tree of elements, so that <style> sheets, gradients and
// <use> may refer to parts that come later in the file.
struct node {
    element e;
    // Where the tag stands in the text, for messages.
    int line = 0;
    std::string text; // character data, kept for <style>
    // Indexes into the reader's `nodes`, in document order. Indexes stay good while that vector
    // grows, which pointers would not.
    std::vector<int> kids;
};

// One selector with its declarations. A selector list in a sheet gives one rule for each of its
// members.
struct css_rule {
    std::string name, id; // "" for any
    // All of these must be present on the element.
    std::vector<std::string> classes;
    int specificity = 0; // ids x 100 + classes x 10 + names
    int order = 0;
    // Kept in written order, so that a property given twice ends with its last value.
    std::vector<std::pair<std::string, std::string>> decls;
};

// Style properties the reader knows; other declarations are ignored.
const char *const known_props[] = {
    "fill",    "stroke",     "stroke-width", "fill-opacity", "stroke-opacity", "opacity",          "fill-rule",
    "display", "visibility", "color",        "stop-color",   "stop-opacity",   "stroke-dasharray", "stroke-dashoffset"};

bool known_prop(const std::string &n)
{
    for (const char *k : known_props)
        if (n == k)
            return true;
    return false;
}

// Splits "name: value; name: value" for both sheets and style attributes. Names may repeat in the
// result, and the callers let later ones win.
std::vector<std::pair<std::string, std::string>> declarations(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::stringstream ss(text);
    std::string decl;
    while (std::getline(ss, decl, ';')) {
        size_t colon = decl.find(':');
        // This also passes over the blank piece after a final semicolon.
        if (colon == std::string::npos)
            continue;
        std::string n = decl.substr(0, colon), v = decl.substr(colon + 1);
        trim(n);
        trim(v);
        size_t imp = v.find("!important");
        // The mark is cut off because the value parsers would not understand it.
        if (imp != std::string::npos) {
            v.resize(imp);
            trim(v);
        }
        out.emplace_back(n, v);
    }
    return out;
}

struct reader {
    // text, out and err are references to the caller's objects, so a reader must not outlive the
    // call that made it.
    const std::string &text;
    affine place;
    double tol;
    image &out;
    std::string &err;
    // Filled by build and not changed afterwards; walk holds references into it through the whole
    // recursion, which growth would break.
    std::vector<node> nodes;
    // Maps an id to its index in nodes.
    std::map<std::string, int> ids;
    std::vector<css_rule> rules;
    std::vector<int> use_stack; // the <use> elements being expanded
    // This only goes up, so it limits the total work and not the nesting.
    long uses = 0;              // <use> elements expanded in all
    int depth = 0;              // elements being walked, nested
    bool seen_svg = false;

    // Warnings are merged by their text: the first occurrence gives the line, later ones only
    // raise the count. Text that varies with the element therefore makes separate entries.
    void warn(const std::string &what, int line)
    {
        for (auto &w : out.warnings)
            if (w.what == what) {
                w.count++;
                return;
            }
        out.warnings.push_back({what, line, 1});
    }

    bool fail(int line, const std::string &msg)
    {
        // apply passes err itself as msg; that works because the new text is complete before it is
        // assigned.
        err = "line " + std::to_string(line) + ": " + msg;
        return false;
    }

    // Builds the tree from pugixml's document (entities, CDATA and comments
    // are XML's business); the root is node 0, a virtual parent of the
    // document. Lines come from the offsets of the element names, which
    // pugixml's in-place parsing leaves where they stood in the text.
    bool build()
    {
        // Owns the parsed XML only while the nodes are built; names and values are copied into
        // strings, so nothing points into it afterwards.
        pugi::xml_document doc;
        pugi::xml_parse_result res =
            doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        size_t counted = 0;
        int line = 1;
        // Counts only the newlines since the previous call, so finding all the lines takes a
        // single pass over the text. Calls therefore have to come in document order.
        auto line_at = [&](size_t offset) {
            offset = std::clamp(offset, counted, text.size()); // offsets grow in document order
            line += static_cast<int>(
                std::count(text.begin() + static_cast<long>(counted), text.begin() + static_cast<long>(offset), '\n'));
            counted = offset;
            return line;
        };
        if (!res) {
            std::string why = res.description();
            if (!why.empty())
                why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
            // No node has been visited yet, so this count runs from the start of the text to the
            // error.
            return fail(line_at(static_cast<size_t>(std::max<ptrdiff_t>(res.offset, 0))),
                        "not well-formed XML: " + why);
        }
        nodes.push_back({});
        // Depth first, in document order, without recursion (nesting may be deep).
        std::vector<std::pair<pugi::xml_node, int>> todo;
        // Children are pushed last to first, so that the first is popped first. This gives
        // document order, on which line_at, the first-id rule and the painting order depend.
        for (pugi::xml_node k = doc.last_child(); k; k = k.previous_sibling())
            todo.push_back({k, 0});
        while (!todo.empty()) {
            auto [xn, parent] = todo.back();
            todo.pop_back();
            // Text may come in several pieces, with CDATA among them, so it is appended. Outside
            // <style> it is not needed.
            if (xn.type() == pugi::node_pcdata || xn.type() == pugi::node_cdata) {
                if (nodes[static_cast<size_t>(parent)].e.name == "style")
                    nodes[static_cast<size_t>(parent)].text += xn.value();
                continue;
            }
            // What is left here besides elements, such as comments, has no part in the tree.
            if (xn.type() != pugi::node_element)
                continue;
            element e;
            e.name = xn.name();
            size_t colon = e.name.find(':');
            if (colon != std::string::npos) {
                // Only the prefix text is looked at: "svg:path" counts as SVG, while "x:path" is
                // marked foreign and walk will skip it.
                e.foreign = e.name.compare(0, colon, "svg") != 0;
                e.name = e.name.substr(colon + 1); // "svg:path" is a path
            }
            for (pugi::xml_attribute a : xn.attributes())
                e.attr[a.name()] = a.value();
            // The index the node gets from the push_back below; nothing may be added to nodes in
            // between.
            int idx = static_cast<int>(nodes.size());
            nodes[static_cast<size_t>(parent)].kids.push_back(idx);
            nodes.push_back(
                {std::move(e), line_at(static_cast<size_t>(std::max<ptrdiff_t>(xn.offset_debug(), 0))), {}, {}});
            auto id = nodes.back().e.attr.find("id");
            // If an id occurs twice, the first element keeps it.
            if (id != nodes.back().e.attr.end() && !ids.count(id->second))
                ids[id->second] = idx;
            for (pugi::xml_node k = xn.last_child(); k; k = k.previous_sibling())
                todo.push_back({k, idx});
        }
        // Starts at 1 because node 0 is the virtual parent. The <svg> may stand at any depth.
        for (size_t k = 1; k < nodes.size(); k++)
            if (nodes[k].e.name == "svg" && !nodes[k].e.foreign)
                return true;
        err = "no <svg> element";
        return false;
    }

    // A style sheet: rules whose selectors are element names, .class and
    // #id (or compounds of them); anything else is noted and left out.
    void read_sheet(const node &n)
    {
        std::string css = n.text;
        for (size_t k; (k = css.find("/*")) != std::string::npos;) {
            size_t e = css.find("*/", k + 2);
            // A comment that never ends takes the rest of the sheet with it.
            css.erase(k, e == std::string::npos ? std::string::npos : e + 2 - k);
        }
        size_t i = 0;
        while (i < css.size()) {
            size_t open = css.find('{', i);
            if (open == std::string::npos)
                break;
            std::string sel = css.substr(i, open - i);
            trim(sel);
            // The block, with nested blocks for at-rules such as @media.
            int braces = 0;
            // Counts braces so that an at-rule's block ends at its own closing brace and not at
            // that of a rule inside it. If the block never closes, the body is the rest of the
            // sheet and the loop ends.
            size_t close = open;
            for (; close < css.size(); close++) {
                if (css[close] == '{')
                    braces++;
                else if (css[close] == '}' && --braces == 0)
                    break;
            }
            std::string body = css.substr(open + 1, close - open - 1);
            i = close + 1;
            if (!sel.empty() && sel[0] == '@') {
                warn("style sheet @-rules (" + sel.substr(0, sel.find_first_of(" \t\n")) + "): left out", n.line);
                continue;
            }
            auto decls = declarations(body);
            std::stringstream list(sel);
            std::string one;
            // "a, .b" makes two rules with the same declarations but separate specificities. A
            // selector that cannot be read drops only itself, not its neighbours.
            while (std::getline(list, one, ',')) {
                trim(one);
                css_rule rule;
                if (!parse_selector(one, rule)) {
                    warn("style sheet selectors other than names, .class and #id (\"" + one + "\"): left out", n.line);
                    continue;
                }
                rule.order = static_cast<int>(rules.size());
                rule.decls = decls;
                rules.push_back(std::move(rule));
            }
        }
    }

    // Breaks a compound selector into its parts and adds up the specificity: "path.a#b" has a
    // name, a class and an id, so 1 + 10 + 100 = 111.
    static bool parse_selector(const std::string &sel, css_rule &rule)
    {
        auto ident = [&](size_t &k) {
            size_t k0 = k;
            while (k < sel.size() &&
                   (std::isalnum(static_cast<unsigned char>(sel[k])) || sel[k] == '-' || sel[k] == '_'))
                k++;
            return sel.substr(k0, k - k0);
        };
        if (sel.empty())
            return false;
        size_t k = 0;
        // The star matches any element and adds nothing to the specificity.
        if (sel[0] == '*')
            k = 1;
        else if (sel[0] != '.' && sel[0] != '#') {
            rule.name = ident(k);
            rule.specificity += 1;
        }
        while (k < sel.size()) {
            char c = sel[k++];
            std::string id = ident(k);
            // Spaces, ">", ":" and other combinators end up here, as does a dot or hash with no
            // name after it.
            if (id.empty() || (c != '.' && c != '#'))
                return false;
            if (c == '.') {
                rule.classes.push_back(id);
                rule.specificity += 10;
            } else {
                rule.id = id;
                rule.specificity += 100;
            }
        }
        // Only a lone "*" may come without a name, id or class.
        return !rule.name.empty() || !rule.id.empty() || !rule.classes.empty() || sel == "*";
    }

    // Every part the selector names must fit; a part left empty fits anything.
    static bool matches(const css_rule &r, const element &e)
    {
        if (!r.name.empty() && r.name != e.name)
            return false;
        if (!r.id.empty()) {
            auto it = e.attr.find("id");
            if (it == e.attr.end() || it->second != r.id)
                return false;
        }
        if (!r.classes.empty()) {
            auto it = e.attr.find("class");
            if (it == e.attr.end())
                return false;
            // The class attribute is a list of words, and each wanted class must equal a whole
            // word, so "a" does not match "ab".
            std::stringstream ss(it->second);
            std::vector<std::string> have;
            std::string c;
            while (ss >> c)
                have.push_back(c);
            for (auto &want : r.classes)
                if (std::find(have.begin(), have.end(), want) == have.end())
                    return false;
        }
        return true;
    }

    // The element's own declarations after the cascade: presentation
    // attributes, then the sheet's rules by specificity and order, then the
    // style attribute.
    std::map<std::string, std::string> cascade(const element &e)
    {
        std::map<std::string, std::string> v;
        // The weakest source goes in first, and everything after it overwrites.
        for (const char *p : known_props) {
            auto it = e.attr.find(p);
            if (it != e.attr.end())
                v[p] = it->second;
        }
        std::vector<const css_rule *> hit;
        for (auto &r : rules)
            if (matches(r, e))
                hit.push_back(&r);
        // Low specificity first, so that stronger rules overwrite weaker ones. The stable sort
        // keeps sheet order among equals, so that the later rule wins.
        std::stable_sort(hit.begin(), hit.end(),
                         [](const css_rule *a, const css_rule *b) { return a->specificity < b->specificity; });
        for (auto *r : hit)
            for (auto &d : r->decls)
                v[d.first] = d.second;
        auto st = e.attr.find("style");
        if (st != e.attr.end())
            for (auto &d : declarations(st->second))
                v[d.first] = d.second;
        // Rules and style attributes may carry any property, so the unknown ones are removed at
        // the end.
        for (auto it = v.begin(); it != v.end();)
            it = known_prop(it->first) ? std::next(it) : v.erase(it);
        return v;
    }

    // A gradient as one colour: the average along its vector (or radius),
    // stops premultiplied by their opacity; false when it has no stops.
    bool gradient_colour(int idx, uint32_t &rgb, double &alpha, bool &varies)
    {
        // The stops may come from the gradients it refers to (href).
        int g = idx;
        // Follows references until a gradient has stops of its own. The limit ends a chain that
        // loops; the search for stops below then finds none.
        for (int hops = 0; hops < 16; hops++) {
            bool has_stops = false;
            for (int k : nodes[static_cast<size_t>(g)].kids)
                has_stops = has_stops || nodes[static_cast<size_t>(k)].e.name == "stop";
            if (has_stops)
                break;
            int next = href(nodes[static_cast<size_t>(g)].e);
            if (next < 0)
                return false;
            g = next;
        }
        struct stop {
            double at, r, g, b, a;
        };
        std::vector<stop> stops;
        for (int k : nodes[static_cast<size_t>(g)].kids) {
            const node &sn = nodes[static_cast<size_t>(k)];
            if (sn.e.name != "stop")
                continue;
            auto v = cascade(sn.e);
            double at = 0;
            auto off = sn.e.attr.find("offset");
            if (off != sn.e.attr.end()) {
                at = std::strtod(off->second.c_str(), nullptr);
                // Offsets may be fractions or percentages: "50%" is 0.5.
                if (off->second.find('%') != std::string::npos)
                    at /= 100;
            }
            at = std::clamp(at, 0.0, 1.0);
            // Offsets may not go backwards, so a stop placed before its predecessor is moved up to
            // it. This keeps the weights below from being negative.
            if (!stops.empty())
                at = std::max(at, stops.back().at);
            uint32_t c = 0;
            double a = 1;
            if (v.count("stop-color") && !parse_color(v["stop-color"], c, &a)) {
                warn("gradient stops with an unknown colour (taken as black)", sn.line);
                c = 0, a = 1;
            }
            // Multiplies with any opacity that is part of the colour itself.
            if (v.count("stop-opacity"))
                a *= std::clamp(std::strtod(v["stop-opacity"].c_str(), nullptr), 0.0, 1.0);
            // Colours are weighted by their opacity, so that a fully transparent stop does not
            // tint the average.
            stops.push_back({at, a * ((c >> 16) & 255), a * ((c >> 8) & 255), a * (c & 255), a});
        }
        if (stops.empty())
            return false;
        // Integrate the piecewise linear ramp over [0, 1]: the first and last
        // stops' colours extend to the ends.
        stop sum{0, 0, 0, 0, 0};
        auto add = [&](const stop &s, double w) {
            sum.r += s.r * w, sum.g += s.g * w, sum.b += s.b * w, sum.a += s.a * w;
        };
        // The weights add up to 1. With black at 0.5 and white at 1, black gets 0.5 for the flat
        // start plus 0.25 for its half of the ramp, white gets 0.25, and the average is 0x404040.
        add(stops.front(), stops.front().at);
        add(stops.back(), 1 - stops.back().at);
        for (size_t k = 0; k + 1 < stops.size(); k++) {
            double w = (stops[k + 1].at - stops[k].at) / 2;
            add(stops[k], w);
            add(stops[k + 1], w);
        }
        // Only ever sets the flag, so the caller has to start with false.
        for (const stop &s : stops)
            varies = varies || s.r != stops[0].r || s.g != stops[0].g || s.b != stops[0].b || s.a != stops[0].a;
        alpha = std::clamp(sum.a, 0.0, 1.0);
        // Dividing by the summed opacity undoes the weighting; with nothing visible there is no
        // colour to recover, and 0 is used.
        rgb = sum.a > 1e-9 ? pack(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a) : 0;
        return true;
    }

    // Finds the node an element refers to, or -1. Only "#id" references within the document are
    // followed; the plain attribute comes before the older xlink one.
    int href(const element &e)
    {
        for (const char *name : {"href", "xlink:href"}) {
            auto it = e.attr.find(name);
            if (it != e.attr.end() && it->second.size() > 1 && it->second[0] == '#') {
                auto id = ids.find(it->second.substr(1));
                return id == ids.end() ? -1 : id->second;
            }
        }
        return -1;
    }

    // Turns a paint value into p. A reference that cannot be used ends in a warning and no paint;
    // only a colour that cannot be read returns false and stops the parse.
    bool set_paint(paint &p, bool &current, std::string val, int line, const char *prop)
    {
        trim(val);
        current = false;
        if (val == "none") {
            p.set = false;
            return true;
        }
        if (val == "inherit")
            return true;
        std::string fallback;
        if (val.rfind("url(", 0) == 0) {
            size_t close = val.find(')');
            // For "url(#a) red" this is "#a", and what follows the parenthesis is the fallback,
            // "red".
            std::string ref = val.substr(4, close == std::string::npos ? std::string::npos : close - 4);
            trim(ref);
            // The reference may stand in quotes, which are removed at both ends.
            if (ref.size() > 1 && (ref[0] == '"' || ref[0] == '\''))
                ref = ref.substr(1, ref.size() - 2);
            fallback = close == std::string::npos ? "" : val.substr(close + 1);
            trim(fallback);
            auto id = ids.find(ref.empty() || ref[0] != '#' ? "" : ref.substr(1));
            const std::string kind = id == ids.end() ? "" : nodes[static_cast<size_t>(id->second)].e.name;
            if (kind == "linearGradient" || kind == "radialGradient") {
                uint32_t c;
                double a;
                bool varies = false;
                if (gradient_colour(id->second, c, a, varies)) {
                    // A gradient whose stops all agree is exactly one colour, so nothing is lost
                    // and no warning is given.
                    if (varies)
                        warn("gradients (drawn as one flat colour, the average along the gradient)", line);
                    p = {true, c, a};
                    return true;
                }
                warn(std::string("gradients without stops (") + prop + " left out)", line);
                p.set = false;
                return true;
            }
            // Only without a fallback is the paint given up. With one, the reference is passed
            // over silently.
            if (fallback.empty()) {
                if (kind == "pattern")
                    warn(std::string("pattern paint (") + prop + " left out)", line);
                else
                    warn(std::string("paint that refers to a missing element (") + prop + " left out)", line);
                p.set = false;
                return true;
            }
            val = fallback; // the colour given for when the reference cannot be used
        }
        if (val == "currentColor" || val == "currentcolor") {
            p.set = true;
            p.alpha = 1;
            // The colour itself is filled in by draw, once the `color` in force at the shape is
            // known.
            current = true;
            return true;
        }
        uint32_t c;
        double a;
        if (!parse_color(val, c, &a))
            return fail(line, std::string(prop) + ": unknown colour \"" + val + "\"");
        p = {true, c, a};
        return true;
    }

    // Applies an element's presentation to the style it inherits.
    bool apply(style &st, const node &n)
    {
        auto v = cascade(n.e);
        // Asked only for properties that are present, as v[k] would add a missing one. Text
        // without a number reads as 0.
        auto num = [&](const char *k) { return std::strtod(v[k].c_str(), nullptr); };
        if (v.count("color")) {
            double a;
            std::string c = v["color"];
            trim(c);
            if (c != "inherit" && c != "currentColor" && !parse_color(c, st.color, &a))
                return fail(n.line, "color: unknown colour \"" + c + "\"");
        }
        if (v.count("fill") && !set_paint(st.fill, st.fill_current, v["fill"], n.line, "fill"))
            return false;
        if (v.count("stroke") && !set_paint(st.stroke, st.stroke_current, v["stroke"], n.line, "stroke"))
            return false;
        if (v.count("stroke-width"))
            st.stroke_width = num("stroke-width");
        if (v.count("fill-opacity"))
            st.fill_opacity = num("fill-opacity");
        if (v.count("stroke-opacity"))
            st.stroke_opacity = num("stroke-opacity");
        // Opacity multiplies with that of the ancestors, where the other properties replace the
        // inherited value: 0.5 within 0.5 gives 0.25.
        if (v.count("opacity"))
            st.opacity *= num("opacity");
        if (v.count("fill-rule"))
            st.evenodd = v["fill-rule"] == "evenodd";
        // A dash pattern that cannot be used is only a warning, since the line can still be drawn
        // solid.
        if (v.count("stroke-dasharray") && !dash_array(v["stroke-dasharray"], st.dash))
            warn("stroke-dasharray other than lengths in user units (drawn solid)", n.line);
        if (v.count("stroke-dashoffset"))
            st.dash_offset = num("stroke-dashoffset");
        if (v.count("display"))
            st.hidden = st.hidden || v["display"] == "none";
        if (v.count("visibility"))
            st.hidden = v["visibility"] == "hidden" || v["visibility"] == "collapse";
        auto t = n.e.attr.find("transform");
        if (t != n.e.attr.end()) {
            affine m;
            if (!parse_transform(t->second, m, err))
                return fail(n.line, err);
            // The element's own transform acts on its points first and those of its ancestors
            // afterwards.
            st.m = m.then(st.m);
        }
        return true;
    }

    // Parts of an element that are not drawn, noted once per kind.
    void note_unsupported(const node &n)
    {
        // True if the attribute or the style attribute sets the property to something other than
        // none. The style attribute is searched as text, because the cascade drops properties that
        // are not in known_props.
        auto has = [&](const char *a) {
            auto it = n.e.attr.find(a);
            if (it != n.e.attr.end() && it->second != "none")
                return true;
            auto st = n.e.attr.find("style");
            return st != n.e.attr.end() && st->second.find(std::string(a) + ":") != std::string::npos &&
                   st->second.find(std::string(a) + ":none") == std::string::npos;
        };
        if (has("filter"))
            warn("filter effects (the elements are drawn without them)", n.line);
        if (has("mask"))
            warn("masks (the elements are drawn unmasked)", n.line);
        if (has("clip-path"))
            warn("clip paths (the elements are drawn unclipped)", n.line);
        if (has("marker-start") || has("marker-mid") || has("marker-end") || has("marker"))
            warn("markers (left out)", n.line);
    }

    // Draws one element and its descendants. Elements that are left out still return true; false
    // means an error that ends the parse, with err set. <use> comes back here for its target, so a
    // node can be walked many times.
    bool walk(int idx, const style &parent)
    {
        const node &n = nodes[static_cast<size_t>(idx)];
        // Limits that keep a hostile file from exhausting the stack or the
        // memory (elements nested without end, <use> of <use> of ...).
        if (depth >= 1000)
            return fail(n.line, "elements nested more than 1000 deep");
        // Counts the nesting up here and down again on every way out of the function, early
        // returns included.
        struct nest {
            int &d;
            explicit nest(int &x) : d(++x) {}
            ~nest() { --d; }
        } in(depth);
        const std::string &name = n.e.name;
        // The children are skipped along with it.
        if (n.e.foreign)
            return true;
        // Definitions and resources are drawn only where they are used.
        static const char *const resources[] = {"defs",     "symbol",         "clipPath",       "mask",   "pattern",
                                                "marker",   "linearGradient", "radialGradient", "title",  "desc",
                                                "metadata", "style",          "script",         "filter", "stop"};
        // Leaving here skips the children as well. A <use> still reaches an element inside <defs>,
        // since it calls walk on that element directly.
        for (const char *k : resources)
            if (name == k)
                return true;
        if (name == "text" || name == "image" || name == "foreignObject") {
            warn("<" + name + "> elements (left out" + (name == "text" ? "; turn text into paths" : "") + ")", n.line);
            return true;
        }
        // A copy, so that what this element changes ends with it.
        style st = parent;
        // The first <svg> met is the picture itself: it sets the image's extent and then goes on
        // like a group. Later ones are viewports within it.
        if (name == "svg" && !seen_svg) {
            seen_svg = true;
            auto vb = n.e.attr.find("viewBox");
            double x0 = 0, y0 = 0, w = attr_num(n.e, "width", 0), h = attr_num(n.e, "height", 0);
            if (vb != n.e.attr.end()) {
                auto v = num_list(vb->second);
                // A complete viewBox takes precedence over width and height. It is not used for
                // scaling here: the art stays in its units.
                if (v.size() == 4) {
                    x0 = v[0], y0 = v[1], w = v[2], h = v[3];
                }
            }
            pt a = place.apply({x0, y0}), b = place.apply({x0 + w, y0 + h});
            // A placement with a negative scale swaps the corners, so the box is sorted again.
            out.x0 = std::min(a.x, b.x), out.y0 = std::min(a.y, b.y);
            out.x1 = std::max(a.x, b.x), out.y1 = std::max(a.y, b.y);
            // With no usable size, percentages fall back on the default of 100.
            if (w > 0 && h > 0)
                st.vw = w, st.vh = h;
        } else if (name == "svg") {
            if (!apply(st, n))
                return false;
            note_unsupported(n);
            return nested_svg(n, st);
        }
        if (!apply(st, n))
            return false;
        note_unsupported(n);
        if (name == "use")
            return use(idx, st);
        if (!draw(n, st))
            return false;
        // Children are drawn after their parent and in order, so later ones lie on top.
        for (int k : n.kids)
            if (!walk(k, st))
                return false;
        return true;
    }

    // The shape of one element, if it is one, into the output. Kept out of
    // walk() so that the recursion's frames stay small.
    [[gnu::noinline]] bool draw(const node &n, const style &st)
    {
        const std::string &name = n.e.name;
        // The builder gets the full transform, so the coordinates below are passed in as the file
        // gives them.
        builder b{st.m, tol, {}, {0, 0}, {0, 0}};
        // A hidden shape is still parsed and only its output is dropped, so bad path data is an
        // error either way.
        bool is_shape = !st.hidden;
        const element &e = n.e;
        if (name == "path") {
            auto d = e.attr.find("d");
            if (d != e.attr.end() && !parse_path(d->second, b, err))
                return fail(n.line, "<path>: " + err);
        } else if (name == "circle") {
            double rr = attr_num(e, "r", 0);
            b.ellipse(attr_num(e, "cx", 0), attr_num(e, "cy", 0), rr, rr);
        } else if (name == "ellipse") {
            b.ellipse(attr_num(e, "cx", 0), attr_num(e, "cy", 0), attr_num(e, "rx", 0), attr_num(e, "ry", 0));
        } else if (name == "rect") {
            double x = attr_num(e, "x", 0), y = attr_num(e, "y", 0);
            double w = attr_num(e, "width", 0), h = attr_num(e, "height", 0);
            // -1 marks a missing radius. One given radius serves for both, and if both are missing
            // the corners are square.
            double rx = attr_num(e, "rx", -1), ry = attr_num(e, "ry", -1);
            if (rx < 0)
                rx = ry;
            if (ry < 0)
                ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            if (w > 0 && h > 0) {
                if (rx > 0 && ry > 0) {
                    // Begins just after the first corner and goes round the rectangle side by
                    // side, each corner a quarter arc. The last arc ends on the starting point.
                    b.move({x + rx, y});
                    b.line({x + w - rx, y});
                    b.arc(rx, ry, 0, 0, 1, {x + w, y + ry});
                    b.line({x + w, y + h - ry});
                    b.arc(rx, ry, 0, 0, 1, {x + w - rx, y + h});
                    b.line({x + rx, y + h});
                    b.arc(rx, ry, 0, 0, 1, {x, y + h - ry});
                    b.line({x, y + ry});
                    b.arc(rx, ry, 0, 0, 1, {x + rx, y});
                } else {
                    b.move({x, y});
                    b.line({x + w, y});
                    b.line({x + w, y + h});
                    b.line({x, y + h});
                }
                b.close();
            }
        } else if (name == "line") {
            b.move({attr_num(e, "x1", 0), attr_num(e, "y1", 0)});
            b.line({attr_num(e, "x2", 0), attr_num(e, "y2", 0)});
        } else if (name == "polyline" || name == "polygon") {
            auto pts = e.attr.find("points");
            auto v = num_list(pts == e.attr.end() ? "" : pts->second);
            // The first pair starts the line and the others extend it; an odd number left over at
            // the end is ignored.
            for (size_t k = 0; k + 1 < v.size(); k += 2)
                k == 0 ? b.move({v[k], v[k + 1]}) : b.line({v[k], v[k + 1]});
            if (name == "polygon")
                b.close();
        } else
            is_shape = false;
        if (is_shape && !b.paths.empty()) {
            shape sh;
            sh.paths = std::move(b.paths);
            sh.fill = st.fill;
            if (st.fill_current)
                sh.fill.rgb = st.color;
            // The paint's own opacity, that of the element with its ancestors, and the fill's are
            // multiplied into one.
            sh.fill.alpha = st.fill.alpha * st.opacity * st.fill_opacity;
            sh.stroke = st.stroke;
            if (st.stroke_current)
                sh.stroke.rgb = st.color;
            sh.stroke.alpha = st.stroke.alpha * st.opacity * st.stroke_opacity;
            // Points are already in output units, so the width has to follow: 2 under scale(3)
            // becomes 6. An uneven stretch uses the mean.
            sh.stroke_width = st.stroke_width * st.m.scale();
            sh.evenodd = st.evenodd;
            sh.line = n.line;
            auto id = e.attr.find("id");
            if (id != e.attr.end())
                sh.id = id->second;
            if (sh.stroke.set && sh.stroke_width > 0 && !st.dash.empty()) {
                // Dashes measured along the drawn path: lengths scale with the transform.
                std::vector<double> dash = st.dash;
                // The outline is already transformed, so the pattern must be in output units too,
                // and the offset with it.
                for (double &d : dash)
                    d *= st.m.scale();
                // A dashed outline consists of open pieces that could not be filled, so fill and
                // stroke become two shapes. The copy has to be made before sh is moved away.
                shape dashes = sh;
                dashes.fill.set = false;
                dashes.paths = dashed(sh.paths, dash, st.dash_offset * st.m.scale());
                sh.stroke.set = false;
                // The fill goes in first, so that the dashes lie over it.
                if (sh.fill.set)
                    out.shapes.push_back(std::move(sh));
                if (!dashes.paths.empty())
                    out.shapes.push_back(std::move(dashes));
            } else if (sh.fill.set || (sh.stroke.set && sh.stroke_width > 0)) {
                // A shape with neither a fill nor a visible stroke is left out.
                out.shapes.push_back(std::move(sh));
            }
        }
        return true;
    }

    // An <svg> inside the art: a new viewport at x, y of width x height
    // (percentages of the viewport around it), its viewBox fitted in as
    // preserveAspectRatio says. What its content draws beyond the viewport
    // is drawn all the same, with a warning, unless overflow is visible.
    bool nested_svg(const node &n, style st)
    {
        const element &e = n.e;
        // Reads a length; a percentage counts against `ref`, the matching side of the surrounding
        // viewport.
        auto len = [&](const char *k, double def, double ref) {
            auto it = e.attr.find(k);
            if (it == e.attr.end())
                return def;
            double v = std::strtod(it->second.c_str(), nullptr);
            return it->second.find('%') != std::string::npos ? v * ref / 100 : v;
        };
        // st.vw and st.vh still describe the outer viewport here. They change only after all four
        // lengths have been read.
        double x = len("x", 0, st.vw), y = len("y", 0, st.vh);
        double w = len("width", st.vw, st.vw), h = len("height", st.vh, st.vh);
        if (w <= 0 || h <= 0)
            return true; // a viewport of no size shows nothing
        // Kept because st.m is replaced below, and the check at the end needs the viewport's own
        // coordinates.
        const affine outer = st.m;
        affine fit;
        fit.e = x, fit.f = y;
        st.vw = w, st.vh = h;
        auto vb = e.attr.find("viewBox");
        auto v = vb == e.attr.end() ? std::vector<double>{} : num_list(vb->second);
        // Without a usable viewBox the content is only moved to x, y and not scaled.
        if (v.size() == 4 && v[2] > 0 && v[3] > 0) {
            double sx = w / v[2], sy = h / v[3], ax = 0.5, ay = 0.5;
            auto par = e.attr.find("preserveAspectRatio");
            std::string how = par == e.attr.end() ? "xMidYMid meet" : par->second;
            if (how.find("none") == std::string::npos) {
                // "meet" takes the smaller scale so that everything fits, "slice" the larger so
                // that the viewport is covered.
                sx = sy = how.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
                ax = how.find("xMin") != std::string::npos ? 0 : how.find("xMax") != std::string::npos ? 1 : 0.5;
                ay = how.find("YMin") != std::string::npos ? 0 : how.find("YMax") != std::string::npos ? 1 : 0.5;
            }
            fit.a = sx, fit.d = sy;
            // Puts the viewBox corner at x and shares out the spare room: a viewport 200 wide and
            // 100 high with viewBox "0 0 50 50" scales by 2, leaves 100 of the width, and moves
            // the content by half of it, 50.
            fit.e = x - v[0] * sx + (w - v[2] * sx) * ax;
            fit.f = y - v[1] * sy + (h - v[3] * sy) * ay;
            // Inside, percentages count in viewBox units.
            st.vw = v[2], st.vh = v[3];
        }
        st.m = fit.then(outer);
        // Shapes from this index on are the ones this viewport's content adds.
        size_t first = out.shapes.size();
        for (int k : n.kids)
            if (!walk(k, st))
                return false;
        auto ov = e.attr.find("overflow");
        if (ov != e.attr.end() && (ov->second == "visible" || ov->second == "auto"))
            return true;
        // Back into the coordinates of the viewport's box.
        double det = outer.a * outer.d - outer.b * outer.c;
        // A transform that flattens the plane cannot be reversed, so the check is not possible.
        if (det == 0)
            return true;
        // Allows for rounding, so that art drawn exactly to the edge gives no warning.
        double slack = 1e-6 * std::max(w, h);
        for (size_t k = first; k < out.shapes.size(); k++)
            for (auto &sp : out.shapes[k].paths)
                for (auto &p : sp.pts) {
                    double dx = p.x - outer.e, dy = p.y - outer.f;
                    // Applies the inverse of `outer` to an output point. Only the points of the
                    // outlines are tested, not the width of their strokes.
                    double ux = (outer.d * dx - outer.c * dy) / det, uy = (-outer.b * dx + outer.a * dy) / det;
                    if (ux < x - slack || ux > x + w + slack || uy < y - slack || uy > y + h + slack) {
                        warn("content beyond a nested <svg> viewport (drawn unclipped)", n.line);
                        // One point outside is enough for the warning, so the search ends here.
                        return true;
                    }
                }
        return true;
    }

    // <use>: the element it refers to, moved by x and y, drawn as a child of
    // the <use> (a <symbol> as a group).
    bool use(int idx, style st)
    {
        // st already carries the style and transform of the <use> itself, because walk applied
        // them before calling.
        const node &n = nodes[static_cast<size_t>(idx)];
        int target = href(n.e);
        if (target < 0) {
            warn("<use> of a missing element (left out)", n.line);
            return true;
        }
        // A <use> met again while it is still being expanded would never end. The same target used
        // twice side by side is fine, as the entry is gone by then.
        if (std::find(use_stack.begin(), use_stack.end(), idx) != use_stack.end())
            return fail(n.line, "<use> refers back to itself");
        // Nested copies multiply: five levels of ten each make more than 100000, though no single
        // chain is deep.
        if (++uses > 100000)
            return fail(n.line, "more than 100000 <use> copies");
        affine at;
        at.e = attr_num(n.e, "x", 0);
        at.f = attr_num(n.e, "y", 0);
        // The shift acts before the transform of the <use>, so x and y are in its coordinates.
        st.m = at.then(st.m);
        use_stack.push_back(idx);
        const node &t = nodes[static_cast<size_t>(target)];
        bool ok = true;
        // walk would skip a <symbol> as a resource, so its presentation is applied and its
        // children are walked here.
        if (t.e.name == "symbol") {
            style inner = st;
            ok = apply(inner, t);
            for (size_t k = 0; ok && k < t.kids.size(); k++)
                ok = walk(t.kids[k], inner);
        } else {
            ok = walk(target, st);
        }
        // Reached on failure too, so the stack always matches the expansions still open.
        use_stack.pop_back();
        return ok;
    }
};

} // namespace

bool parse(const std::string &text, const affine &place, double tol, image &out, std::string &err)
{
    // Starts from an empty image, so nothing from an earlier parse stays. After a failure it may
    // hold the shapes drawn up to the error.
    out = image{};
    reader r{text, place, tol, out, err, {}, {}, {}, {}};
    if (!r.build())
        return false;
    // All the sheets are read before anything is drawn, so that a rule also reaches elements
    // standing before its <style>.
    for (auto &n : r.nodes)
        if (n.e.name == "style" && !n.e.foreign)
            r.read_sheet(n);
    style root;
    // The placement is the outermost transform and so acts last on every point.
    root.m = place;
    for (int k : r.nodes[0].kids)
        if (!r.walk(k, root))
            return false;
    return true;
}

std::string describe(const warning &w)
{
    std::string s = "line " + std::to_string(w.line) + ": warning: " + w.what;
    if (w.count > 1)
        s += " [" + std::to_string(w.count) + " elements]";
    return s;
}

bool load(const std::string &path, const affine &place, double tol, image &out, std::string &err)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        err = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // Tests for a failed read only. An empty file passes here and is left for parse to judge.
    if (f.bad()) {
        err = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    if (!parse(ss.str(), place, tol, out, err)) {
        // The text from parse has only a line number, so the file name is put in front.
        err = path + ": " + err;
        return false;
    }
    return true;
}

} // namespace svgart
