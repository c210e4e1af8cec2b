// Rings: seven filled rings with shifted holes, swinging along a time curve.
#include "effects/rings.h"
#include "common/screen.h"

#include <cmath>
#include <cstring>

int16_t rings_sqrt[RINGS_SQRT_SIZE];

void rings_init()
{
    for (int i = 0; i < RINGS_SQRT_SIZE; i++)
        rings_sqrt[i] = static_cast<int16_t>(std::sqrt(static_cast<double>(i)));
}

// The table covers every outer radicand; a hole radius that a very large or
// negative thickness pushes past 300 falls back to the same floor(sqrt).
static int64_t ring_root(int64_t v)
{
    if (v < RINGS_SQRT_SIZE)
        return rings_sqrt[v];
    return static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
}

static void ring_span(uint8_t *row, int64_t a, int64_t b, uint8_t colour)
{
    if (a < 0)
        a = 0;
    if (b > VSCR_XMAX)
        b = VSCR_XMAX;
    if (a <= b)
        std::memset(row + a, colour, static_cast<size_t>(b - a + 1));
}

int rings_motion(int k, int32_t t, int32_t variant, int32_t *cx, int32_t *cy, int32_t *o)
{
    const double T = static_cast<double>(t);
    const int32_t R = 290 - 40 * k;
    if (variant == 1) {
        // The swing term is deliberately rounded to single precision.
        const float s = static_cast<float>(std::sin(R * 0.002 + T * (1.0 / 1900.0)));
        const double angle = T * 0.001 + static_cast<double>(s);
        *cx = static_cast<int32_t>(std::sin(angle) * -100.0 + 160.0);
        *cy = static_cast<int32_t>((std::cos(angle) + 1.0) * 100.0);
        *o = static_cast<int32_t>(std::sin(R * (1.0 / 300.0) + T * (1.0 / 666.0)) * 32.0);
        return 1;
    }
    if (variant == 2) {
        const double angle = R * -0.005 + T * (1.0 / 300.0);
        const int32_t base = (-4350 + 600 * k) / 40 + 224; // 116 + 15k
        *cx = static_cast<int32_t>(base + std::sin(angle) * 75.0);
        *cy = static_cast<int32_t>(std::cos(angle) * 75.0 + 100.0);
        *o = -15;
        return 1;
    }
    return 0;
}

void rings(uint8_t *buf, int32_t t, int32_t thickness, int32_t variant, int32_t colour)
{
    const uint8_t c = static_cast<uint8_t>(colour & 0xFF);
    for (int k = 0; k < 7; k++) {
        const int32_t R = 290 - 40 * k;
        int32_t cx, cy, o;
        if (!rings_motion(k, t, variant, &cx, &cy, &o))
            return;

        // Held in 64 bits so that any thickness gives a defined hole radius.
        const int64_t r = static_cast<int64_t>(R) - thickness;
        const int64_t r2 = r * r;
        int32_t dy = -R;
        if (cy + dy < 0)
            dy = -cy; // rows above the buffer are skipped
        for (; dy <= R; dy++) {
            const int32_t row = cy + dy;
            if (row >= VSCR_H)
                break;
            uint8_t *line = buf + row * VSCR_W;
            const int64_t hw = rings_sqrt[R * R - dy * dy];
            const int64_t inner = r2 - static_cast<int64_t>(dy) * dy;
            if (inner > 0) {
                const int64_t hi = ring_root(inner);
                ring_span(line, cx - hw, cx - o - hi, c);
                ring_span(line, cx - o + hi, cx + hw, c);
            } else {
                ring_span(line, cx - hw, cx + hw, c);
            }
        }
    }
}
