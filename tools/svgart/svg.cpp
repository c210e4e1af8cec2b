// Reading flat SVG art: a small XML scanner, presentation attributes, transforms and path flattening.
#include "svg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace svgart {

affine affine::then(const affine &o) const
{
    affine r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.e = o.a * e + o.c * f + o.e;
    r.f = o.b * e + o.d * f + o.f;
    return r;
}

double affine::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

namespace {

struct style {
    paint fill{true, 0, 1.0};
    paint stroke;
    double stroke_width = 1;
    double opacity = 1; // group opacity, multiplied down the tree
    double fill_opacity = 1, stroke_opacity = 1;
    bool evenodd = false;
    bool hidden = false;
    affine m;
};

struct element {
    std::string name;
    std::map<std::string, std::string> attr;
    bool self_closing = false;
    bool closing = false;
};

// Number scanner for path data and lists: "1.5-2", ".5.5", "1e-3", separators.
struct numscan {
    const char *p;
    const char *end;
    void skip_sep()
    {
        while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
            p++;
    }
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
            p = s;
            return false;
        }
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
        v = std::strtod(std::string(s, p).c_str(), nullptr);
        return std::isfinite(v);
    }
    // Arc flags may be written without separators ("a1 1 0 00 1 1").
    bool flag(int &v)
    {
        skip_sep();
        if (p < end && (*p == '0' || *p == '1')) {
            v = *p++ - '0';
            return true;
        }
        return false;
    }
};

struct builder {
    affine m;
    double tol;
    std::vector<subpath> paths;
    pt cur{0, 0}, start{0, 0};

    void move(pt p)
    {
        if (!paths.empty() && paths.back().pts.size() < 2 && !paths.back().closed)
            paths.pop_back();
        paths.push_back({});
        paths.back().pts.push_back(m.apply(p));
        cur = start = p;
    }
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
        double len = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                     std::hypot(d.x - c.x, d.y - c.y);
        int n = static_cast<int>(std::ceil(std::sqrt(len / (tol > 0 ? tol : 1e-3)) * 0.75));
        n = std::clamp(n, 1, 200);
        for (int i = 1; i <= n; i++) {
            double t = static_cast<double>(i) / n, u = 1 - t;
            double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            paths.back().pts.push_back({w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x,
                                        w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
        }
        cur = p;
    }
    void quad(pt c1, pt p)
    {
        cubic({cur.x + 2.0 / 3 * (c1.x - cur.x), cur.y + 2.0 / 3 * (c1.y - cur.y)},
              {p.x + 2.0 / 3 * (c1.x - p.x), p.y + 2.0 / 3 * (c1.y - p.y)}, p);
    }
    void arc(double rx, double ry, double phi_deg, int large, int sweep, pt p)
    {
        pt p0 = cur;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        if ((p0.x == p.x && p0.y == p.y))
            return;
        if (rx == 0 || ry == 0) {
            line(p);
            return;
        }
        double phi = phi_deg * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
        double dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
        double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        double lam = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lam > 1) {
            rx *= std::sqrt(lam);
            ry *= std::sqrt(lam);
        }
        double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        if (large == sweep)
            k = -k;
        double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
        double cx = cs * cxp - sn * cyp + (p0.x + p.x) / 2, cy = sn * cxp + cs * cyp + (p0.y + p.y) / 2;
        double t1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
        double t2 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
        double dt = t2 - t1;
        if (sweep && dt < 0)
            dt += 2 * M_PI;
        if (!sweep && dt > 0)
            dt -= 2 * M_PI;
        double r = std::max(rx, ry) * m.scale();
        double step = 2 * std::acos(std::clamp(1 - (tol > 0 ? tol : 1e-3) / std::max(r, 1e-9), -1.0, 1.0));
        int n = std::clamp(static_cast<int>(std::ceil(std::fabs(dt) / std::max(step, 1e-3))), 1, 400);
        ensure();
        for (int i = 1; i <= n; i++) {
            double t = t1 + dt * i / n;
            pt q = i == n ? p : pt{cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn,
                                   cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs};
            paths.back().pts.push_back(m.apply(q));
        }
        cur = p;
    }
    void ellipse(double cx, double cy, double rx, double ry)
    {
        if (rx <= 0 || ry <= 0)
            return;
        double r = std::max(rx, ry) * m.scale();
        double step = 2 * std::acos(std::clamp(1 - (tol > 0 ? tol : 1e-3) / std::max(r, 1e-9), -1.0, 1.0));
        int n = std::clamp(static_cast<int>(std::ceil(2 * M_PI / std::max(step, 1e-3))), 8, 400);
        paths.push_back({});
        for (int i = 0; i < n; i++) {
            double t = 2 * M_PI * i / n;
            paths.back().pts.push_back(m.apply({cx + rx * std::cos(t), cy + ry * std::sin(t)}));
        }
        paths.back().closed = true;
    }
};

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
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            cmd = ch;
            s.p++;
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
                last_ctrl = c2;
            }
            break;
        case 'S':
            if ((ok = nums(4))) {
                char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(last_cmd)));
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
                pt c1 = (lu == 'Q' || lu == 'T') ? pt{2 * b.cur.x - last_ctrl.x, 2 * b.cur.y - last_ctrl.y} : b.cur;
                b.quad(c1, {o.x + v[0], o.y + v[1]});
                last_ctrl = c1;
            }
            break;
        case 'A': {
            int large = 0, sweep = 0;
            ok = nums(3) && s.flag(large) && s.flag(sweep) && s.number(v[3]) && s.number(v[4]);
            if (ok)
                b.arc(v[0], v[1], v[2], large, sweep, {o.x + v[3], o.y + v[4]});
            break;
        }
        default:
            err = std::string("unknown path command '") + cmd + "'";
            return false;
        }
        if (!ok) {
            err = std::string("bad numbers after path command '") + cmd + "'";
            return false;
        }
        last_cmd = cmd;
    }
    if (!b.paths.empty() && b.paths.back().pts.size() < 2)
        b.paths.pop_back();
    return true;
}

