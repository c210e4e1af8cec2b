// svg2cgm: converts filled SVG art into the clear-text CGM pictures that the demo reads.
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

// Turns SVG shapes into indexed, hole-free polygons in one pass from main: options, art, painted
// pieces, colour table, polygons, text. One settings object carries the options to the steps, and
// the colour plan inside it is filled only after the whole command line is parsed. Geometry moves
// from floating-point source coordinates to integer file units in paint_pieces, and everything
// after that works in file units. Paint order is kept from shapes to polygons, because later
// polygons cover earlier ones. plan_colours must run before fillable_polygons, which looks up an
// index for each piece's colour. Steps that fail print their own message and main only returns the
// status.
static const char TOOL[] = "svg2cgm";

static const char *usage =
    "Usage: svg2cgm [options] INPUT.svg[@tx,ty[,sx[,sy]]]... -o OUTPUT.cgm\n"
    "\n"
    "Converts filled SVG art (paths, circles, ellipses, rectangles, polygons,\n"
    "strokes, <use>; colours from attributes, style and <style> sheets) into a\n"
    "clear-text CGM picture: one simple filled polygon per region, holes\n"
    "bridged, curves flattened, colours quantised into a palette plan. Several\n"
    "inputs are painted in order, each placed by an optional @tx,ty,sx,sy\n"
    "(translate, then scale; a negative sx mirrors).\n"
    "\n"
    "  -o, --output FILE    output file (default: standard output)\n"
    "  --name NAME          picture name written in the header\n"
    "  --size N             larger side of the picture in file units (default 4000)\n"
    "  --tolerance T        flattening and simplification tolerance in file units (default 3)\n"
    "  --min-area A         leave out regions smaller than A square units (default 20)\n"
    "  --first I            first colour index for the art's own colours (default 1)\n"
    "  --last I             last colour index for the art's own colours (default 99)\n"
    "  --fixed I=RRGGBB     colour table entry I; art colours within --snap of it use it\n"
    "  --reserve I=RRGGBB   colour table entry I that the art never uses\n"
    "  --plan FILE          lines \"I RRGGBB\" (fixed) or \"I RRGGBB reserved\"; # comments\n"
    "  --snap D             colour distance for taking a fixed entry (default 20)\n"
    "  --only-plan          map every colour to the nearest fixed entry; add none\n"
    "  --palette-from FILE  fixed entries from the first colour table of a CGM picture\n"
    "                       (implies --only-plan): draw with another picture's colours\n"
    "  --recolor OLD=NEW    replace the source colour OLD (RRGGBB) by NEW (repeatable)\n"
    "  --matte RRGGBB       colour under translucent paint (default ffffff)\n"
    "  --silhouette I       paint every region with colour index I\n"
    "  --stats              print the numbers of colours, polygons and points\n"
    "  --strict             treat warnings about content left out as errors (exit 1)\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "A gradient becomes one flat colour: the average of its colours along the\n"
    "gradient (each stretch between two stops weighted by its length), with a\n"
    "warning. Opacity is blended over the --matte colour. stroke-dasharray cuts\n"
    "strokes into dashes; a nested <svg> places its viewBox in its viewport (what\n"
    "lies beyond the viewport is drawn, with a warning). Text, images, filters,\n"
    "masks, clip paths, patterns and markers are not drawn: one warning per kind\n"
    "names the line of the first such element.\n"
    "\n"
    "Colour indices stay within 1..99 (the reader maps file indices 0..99), so\n"
    "the picture never uses the demo's entries 126 and 127. Each polygon has at\n"
    "most 500 points and is checked against the reader's ear clipping; a region\n"
    "that would fail is cut in pieces that pass.\n";

static int usage_error(const std::string &msg)
{
    refuse(TOOL, msg);
    return CLI_USAGE;
}

