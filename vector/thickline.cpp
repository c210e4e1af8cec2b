// Thick lines: one stepping for both axes, the axis chosen at compile time.
#include "vector/thickline.h"

#include "common/fixed.h"
#include "common/screen.h"

#include <cstring>
#include <utility>

// Steps the major axis m from ma to mb and the minor axis n from na to nb.
// XMAJOR: m is x (runs are columns), else m is y (runs are rows). first is
// added to the stepped minor coordinate to give the run's first pixel
// (before >> 2). Coordinates are widened to 64 bits, and only the steps
// whose major pixel lies in the buffer are taken, which changes nothing drawn
// but keeps any 32-bit input quick and defined.
template <bool XMAJOR>
static void thick_steps(uint8_t *buf, int64_t ma, int64_t mb, int64_t na, int64_t nb, int64_t width, int64_t first,
                        uint8_t colour)
{
    constexpr int64_t major_size = XMAJOR ? VSCR_W : VSCR_H;
    constexpr int64_t minor_max = XMAJOR ? VSCR_YMAX : VSCR_XMAX;
    if (mb < ma) {
        std::swap(ma, mb);
        std::swap(na, nb);
    }
    // |step| <= FIX14_ONE, since the minor axis is never the longer one. A
    // zero-length line is one step of its major axis, y.
    const int64_t step = mb == ma ? 0 : (nb - na) * FIX14_ONE / (mb - ma);
    int64_t acc = na * FIX14_ONE + FIX14_HALF;
    // (m + 2) >> 2 is in 0 .. size - 1 exactly for m in -2 .. 4 * size - 3.
    constexpr int64_t mfirst = -QPIX_ONE / 2;
    constexpr int64_t mlast = major_size * QPIX_ONE - QPIX_ONE / 2 - 1;
    int64_t m = ma;
    if (m < mfirst) {
        acc += step * (mfirst - m);
        m = mfirst;
    }
    const int64_t mend = mb < mlast ? mb : mlast;
    for (; m <= mend; m++, acc += step) {
        const int64_t major = (m + QPIX_ONE / 2) >> QPIX_SHIFT;
        int64_t lo = ((acc >> FIX14_SHIFT) + first) >> QPIX_SHIFT;
        int64_t hi = lo + width - 1;
        if (lo < 0)
            lo = 0;
        if (hi > minor_max)
            hi = minor_max;
        if constexpr (XMAJOR) {
            for (int64_t r = lo; r <= hi; r++)
                buf[r * VSCR_W + major] = colour;
        } else if (lo <= hi) {
            std::memset(buf + major * VSCR_W + lo, colour, static_cast<size_t>(hi - lo + 1));
        }
    }
}

void thick_line(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint8_t colour,
                line_single single, line_dot dot)
{
    if (x0 == x1 && y0 == y1 && dot == LINE_DOT_PIXEL) {
        width = 1;
        single = LINE_SINGLE_CENTRE;
    }
    if (width <= 0)
        return;
    // The run of w pixels starts half its width (2w quarter pixels) before
    // the centre, rounded as coordinates are: (q + 2 - 2w) >> 2.
    const int64_t w = width;
    const int64_t first = single == LINE_SINGLE_CENTRE && w == 1 ? QPIX_ONE / 2 : QPIX_ONE / 2 - 2 * w;
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy))
        thick_steps<true>(buf, x0, x1, y0, y1, w, first, colour);
    else
        thick_steps<false>(buf, y0, y1, x0, x1, w, first, colour);
}