bool parse_transform(const std::string &t, affine &out, std::string &err)
{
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
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        numscan s{t.data() + open + 1, t.data() + close};
        std::vector<double> v;
        double x;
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
    out = acc;
    return true;
}

double attr_num(const element &e, const char *name, double def)
{
    auto it = e.attr.find(name);
    if (it == e.attr.end())
        return def;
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

bool apply_prop(style &st, const std::string &name, std::string val, std::string &err)
{
    trim(val);
    auto set_paint = [&](paint &p) {
        if (val == "none") {
            p.set = false;
            return true;
        }
        if (val == "inherit" || val.rfind("url(", 0) == 0)
            return true; // gradients and patterns are not flat art: keep the inherited paint
        uint32_t c;
        if (!parse_color(val, c)) {
            err = "unknown colour \"" + val + "\"";
            return false;
        }
        p.set = true;
        p.rgb = c;
        return true;
    };
    if (name == "fill")
        return set_paint(st.fill);
    if (name == "stroke")
        return set_paint(st.stroke);
    if (name == "stroke-width")
        st.stroke_width = std::strtod(val.c_str(), nullptr);
    else if (name == "fill-opacity")
        st.fill_opacity = std::strtod(val.c_str(), nullptr);
    else if (name == "stroke-opacity")
        st.stroke_opacity = std::strtod(val.c_str(), nullptr);
    else if (name == "opacity")
        st.opacity *= std::strtod(val.c_str(), nullptr);
    else if (name == "fill-rule")
        st.evenodd = val == "evenodd";
    else if (name == "display")
        st.hidden = st.hidden || val == "none";
    else if (name == "visibility")
        st.hidden = val == "hidden" || val == "collapse";
    return true;
}

bool apply_style(style &st, const element &e, std::string &err)
{
    static const char *props[] = {"fill",    "stroke",    "stroke-width", "fill-opacity", "stroke-opacity",
                                  "opacity", "fill-rule", "display",      "visibility"};
    for (const char *p : props) {
        auto it = e.attr.find(p);
        if (it != e.attr.end() && !apply_prop(st, p, it->second, err))
            return false;
    }
    auto it = e.attr.find("style");
    if (it != e.attr.end()) {
        std::stringstream ss(it->second);
        std::string decl;
        while (std::getline(ss, decl, ';')) {
            size_t colon = decl.find(':');
            if (colon == std::string::npos)
                continue;
            std::string n = decl.substr(0, colon);
            trim(n);
            if (!apply_prop(st, n, decl.substr(colon + 1), err))
                return false;
        }
    }
    it = e.attr.find("transform");
    if (it != e.attr.end()) {
        affine t;
        if (!parse_transform(it->second, t, err))
            return false;
        st.m = t.then(st.m);
    }
    return true;
}

// Reads the next element tag; skips text, comments, declarations and CDATA.
// Returns 0 at the end, -1 on malformed markup.
int next_element(const std::string &s, size_t &i, element &e, std::string &err)
{
    for (;;) {
        size_t lt = s.find('<', i);
        if (lt == std::string::npos) {
            i = s.size();
            return 0;
        }
        i = lt;
        auto skip_to = [&](const char *end) {
            size_t k = s.find(end, i);
            if (k == std::string::npos) {
                err = "unterminated markup";
                return false;
            }
            i = k + std::strlen(end);
            return true;
        };
        if (s.compare(i, 4, "<!--") == 0) {
            if (!skip_to("-->"))
                return -1;
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            if (!skip_to("]]>"))
                return -1;
            continue;
        }
        if (s.compare(i, 2, "<?") == 0) {
            if (!skip_to("?>"))
                return -1;
            continue;
        }
        if (s.compare(i, 2, "<!") == 0) {
            // A DOCTYPE may carry an internal subset in brackets.
            int depth = 0;
            size_t k = i + 2;
            for (; k < s.size(); k++) {
                if (s[k] == '[')
                    depth++;
                else if (s[k] == ']')
                    depth--;
                else if (s[k] == '>' && depth <= 0)
                    break;
            }
            if (k >= s.size()) {
                err = "unterminated declaration";
                return -1;
            }
            i = k + 1;
            continue;
        }
        break;
    }
    e = element{};
    i++;
    if (i < s.size() && s[i] == '/') {
        e.closing = true;
        i++;
    }
    size_t n0 = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>' && s[i] != '/')
        i++;
    e.name = s.substr(n0, i - n0);
    size_t colon = e.name.find(':');
    if (colon != std::string::npos)
        e.name = e.name.substr(colon + 1); // "svg:path" is a path
    if (e.name.empty()) {
        err = "empty element name";
        return -1;
    }
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            i++;
        if (i >= s.size()) {
            err = "unterminated element <" + e.name + ">";
            return -1;
        }
        if (s[i] == '>') {
            i++;
            return 1;
        }
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
            e.self_closing = true;
            i += 2;
            return 1;
        }
        size_t a0 = i;
        while (i < s.size() && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>')
            i++;
        std::string name = s.substr(a0, i - a0);
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            i++;
        if (i >= s.size() || s[i] != '=') {
            err = "attribute \"" + name + "\" of <" + e.name + "> has no value";
            return -1;
        }
        i++;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            i++;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) {
            err = "attribute \"" + name + "\" of <" + e.name + "> is not quoted";
            return -1;
        }
        char q = s[i++];
        size_t v0 = i;
        size_t v1 = s.find(q, i);
        if (v1 == std::string::npos) {
            err = "unterminated attribute value";
            return -1;
        }
        std::string val = s.substr(v0, v1 - v0);
        // Only the entities that can appear in numbers, colours and ids.
        for (size_t k; (k = val.find("&amp;")) != std::string::npos;)
            val.replace(k, 5, "&");
        e.attr[name] = val;
        i = v1 + 1;
    }
}

