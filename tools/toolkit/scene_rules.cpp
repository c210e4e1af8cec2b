// The scene table's asset rules, checked: counts of primitives, points and
// segments, trial renders for coverage and ink, the text boxes, and CIE Lab
// distances of colours as the screen shows them.
#include "scene_rules.h"

#include "common/screen.h"
#include "demo/palette.h"
#include "effects/writeri.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Each check starts from an empty string, tests an asset against its scene's limits, lets broke()
// append a line for a failure and returns the string, so an empty result means a pass. The picture
// and drawing checks count list entries first, then render into a buffer of their own filled with
// a marker value and count the pixels that matter. The picture check borrows the globals px, py
// and skale for its render and puts them back. The colour check renders nothing: it compares
// palette entries by their distance in Lab space.
scene_box scene_text_box(const scene_text &t)
{
    // Only the longest word's length reaches the layout, so one box stands for all the words of
    // the text.
    int n = 0;
    for (int k = 0; k < scene_text_words(t); k++)
        n = std::max(n, static_cast<int>(std::strlen(t.words[k])));
    const writeri_box b = writeri_layout(t.x, t.y, n, t.centred);
    return {static_cast<int16_t>(b.x0), static_cast<int16_t>(b.y0), static_cast<int16_t>(b.x1),
            static_cast<int16_t>(b.y1)};
}

// One failed rule: "<file>: rule <name>: <what> (see docs/content.md#asset-rules)".
static void broke(std::string &out, const char *file, const char *rule, const std::string &what)
{
    out += std::string(file) + ": rule '" + rule + "': " + what + " (see docs/content.md#asset-rules)\n";
}

// A limit of 0 in the rules turns that test off. The maximums are inclusive: with max_points 500,
// a picture of 500 points passes and one of 501 fails.
std::string scene_check_picture(const scene_def &sc, const char *file, const cgm_pic *pic)
{
    std::string out;
    const scene_rules &r = sc.rules;
    int32_t prims = 0, points = 0;
    for (const cgm_prim *q = pic->prims; q; q = q->next) {
        prims++;
        points += q->npoints;
    }
    if (r.max_primitives && prims > r.max_primitives)
        broke(out, file, "primitives",
              std::to_string(prims) + " primitives, the " + sc.name + " scene takes at most " +
                  std::to_string(r.max_primitives));
    if (r.max_points && points > r.max_points)
        broke(out, file, "points",
              std::to_string(points) + " points, the " + sc.name + " scene takes at most " +
                  std::to_string(r.max_points));
    if (r.min_covered) {
        // Drawn centred at the rule's half size on a background no picture colour takes.
        std::vector<uint8_t> buf(VSCR_SIZE, 127);
        // The position and size of the render are set through globals, not arguments, so the
        // caller's values are kept here and restored straight after it.
        const int32_t keep_px = px, keep_py = py, keep_skale = skale;
        px = py = 0;
        skale = SCENE_RULE_SKALE;
        cgm_render(pic, buf.data(), xform_default);
        px = keep_px, py = keep_py, skale = keep_skale;
        // Whatever differs from the fill value counts as covered, so a picture pixel painted in
        // 127 would count as background.
        int32_t covered = 0;
        for (uint8_t v : buf)
            covered += v != 127;
        // The count must exceed the minimum: with min_covered 900, exactly 900 pixels still fails.
        if (covered <= r.min_covered)
            broke(out, file, "coverage",
                  "covers " + std::to_string(covered) + " pixels at half size " + std::to_string(SCENE_RULE_SKALE) +
                      ", needs more than " + std::to_string(r.min_covered));
    }
    return out;
}

