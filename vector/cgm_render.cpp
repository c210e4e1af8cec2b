// Picture renderer: fills a picture's triangles and draws its outlines into a
// 320x200 chunky buffer, in integer fixed point.
#include "common/fixed.h"
#include "common/screen.h"
#include "vector/cgm.h"
#include "vector/thickline.h"

#include <cstring>
#include <utility>

int32_t px, py, skale;

// Leftmost and rightmost edge sample of each row of the triangle being
// filled, in 16.16 pixels.
static int32_t span_min[VSCR_H];
static int32_t span_max[VSCR_H];

// Pixel of a quarter-pixel coordinate: exact halves go up. Widened so that
// coordinates near the 32-bit limits cannot overflow.
static int64_t qpix(int64_t q)
{
    return (q + QPIX_ONE / 2) >> QPIX_SHIFT;
}

static int32_t clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

void xform_default(int32_t x, int32_t y, int32_t *ox, int32_t *oy)
{
    *ox = add32(add32(px, VSCR_QCX), mul32(x, skale) >> FIX14_SHIFT);
    *oy = sub32(add32(py, VSCR_QCY), mul32(y, skale) >> FIX14_SHIFT);
}

// Edges are stepped in 64 bits: the same samples as 32-bit 16.16 stepping
// wherever that does not overflow, and no wrap-around for far-off vertices.
static void scan_edge(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int64_t bottom)
{
    int64_t ra = qpix(ya), rb = qpix(yb);
    if (ra == rb)
        return;
    if (ra > rb) {
        std::swap(xa, xb);
        std::swap(ra, rb);
    }
    if (rb < 0 || ra > bottom)
        return;
    int64_t step = (static_cast<int64_t>(xb) - xa) * FIX14_ONE / (rb - ra);
    int64_t acc = static_cast<int64_t>(xa) * FIX14_ONE;
    int64_t row = ra;
    if (row < 0) { // rows above the buffer are only stepped over (at most rb - ra)
        acc += step * -row;
        row = 0;
    }
    int64_t last = rb < bottom ? rb : bottom;
    for (; row <= last; row++, acc += step) {
        int32_t v = clamp32(acc);
        if (v < span_min[row])
            span_min[row] = v;
        if (v > span_max[row])
            span_max[row] = v;
    }
}

void cgm_filltri(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour)
{
    int32_t ymin = y0 < y1 ? y0 : y1, ymax = y0 > y1 ? y0 : y1;
    if (y2 < ymin)
        ymin = y2;
    if (y2 > ymax)
        ymax = y2;
    int64_t top = qpix(ymin), bottom = qpix(ymax);
    if (top < 0)
        top = 0;
    if (bottom > VSCR_YMAX)
        bottom = VSCR_YMAX;
    if (bottom < top)
        return;
    for (int64_t row = top; row <= bottom; row++) {
        span_min[row] = 10000 * FIX16_ONE;
        span_max[row] = -10000 * FIX16_ONE;
    }
    scan_edge(x0, y0, x1, y1, bottom);
    scan_edge(x1, y1, x2, y2, bottom);
    scan_edge(x2, y2, x0, y0, bottom);
    for (int64_t row = top; row <= bottom; row++) {
        // Nearest pixel, exact halves downward.
        int64_t left = (static_cast<int64_t>(span_min[row]) + FIX16_HALF - 1) >> FIX16_SHIFT;
        int64_t right = (static_cast<int64_t>(span_max[row]) + FIX16_HALF - 1) >> FIX16_SHIFT;
        if (right < 0 || left >= VSCR_W)
            continue;
        if (left < 0)
            left = 0;
        if (right > VSCR_XMAX)
            right = VSCR_XMAX;
        if (left > right)
            continue;
        std::memset(buf + row * VSCR_W + left, colour, static_cast<size_t>(right - left + 1));
    }
}

void cgm_line(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint8_t colour)
{
    thick_line(buf, x0, y0, x1, y1, width, colour, LINE_SINGLE_CENTRE, LINE_DOT_PIXEL);
}

void cgm_render(const cgm_pic *pic, uint8_t *buf, xform_fn xform)
{
    for (const cgm_prim *p = pic->prims; p; p = p->next) {
        if ((p->flags & CGM_FILL) && p->ntris > 0) {
            for (int32_t t = 0; t < p->ntris; t++) {
                const int32_t *v = p->tris + 6 * t;
                int32_t x0, y0, x1, y1, x2, y2;
                xform(v[0], v[1], &x0, &y0);
                xform(v[2], v[3], &x1, &y1);
                xform(v[4], v[5], &x2, &y2);
                cgm_filltri(buf, x0, y0, x1, y1, x2, y2, static_cast<uint8_t>(p->fill & 0xFF));
            }
        }
        if ((p->flags & CGM_OUTLINE) && p->npoints > 1) {
            for (int32_t i = 0; i + 1 < p->npoints; i++) {
                int32_t xa, ya, xb, yb;
                xform(p->points[2 * i], p->points[2 * i + 1], &xa, &ya);
                xform(p->points[2 * i + 2], p->points[2 * i + 3], &xb, &yb);
                cgm_line(buf, xa, ya, xb, yb, p->width, static_cast<uint8_t>(p->line & 0xFF));
            }
        }
    }
}