std::vector<double> num_list(const std::string &s)
{
    numscan sc{s.data(), s.data() + s.size()};
    std::vector<double> v;
    double x;
    while (sc.number(x))
        v.push_back(x);
    return v;
}

} // namespace

bool parse_color(const std::string &s0, uint32_t &rgb)
{
    std::string s = s0;
    trim(s);
    for (auto &ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!s.empty() && s[0] == '#') {
        std::string h = s.substr(1);
        for (char ch : h)
            if (!std::isxdigit(static_cast<unsigned char>(ch)))
                return false;
        if (h.size() == 3)
            h = std::string{h[0], h[0], h[1], h[1], h[2], h[2]};
        if (h.size() != 6)
            return false;
        rgb = static_cast<uint32_t>(std::strtoul(h.c_str(), nullptr, 16));
        return true;
    }
    if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
        std::string body = s.substr(4, s.size() - 5);
        bool pct = body.find('%') != std::string::npos;
        for (auto &ch : body)
            if (ch == '%')
                ch = ' ';
        auto v = num_list(body);
        if (v.size() != 3)
            return false;
        rgb = 0;
        for (double c : v) {
            double x = pct ? c * 2.55 : c;
            rgb = rgb << 8 | static_cast<uint32_t>(std::clamp(std::lround(x), 0L, 255L));
        }
        return true;
    }
    static const std::map<std::string, uint32_t> names = {
        {"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},    {"green", 0x008000},
        {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"gray", 0x808080},   {"grey", 0x808080},
        {"orange", 0xffa500}, {"pink", 0xffc0cb},  {"purple", 0x800080}, {"brown", 0xa52a2a},
        {"silver", 0xc0c0c0}, {"gold", 0xffd700},  {"navy", 0x000080},   {"lime", 0x00ff00},
        {"cyan", 0x00ffff},  {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"olive", 0x808000},
        {"teal", 0x008080},  {"aqua", 0x00ffff},   {"fuchsia", 0xff00ff}, {"currentcolor", 0x000000}};
    auto it = names.find(s);
    if (it == names.end())
        return false;
    rgb = it->second;
    return true;
}