// The segment total is used twice: tested against the limits, then passed to drawing() so that the
// ink and text box tests look at the drawing with all its segments.
std::string scene_check_drawing(const scene_def &sc, const char *file, const drawing_rec *rec)
{
    std::string out;
    const scene_rules &r = sc.rules;
    int32_t segments = 0;
    // A stroke of n points has n - 1 segments. The test for more than one point keeps an empty
    // stroke from counting as -1: strokes of 5, 1 and 0 points give 4 + 0 + 0 = 4.
    for (int32_t k = 0; k < rec->nstrokes; k++)
        segments += rec->npoints[k] > 1 ? rec->npoints[k] - 1 : 0;
    if ((r.min_segments && segments < r.min_segments) || (r.max_segments && segments > r.max_segments))
        broke(out, file, "segments",
              std::to_string(segments) + " segments, the " + sc.name + " scene draws " +
                  std::to_string(r.min_segments) + "-" + std::to_string(r.max_segments) + " (" +
                  std::to_string(sc.ms_per_segment) + " ms each) to finish with the scene");
    // The ground is 1 and the ink is 2, so the tests below can tell drawn pixels from untouched
    // ones.
    std::vector<uint8_t> buf(VSCR_SIZE, 1);
    drawing(buf.data(), rec, 0, segments, 2);
    int32_t inked = 0;
    for (uint8_t v : buf)
        inked += v == 2;
    if (r.min_inked && inked <= r.min_inked)
        broke(out, file, "ink",
              "inks " + std::to_string(inked) + " pixels, needs more than " + std::to_string(r.min_inked));
    for (const scene_text &t : sc.texts) {
        if (!t.words[0])
            continue;
        const scene_box b = scene_text_box(t);
        // The layout can place a box partly off the screen. Clamping both loops to the screen
        // keeps the index into buf in range.
        for (int y = std::max<int>(b.y0, 0); y <= std::min<int>(b.y1, VSCR_YMAX); y++)
            for (int x = std::max<int>(b.x0, 0); x <= std::min<int>(b.x1, VSCR_XMAX); x++)
                if (buf[y * VSCR_W + x] != 1) {
                    char what[160];
                    std::snprintf(what, sizeof what, "a line at %d,%d lies under the text \"%s\" (box %d,%d-%d,%d)", x,
                                  y, t.words[scene_text_words(t) > 1 ? 1 : 0], b.x0, b.y0, b.x1, b.y1);
                    broke(out, file, "text box", what);
                    // The break leaves only the x loop, so y is moved past the box's last row to
                    // end the outer loop as well.
                    y = b.y1 + 1; // one line a box
                    break;
                }
    }
    return out;
}

// sRGB to CIELAB (D65), of a colour as the 16-bit screen shows it.
static void lab_of(uint32_t rgb, double out[3])
{
    // Undoes the sRGB transfer curve, taking a channel of 0..255 to linear light of 0..1.
    auto lin = [](int c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const uint32_t shown = rgb565_shown(rgb);
    const double r = lin(shown >> 16 & 0xFF), g = lin(shown >> 8 & 0xFF), b = lin(shown & 0xFF);
    // X and Z are divided by the white point's values, so white comes out near 1 in all three. Y
    // needs no divisor because its weights already add up to 1.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root gives way to a straight line near black. Both branches give 6/29 at the
    // threshold, so there is no jump. Black has f = 16/116 and so L = 0; white has f = 1 and so L
    // = 100.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    out[0] = 116 * f(y) - 16;
    out[1] = 500 * (f(x) - f(y));
    out[2] = 200 * (f(y) - f(z));
}

// Lists each fill index once, in order of first use. Primitives without CGM_FILL are passed over,
// so colours used only for lines don't take part in the distance rule.
static std::vector<int> fills_used(const cgm_pic *pic)
{
    std::vector<int> out;
    for (const cgm_prim *q = pic->prims; q; q = q->next)
        if ((q->flags & CGM_FILL) && std::find(out.begin(), out.end(), q->fill) == out.end())
            out.push_back(q->fill);
    return out;
}

std::string scene_check_colours(const scene_def &sc, const char *file, const cgm_pic *pic, const cgm_pic *colours,
                                const cgm_pic *const stars[], int nstars)
{
    std::string out;
    if (!sc.rules.min_star_distance)
        return out;
    // Indices may repeat when two layers share a fill. That does no harm, since only the smallest
    // distance counts. A null layer is skipped.
    std::vector<int> star;
    for (int k = 0; k < nstars; k++)
        if (stars[k])
            for (int i : fills_used(stars[k]))
                star.push_back(i);
    std::vector<uint32_t> refs;
    for (int i : star)
        refs.push_back(colours->colors[i]);
    // The background is white unless the scene sets entry 127; if it does so more than once, the
    // last one counts.
    uint32_t back = 0xFFFFFF;
    for (const scene_colour &c : sc.colours)
        if (c.index == 127)
            back = static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    refs.push_back(back);
    // The start value is larger than any real distance, so a picture without fills passes.
    double worst = 1e9;
    int worst_index = 0;
    for (int k : fills_used(pic)) {
        double d = 1e9, a[3], b[3];
        // An index that the stars use too is the same palette entry, hence distance 0.
        if (std::find(star.begin(), star.end(), k) != star.end())
            d = 0;
        lab_of(colours->colors[k], a);
        for (uint32_t r : refs) {
            lab_of(r, b);
            d = std::min(d, std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2])));
        }
        if (d < worst)
            worst = d, worst_index = k;
    }
    // Only the closest colour is reported, however many are too close. A distance equal to the
    // minimum passes.
    if (worst < sc.rules.min_star_distance) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "colour %d comes within delta E %.1f of the stars or the background, the %s "
                      "scene asks for %d",
                      worst_index, worst, sc.name, sc.rules.min_star_distance);
        broke(out, file, "star distance", what);
    }
    return out;
}