// Dividing by 3 brings the result to about the scale of one channel: black against white gives
// sqrt(8.996 * 255 * 255) / 3, about 255. The --snap distance is compared with this value, so its
// default of 20 is roughly a shift of 20 levels in all three channels at once.
static double cdist(uint32_t a, uint32_t b)
{
    // "Redmean" weighting: a cheap, decent approximation of perceived difference.
    double r1 = (a >> 16) & 255, g1 = (a >> 8) & 255, b1 = a & 255;
    double r2 = (b >> 16) & 255, g2 = (b >> 8) & 255, b2 = b & 255;
    double rm = (r1 + r2) / 2, dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return std::sqrt((2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db) / 3;
}

// Takes exactly six hex digits and leaves `v` alone on failure. The character test comes first
// because strtoul by itself would also accept a sign, leading blanks or a 0x prefix.
static bool parse_hex(const std::string &s, uint32_t &v)
{
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    v = static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

// One palette index of the plan. A reserved entry is written to the colour table and blocks its
// index, but plan_colours never matches an art colour to it.
struct entry {
    uint32_t rgb;
    bool reserved;
};

static bool parse_entry(const std::string &s, std::map<int, entry> &plan, bool reserved)
{
    size_t eq = s.find('=');
    if (eq == std::string::npos)
        return false;
    int i;
    uint32_t rgb;
    if (!cli_int(s.substr(0, eq), 1, 99, i) || !parse_hex(s.substr(eq + 1), rgb))
        return false;
    plan[i] = {rgb, reserved};
    return true;
}

// Reads the first colour table of a CGM picture the way the demo's reader does.
static bool read_cgm_table(const std::string &path, std::map<int, entry> &plan, std::string &err)
{
    std::ifstream f(path);
    if (!f) {
        err = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::string tok;
    // The loop ends either on the keyword or at the end of the input; the stream state tested next
    // tells the two apart.
    while (f >> tok && tok != "colrtable") {
    }
    if (!f) {
        err = path + ": no colour table";
        return false;
    }
    // The start index is read only to step over it: the entries below are numbered from 1 whatever
    // it says.
    f >> tok; // start index
    for (int k = 1;; k++) {
        long r, g;
        // Blue is read as a word because the last entry has the closing semicolon attached. For
        // "255 128 0;" b is "0;", atol stops at the semicolon and gives 0, the entry becomes
        // ff8000, and the semicolon ends the table.
        std::string b;
        // A table must end by its 99th entry; a 100th is refused just like missing numbers.
        // Entries stored before the failure stay in `plan`, so the caller has to give up on false.
        if (!(f >> r >> g >> b) || k > 99) {
            err = path + ": colour table cut short";
            return false;
        }
        plan[k] = {static_cast<uint32_t>((r << 16) | (g << 8) | std::atol(b.c_str())), false};
        if (b.back() == ';')
            return true;
    }
}

// Neighbouring paint of one colour, as regions in file units. `area` stays 0 until paint_pieces
// has finished merging; plan_colours then uses it as the colour's weight.
struct piece {
    uint32_t rgb;
    std::vector<region> regs;
    double area = 0;
};

// One finished polygon without holes, with its index in the colour table.
struct outpoly {
    int color;
    ipath pts;
};

// Bounds the recursion in emit: a region still unfillable after this many rounds of cutting is
// counted as dropped.
static int split_depth_max = 12;

// Emits one region as polygons the reader can fill: bridged if it can be, else cut in two.
static void emit(const region &r, int color, double tol, int depth, std::vector<outpoly> &out, int &dropped)
{
    region rr = r;
    ipath poly = bridge(rr);
    double t = tol;
    // Too many points: simplify more coarsely until the polygon fits. The tolerance grows by half
    // each round, so from T it runs 1.5T, 2.25T and so on for at most 11 rounds. An empty polygon
    // skips the loop and goes on to the cutting below.
    while (poly.size() > 500 && t < tol * 64) {
        t *= 1.5;
        // Each round starts again from the rings of `r`, not from the last result, so the errors
        // of successive simplifications do not add up.
        rr.outer = simplify_ring(r.outer, t);
        rr.holes.clear();
        for (auto &h : r.holes)
            rr.holes.push_back(simplify_ring(h, t));
        // Rings simplified one by one may touch or cross, so they are resolved into regions again
        // before bridging.
        auto again = regions_of(
            [&] {
                ipaths all{rr.outer};
                all.insert(all.end(), rr.holes.begin(), rr.holes.end());
                return all;
            }(),
            false);
        // Coarser rings that vanish or fall apart are no longer one region. `poly` then still
        // holds the previous polygon of over 500 points, so the test below fails and the region is
        // cut instead.
        if (again.size() != 1)
            break;
        rr = again[0];
        poly = bridge(rr);
    }
    // All three conditions matter: a polygon came out, it keeps to the 500-point limit, and it
    // passes the check against the reader's ear clipping.
    if (!poly.empty() && poly.size() <= 500 && reader_triangulates(poly)) {
        out.push_back({color, poly});
        return;
    }
    if (depth >= split_depth_max) {
        dropped++;
        return;
    }
    // The cut is made on the original region, not on the coarsened `rr`, so each part starts again
    // with full detail and the base tolerance. Parts are emitted in turn, which keeps them
    // together in paint order.
    for (const region &part : split_region(r))
        emit(part, color, tol, depth + 1, out, dropped);
}

// Reads a --plan file into `plan`; false after saying why.
static bool read_plan_file(const std::string &plan_file, std::map<int, entry> &plan)
{
    std::ifstream f(plan_file);
    if (!f)
        return refuse(TOOL, plan_file + ": cannot open: " + std::strerror(errno));
    std::string line;
    int ln = 0;
    while (std::getline(f, line)) {
        ln++;
        // Everything from the first # on is dropped, so a colour here is written without a leading
        // #. When there is none, find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream ls(line);
        std::string idx, hex, kind;
        // Blank lines and lines with only a comment have no first word and are skipped, though
        // they still count in `ln` for messages.
        if (!(ls >> idx))
            continue;
        ls >> hex >> kind;
        // The words are rejoined into the form parse_entry takes: "5 ff8800 reserved" becomes
        // "5=ff8800" with the reserved flag. A missing colour leaves nothing after the = and is
        // refused there. An unknown third word is refused after its entry is stored, so the plan
        // is not to be used after false.
        if (!parse_entry(idx + "=" + hex, plan, kind == "reserved") || (!kind.empty() && kind != "reserved"))
            return refuse(TOOL, plan_file + ":" + std::to_string(ln) + ": expected \"I RRGGBB [reserved]\"");
    }
    return true;
}

// What the command line asks for.
struct settings {
    inputs art;
    std::string outpath, name;
    // `size`, `tol` and `min_area` are in file units (square units for the area), while `snap` is
    // a distance as cdist measures it.
    double size = 4000, tol = 3, min_area = 20, snap = 20;
    // A silhouette of 0 means the option was not given, since valid indices start at 1.
    int first = 1, last = 99, silhouette = 0;
    bool only_plan = false, stats = false;
    uint32_t matte = 0xffffff;
    std::map<int, entry> plan;
    // The plan's files (--plan, --palette-from) in command-line order among
    // its entries (--fixed, --reserve), read once the options are: a later
    // source overrides an earlier one's entry.
    std::vector<std::pair<std::string, std::string>> plan_sources;
    // Source colour to replacement, looked up before opacity is blended in.
    std::map<uint32_t, uint32_t> recolor;
};

// Load: the palette plan from its sources, in order. False after saying why.
static bool read_plan(settings &set)
{
    for (const auto &[option, v] : set.plan_sources) {
        std::string err;
        if (option == "--plan" && !read_plan_file(v, set.plan))
            return false;
        if (option == "--palette-from" && !read_cgm_table(v, set.plan, err))
            return refuse(TOOL, err);
        // The result is not checked because read_options already parsed the same text into a
        // scratch map before queuing it.
        if (option == "--fixed" || option == "--reserve")
            parse_entry(v, set.plan, option == "--reserve");
    }
    return true;
}

// Options: reads the command line into `set` and checks it as a whole.
// Returns -1 to go on, or the exit status (after --help, --version or a
// message).
static int read_options(int argc, char **argv, settings &set)
{
    set.art.tool = TOOL;
    auto bad = [](const char *option, const std::string &v, const char *allowed) {
        return cli_refuse(TOOL, option, v, allowed);
    };
    auto entry_option = [&](const char *option, bool reserved) {
        // `option` and `reserved` are captured by value because they are parameters of the outer
        // call, which has returned by the time the parser runs this. The references reach locals
        // of read_options, so the handlers must not outlive it.
        return [&, option, reserved](const std::string &v) {
            std::map<int, entry> scratch;
            if (!parse_entry(v, scratch, reserved))
                return bad(option, v, "I=RRGGBB with I from 1 to 99");
            set.plan_sources.push_back({option, v});
            return true;
        };
    };
    std::vector<cli_option> options = {
        {"output", 'o', true, [&](const std::string &v) { return set.outpath = v, true; }},
        {"name", 0, true, [&](const std::string &v) { return set.name = v, true; }},
        {"size", 0, true, cli_number_option(TOOL, "--size", 16, 30000, &set.size)},
        {"tolerance", 0, true,
         [&](const std::string &v) {
             // cli_number is given 0 as its lower bound, so zero is ruled out separately. With a
             // tolerance of 0, emit's limit of 64 times the tolerance would be 0 too and its loop
             // could never coarsen a polygon.
             return (cli_number(v, 0, DBL_MAX, set.tol) && set.tol > 0) || bad("--tolerance", v, "a number above 0");
         }},
        {"min-area", 0, true,
         cli_number_option(TOOL, "--min-area", 0, DBL_MAX, &set.min_area, "a number of 0 or more")},
        {"snap", 0, true, cli_number_option(TOOL, "--snap", 0, DBL_MAX, &set.snap, "a number of 0 or more")},
        {"first", 0, true, cli_int_option(TOOL, "--first", 1, 99, &set.first)},
        {"last", 0, true, cli_int_option(TOOL, "--last", 1, 99, &set.last)},
        {"silhouette", 0, true, cli_int_option(TOOL, "--silhouette", 1, 99, &set.silhouette)},
        {"fixed", 0, true, entry_option("--fixed", false)},
        {"reserve", 0, true, entry_option("--reserve", true)},
        {"plan", 0, true,
         [&](const std::string &v) {
             return set.plan_sources.push_back({"--plan", v}), true;
         }},
        {"only-plan", 0, false, [&](const std::string &) { return set.only_plan = true; }},
        {"palette-from", 0, true,
         [&](const std::string &v) {
             set.plan_sources.push_back({"--palette-from", v});
             return set.only_plan = true;
         }},
        {"recolor", 0, true,
         [&](const std::string &v) {
             uint32_t from, to;
             // 13 characters are six digits, the = and six digits. The length is tested first, so
             // that v[6] and both substr calls stay inside the string.
             if (v.size() != 13 || v[6] != '=' || !parse_hex(v.substr(0, 6), from) || !parse_hex(v.substr(7), to))
                 return bad("--recolor", v, "OLD=NEW as RRGGBB=RRGGBB");
             set.recolor[from] = to;
             return true;
         }},
        {"matte", 0, true,
         [&](const std::string &v) { return parse_hex(v, set.matte) || bad("--matte", v, "RRGGBB in hex"); }},
        {"stats", 0, false, [&](const std::string &) { return set.stats = true; }},
        {"strict", 0, false, [&](const std::string &) { return set.art.strict = true; }},
    };
    // A status of 0 or more ends the program here; a negative one means the options were read and
    // the inputs collected.
    if (int status = cli_parse(TOOL, usage, argc, argv, options, set.art.files); status >= 0)
        return status;
    if (set.art.files.empty())
        return usage_error("no input (see --help)");
    if (set.first > set.last)
        return usage_error("--first is above --last");
    // The plan files are opened only now, so the checks below see the complete plan whatever order
    // the options came in.
    if (!read_plan(set))
        return 1;
    // The silhouette's colour can come only from the plan: with a silhouette no art colour gets a
    // slot of its own, so without this entry the index would have no colour behind it.
    if (set.silhouette && !set.plan.count(set.silhouette))
        return usage_error("--silhouette index " + std::to_string(set.silhouette) + " has no --fixed colour");
    if (set.only_plan && set.plan.empty())
        return usage_error("--only-plan needs fixed entries");
    // The picture's name: given, or the output file's without folder and
    // extension; letters and digits only.
    std::string &name = set.name;
    // "out/pic.v2.cgm" loses its folder, then everything from the first dot on, which leaves
    // "pic".
    if (name.empty()) {
        name = set.outpath.empty() ? "picture" : set.outpath;
        size_t sl = name.find_last_of('/');
        if (sl != std::string::npos)
            name = name.substr(sl + 1);
        size_t d = name.find('.');
        if (d != std::string::npos)
            name = name.substr(0, d);
    }
    // The name ends up inside quoted CGM strings, so a quote or any other such character becomes
    // an underscore. The cast is needed because isalnum is undefined for negative char values.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return -1;
}

// The art in file units: y up from the bottom left of its extent, the
// larger side --size long.
struct placed_art {
    std::vector<shape> shapes;
    // `x0` is the left edge of the art and `y1` its largest y, both in source coordinates; they
    // map to 0 in the file. `scale` is file units per source unit.
    double x0 = 0, y1 = 0, scale = 1;
};

// Inputs: two passes, the first finds the art's extent, the second flattens
// the curves with the tolerance expressed in file units. False after saying
// why.
static bool read_art(settings &set, placed_art &art)
{
    // The scale is not known yet, so this pass flattens with a fixed small tolerance in source
    // units, good enough for measuring the extent.
    if (!read_inputs(set.art, 1e-2, art.shapes))
        return false;
    extent box = extent_of(art.shapes, true);
    if (box.empty())
        return refuse(TOOL, "the input has nothing to draw");
    art.x0 = box.x0;
    art.y1 = box.y1;
    art.scale = set.size / std::max(box.x1 - box.x0, box.y1 - box.y0);
    // Dividing by the scale turns file units into source units. Art 200 wide and 100 high at
    // --size 4000 has scale 20, so a tolerance of 3 gives 3 / 20 * 0.5 = 0.075 source units, or
    // 1.5 file units. The simplification in paint_pieces uses the full tolerance.
    return read_inputs(set.art, set.tol / art.scale * 0.5, art.shapes);
}

// Conversion, first step: the painted regions in paint order, in file
// units, simplified and cleaned; consecutive pieces of one colour are merged.
static std::vector<piece> paint_pieces(const settings &set, const placed_art &art)
{
    // Moves the art to the origin, scales it and turns y upwards. With x0 = 10, y1 = 110 and scale
    // 20, the point (15, 100) becomes (100, 200).
    auto to_int = [&](const subpath &sp) {
        ipath p;
        for (auto &q : sp.pts)
            p.push_back({std::lround((q.x - art.x0) * art.scale), std::lround((art.y1 - q.y) * art.scale)});
        return p;
    };
    // Gives the opaque colour that paint shows over the matte. Recolouring comes first, so
    // --recolor names the colour as the SVG states it, not the blended one. Red at alpha 0.5 over
    // white gives 255 for red and 127.5, rounded to 128, for the others: ff8080.
    auto blend = [&](const paint &pa) {
        uint32_t c = pa.rgb;
        auto it = set.recolor.find(c);
        if (it != set.recolor.end())
            c = it->second;
        double al = std::clamp(pa.alpha, 0.0, 1.0);
        uint32_t o = 0;
        for (int sh = 16; sh >= 0; sh -= 8) {
            double v = al * ((c >> sh) & 255) + (1 - al) * ((set.matte >> sh) & 255);
            o |= static_cast<uint32_t>(std::lround(v)) << sh;
        }
        return o;
    };
    // The shape's own fill rule matters only for the first regions_of. Simplifying the rings
    // separately can make them touch or cross, so a second call resolves them again.
    auto clean = [&](const ipaths &rings, bool evenodd) {
        ipaths simple;
        for (const region &r : regions_of(rings, evenodd)) {
            simple.push_back(simplify_ring(r.outer, set.tol));
            for (auto &h : r.holes)
                simple.push_back(simplify_ring(h, set.tol));
        }
        return regions_of(simple, false);
    };
    std::vector<piece> pieces;
    // Small regions are left out before merging, so two neighbours that are each below --min-area
    // do not save one another. Only the last piece is a candidate for merging: joining an earlier
    // one across another colour would change what covers what. A shape that is left out entirely
    // does not interrupt a run of one colour.
    auto add = [&](uint32_t rgb, std::vector<region> regs) {
        std::vector<region> keep;
        for (auto &r : regs)
            if (area_of(r) >= set.min_area)
                keep.push_back(std::move(r));
        if (keep.empty())
            return;
        if (!pieces.empty() && pieces.back().rgb == rgb) {
            ipaths all;
            for (auto *rs : {&pieces.back().regs, &keep})
                for (auto &r : *rs) {
                    all.push_back(r.outer);
                    all.insert(all.end(), r.holes.begin(), r.holes.end());
                }
            pieces.back().regs = regions_of(all, false);
        } else {
            pieces.push_back({rgb, std::move(keep)});
        }
    };
    for (const shape &s : art.shapes) {
        // Fill goes before stroke, the order in which SVG paints them, so the stroke lies over the
        // fill's edge.
        if (s.fill.set) {
            ipaths rings;
            for (auto &sp : s.paths)
                rings.push_back(to_int(sp));
            add(blend(s.fill), clean(rings, s.evenodd));
        }
        if (s.stroke.set && s.stroke_width > 0) {
            // The second argument is Clipper's arc tolerance: how far the round joins and caps may
            // stray from a true arc, in file units here because the paths are already scaled.
            ClipperLib::ClipperOffset off(2.0, set.tol);
            for (auto &sp : s.paths)
                off.AddPath(to_int(sp), ClipperLib::jtRound,
                            sp.closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
            ipaths res;
            // The offset is applied to both sides of the line, hence half the width: a stroke 3
            // wide at scale 20 is offset by 30 file units.
            off.Execute(res, s.stroke_width * art.scale / 2);
            add(blend(s.stroke), clean(res, false));
        }
    }
    // Areas are summed only once merging is over, since joining regions replaces them and overlaps
    // stop counting twice.
    for (auto &p : pieces)
        for (auto &r : p.regs)
            p.area += area_of(r);
    return pieces;
}

// The colour table and which entry each of the art's colours is drawn with.
struct colours {
    // `table` holds the plan's entries, reserved ones included, and those added for the art.
    // `index_of` maps each painted colour to its entry; several colours may share one.
    std::map<int, uint32_t> table;
    std::map<uint32_t, int> index_of;
    int top = 0; // the last entry written
};

// Conversion, second step: fixed entries first, then the art's own colours
// by first use; when they do not fit, the closest pair (weighted by area)
// merges. False after saying why.
static bool plan_colours(const settings &set, const std::vector<piece> &pieces, colours &out)
{
    // `distinct` records the order of first use, which the map of weights, sorted by colour value,
    // would lose.
    std::vector<uint32_t> distinct;
    std::map<uint32_t, double> weight;
    for (auto &p : pieces) {
        if (!weight.count(p.rgb))
            distinct.push_back(p.rgb);
        weight[p.rgb] += p.area;
    }
    std::map<uint32_t, int> &index_of = out.index_of;
    std::vector<uint32_t> free_colors;
    for (uint32_t c : distinct) {
        // 0 stands for no usable entry, as plan indices start at 1. It stays 0 when the plan is
        // empty or wholly reserved.
        int best = 0;
        double bd = 1e300;
        for (auto &[i, e] : set.plan)
            if (!e.reserved) {
                double d = cdist(c, e.rgb);
                // The strict comparison over an ordered map gives a tie to the lowest index.
                if (d < bd) {
                    bd = d;
                    best = i;
                }
            }
        // The order of the cases decides: a silhouette overrides all matching, --only-plan takes
        // the nearest entry at any distance, and otherwise the nearest counts only within --snap,
        // the limit included.
        if (set.silhouette)
            index_of[c] = set.silhouette;
        else if (best && (set.only_plan || bd <= set.snap))
            index_of[c] = best;
        else if (set.only_plan)
            return refuse(TOOL, "--only-plan: the plan has no colour the art can use");
        else
            free_colors.push_back(c);
    }
    std::vector<int> slots;
    // Indices in the plan are skipped whether fixed or reserved, so the art's own colours never
    // overwrite them.
    for (int i = set.first; i <= set.last; i++)
        if (!set.plan.count(i))
            slots.push_back(i);
    // Clusters of colours, merged until they fit the free slots.
    struct cluster {
        // `members` are the painted colours that share this entry. The channels stay fractional so
        // that repeated merging does not pile up rounding errors; rgb() rounds only when asked.
        std::vector<uint32_t> members;
        double r, g, b, w;
        uint32_t rgb() const
        {
            return static_cast<uint32_t>(std::lround(r)) << 16 | static_cast<uint32_t>(std::lround(g)) << 8 |
                   static_cast<uint32_t>(std::lround(b));
        }
    };
    std::vector<cluster> cl;
    for (uint32_t c : free_colors) {
        // A weight of at least 1 keeps the weighted means below from dividing by zero when
        // --min-area 0 lets empty areas through.
        double w = std::max(weight[c], 1.0);
        cl.push_back({{c}, double((c >> 16) & 255), double((c >> 8) & 255), double(c & 255), w});
    }
    if (!cl.empty() && slots.empty())
        return refuse(TOOL, "no free colour index between --first and --last");
    // There is at least one slot here, so the loop runs only with two or more clusters and the
    // starting pair 0 and 1 exists.
    while (cl.size() > slots.size()) {
        size_t bi = 0, bj = 1;
        double bd = 1e300;
        for (size_t i = 0; i < cl.size(); i++)
            for (size_t j = i + 1; j < cl.size(); j++) {
                // Scaling by the lighter weight makes small patches give way first: distance 10
                // with weights 50 and 4000 costs 500, less than distance 2 with weights 1000 and
                // 3000, which costs 2000.
                double d = cdist(cl[i].rgb(), cl[j].rgb()) * std::min(cl[i].w, cl[j].w);
                if (d < bd) {
                    bd = d, bi = i, bj = j;
                }
            }
        cluster &a = cl[bi], &b = cl[bj];
        double w = a.w + b.w;
        // Means weighted by area: red 200 at weight 300 and red 100 at weight 100 give 175. `a.w`
        // must change only after all three channels, which still need the old weight.
        a.r = (a.r * a.w + b.r * b.w) / w;
        a.g = (a.g * a.w + b.g * b.w) / w;
        a.b = (a.b * a.w + b.b * b.w) / w;
        a.w = w;
        a.members.insert(a.members.end(), b.members.begin(), b.members.end());
        // bj is always above bi, so erasing it does not move the merged cluster. `b` must not be
        // used after this.
        cl.erase(cl.begin() + static_cast<long>(bj));
    }
    for (auto &[i, e] : set.plan)
        out.table[i] = e.rgb;
    // There are now no more clusters than slots, so slots[k] exists. Slots are filled in ascending
    // order, and all members of a cluster get the same index.
    for (size_t k = 0; k < cl.size(); k++) {
        out.table[slots[k]] = cl[k].rgb();
        for (uint32_t c : cl[k].members)
            index_of[c] = slots[k];
    }
    // Nothing in the table means no plan and no painted region left; this also guards the rbegin
    // below.
    if (out.table.empty())
        return refuse(TOOL, "no colours");
    out.top = out.table.rbegin()->first;
    return true;
}

// Conversion, last step: every region as polygons the reader can fill, in
// paint order; a region that cannot be made fillable is left out, with one
// warning for all of them.
static std::vector<outpoly> fillable_polygons(const settings &set, const std::vector<piece> &pieces,
                                              const colours &cols)
{
    std::vector<outpoly> polys;
    int dropped = 0;
    // at() relies on plan_colours having succeeded, which gives every piece's colour an index.
    for (auto &p : pieces)
        for (auto &r : p.regs)
            emit(r, cols.index_of.at(p.rgb), set.tol, 0, polys, dropped);
    if (dropped)
        std::fprintf(stderr, "svg2cgm: warning: %d small regions could not be made fillable and were left out\n",
                     dropped);
    return polys;
}

// Output: the clear-text CGM picture; `npts` gets its number of points.
static std::string cgm_text(const std::string &name, const colours &cols, const std::vector<outpoly> &polys, long &npts)
{
    std::ostringstream o;
    o << "BEGMF \"" << name << "\";\n"
      << "mfversion 1;\n"
      << "mfdesc \"" << name << ": svg2cgm output\";\n"
      << "mfelemlist \"DRAWINGPLUS\";\n"
      << "BEGPIC \"" << name << "\";\n"
      << "colrmode indexed;\n";
    long mx = 0, my = 0;
    for (auto &p : polys)
        for (auto &q : p.pts)
            mx = std::max(mx, static_cast<long>(q.X)), my = std::max(my, static_cast<long>(q.Y));
    o << "vdcext (0,0) (" << mx << "," << my << ");\n"
      << "BEGPICBODY;\n"
      << "colrtable 1";
    // An entry's index is its position in the table, so gaps have to be written too, as black.
    // With only entries 1 and 5 in use, 2 to 4 come out as 0 0 0; without them the fifth colour
    // would land on index 2.
    for (int i = 1; i <= cols.top; i++) {
        auto it = cols.table.find(i);
        uint32_t c = it != cols.table.end() ? it->second : 0;
        o << "\n  " << (c >> 16) << " " << ((c >> 8) & 255) << " " << (c & 255);
    }
    o << ";\n"
      << "intstyle SOLID;\n"
      << "edgevis OFF;\n";
    // The fill colour is written only when it changes; -1 matches no index, so the first polygon
    // always sets one.
    int cur = -1;
    npts = 0;
    for (auto &p : polys) {
        if (p.color != cur) {
            o << "fillcolr " << p.color << ";\n";
            cur = p.color;
        }
        o << "polygon";
        for (size_t k = 0; k < p.pts.size(); k++) {
            o << (k % 8 == 0 ? "\n  " : " ") << "(" << p.pts[k].X << "," << p.pts[k].Y << ")";
        }
        o << ";\n";
        npts += static_cast<long>(p.pts.size());
    }
    o << "ENDPIC;\nENDMF;\n";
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
    std::vector<piece> pieces = paint_pieces(set, art);
    colours cols;
    if (!plan_colours(set, pieces, cols))
        return 1;
    std::vector<outpoly> polys = fillable_polygons(set, pieces, cols);
    // Set by cgm_text while the argument of write_output is evaluated, so it may be read only
    // after that call.
    long npts;
    if (!write_output(TOOL, set.outpath, cgm_text(set.name, cols, polys, npts)))
        return 1;
    // The numbers go to standard error because the picture itself may be going to standard output.
    if (set.stats)
        std::fprintf(stderr, "svg2cgm: %s: %d colour entries (%zu used by the art), %zu polygons, %ld points\n",
                     set.name.c_str(), cols.top, cols.index_of.size(), polys.size(), npts);
    return 0;
}