bool parse_place(const std::string &s, affine &out)
{
    auto v = num_list(s);
    numscan chk{s.data(), s.data() + s.size()};
    double x;
    while (chk.number(x)) {
    }
    chk.skip_sep();
    if (chk.p != chk.end || v.size() < 2 || v.size() > 4)
        return false;
    out = affine{};
    out.e = v[0];
    out.f = v[1];
    out.a = v.size() >= 3 ? v[2] : 1;
    out.d = v.size() == 4 ? v[3] : out.a;
    return true;
}

bool parse(const std::string &text, const affine &place, double tol, image &out, std::string &err)
{
    out = image{};
    std::vector<style> stack;
    std::vector<std::string> names;
    style root;
    root.m = place;
    int skip_depth = 0; // inside defs, clipPath, text and the like
    bool seen_svg = false;
    size_t i = 0;
    element e;
    int r;
    while ((r = next_element(text, i, e, err)) == 1) {
        if (e.closing) {
            if (names.empty() || names.back() != e.name) {
                err = "unexpected </" + e.name + ">";
                return false;
            }
            names.pop_back();
            stack.pop_back();
            if (skip_depth > 0)
                skip_depth--;
            continue;
        }
        style st = stack.empty() ? root : stack.back();
        static const char *skipped[] = {"defs",  "clipPath", "mask",     "symbol",         "title",
                                        "desc",  "metadata", "style",    "linearGradient", "radialGradient",
                                        "pattern", "text",   "marker",   "script",         "filter"};
        bool skip_this = skip_depth > 0;
        for (const char *k : skipped)
            if (e.name == k)
                skip_this = true;
        if (!skip_this) {
            if (e.name == "svg" && !seen_svg) {
                seen_svg = true;
                auto vb = e.attr.find("viewBox");
                double x0 = 0, y0 = 0, w = attr_num(e, "width", 0), h = attr_num(e, "height", 0);
                if (vb != e.attr.end()) {
                    auto v = num_list(vb->second);
                    if (v.size() == 4) {
                        x0 = v[0], y0 = v[1], w = v[2], h = v[3];
                    }
                }
                pt a = place.apply({x0, y0}), b = place.apply({x0 + w, y0 + h});
                out.x0 = std::min(a.x, b.x), out.y0 = std::min(a.y, b.y);
                out.x1 = std::max(a.x, b.x), out.y1 = std::max(a.y, b.y);
            }
            if (!apply_style(st, e, err))
                return false;
        }
        builder b{st.m, tol, {}, {0, 0}, {0, 0}};
        bool is_shape = true;
        if (skip_this || st.hidden)
            is_shape = false;
        else if (e.name == "path") {
            auto d = e.attr.find("d");
            if (d != e.attr.end() && !parse_path(d->second, b, err)) {
                err = "<path>: " + err;
                return false;
            }
        } else if (e.name == "circle") {
            double rr = attr_num(e, "r", 0);
            b.ellipse(attr_num(e, "cx", 0), attr_num(e, "cy", 0), rr, rr);
        } else if (e.name == "ellipse") {
            b.ellipse(attr_num(e, "cx", 0), attr_num(e, "cy", 0), attr_num(e, "rx", 0), attr_num(e, "ry", 0));
        } else if (e.name == "rect") {
            double x = attr_num(e, "x", 0), y = attr_num(e, "y", 0);
            double w = attr_num(e, "width", 0), h = attr_num(e, "height", 0);
            double rx = attr_num(e, "rx", -1), ry = attr_num(e, "ry", -1);
            if (rx < 0)
                rx = ry;
            if (ry < 0)
                ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            if (w > 0 && h > 0) {
                if (rx > 0 && ry > 0) {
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
        } else if (e.name == "line") {
            b.move({attr_num(e, "x1", 0), attr_num(e, "y1", 0)});
            b.line({attr_num(e, "x2", 0), attr_num(e, "y2", 0)});
        } else if (e.name == "polyline" || e.name == "polygon") {
            auto v = num_list(e.attr.count("points") ? e.attr["points"] : "");
            for (size_t k = 0; k + 1 < v.size(); k += 2)
                k == 0 ? b.move({v[k], v[k + 1]}) : b.line({v[k], v[k + 1]});
            if (e.name == "polygon")
                b.close();
        } else
            is_shape = false;
        if (is_shape && !b.paths.empty()) {
            shape sh;
            sh.paths = std::move(b.paths);
            sh.fill = st.fill;
            sh.fill.alpha = st.opacity * st.fill_opacity;
            sh.stroke = st.stroke;
            sh.stroke.alpha = st.opacity * st.stroke_opacity;
            sh.stroke_width = st.stroke_width * st.m.scale();
            sh.evenodd = st.evenodd;
            auto id = e.attr.find("id");
            if (id != e.attr.end())
                sh.id = id->second;
            if (sh.fill.set || (sh.stroke.set && sh.stroke_width > 0))
                out.shapes.push_back(std::move(sh));
        }
        if (!e.self_closing) {
            names.push_back(e.name);
            stack.push_back(st);
            if (skip_this)
                skip_depth++;
        }
    }
    if (r < 0)
        return false;
    if (!seen_svg) {
        err = "no <svg> element";
        return false;
    }
    if (!names.empty()) {
        err = "unclosed <" + names.back() + ">";
        return false;
    }
    return true;
}

bool load(const std::string &path, const affine &place, double tol, image &out, std::string &err)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        err = path + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (!parse(ss.str(), place, tol, out, err)) {
        err = path + ": " + err;
        return false;
    }
    return true;
}

} // namespace svgart
