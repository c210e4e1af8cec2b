// Mosaic and kaleidoscope: whole-buffer post-processing of chunky buffers.
#include "effects/mosaic.h"

#include <cstring>

int32_t mosaic_map[VSCR_SIZE];

void mosaic_init(int n)
{
    if (n < 1)
        return;
    const int64_t N = n; // widened: x0 + n must not overflow for a huge n
    for (int64_t y0 = 0; y0 < VSCR_H; y0 += N) {
        const int64_t j = y0 / N;
        const int64_t sy = 70 * (N * j - VSCR_H / 2) / 100;
        for (int64_t x0 = 0; x0 < VSCR_W; x0 += N) {
            const int64_t i = x0 / N;
            const int64_t sx = 70 * (N * i - VSCR_W / 2) / 100;
            for (int64_t v = 0; v < N && y0 + v < VSCR_H; v++) {
                // Tiles larger than 169 pixels would reach past the
                // source buffer; their source is held at its edge.
                int64_t srow = VSCR_H / 2 + sy + v;
                if (srow > VSCR_YMAX)
                    srow = VSCR_YMAX;
                for (int64_t u = 0; u < N && x0 + u < VSCR_W; u++) {
                    int64_t scol = VSCR_W / 2 + sx + u;
                    if (scol > VSCR_XMAX)
                        scol = VSCR_XMAX;
                    mosaic_map[(y0 + v) * VSCR_W + x0 + u] = static_cast<int32_t>(srow * VSCR_W + scol);
                }
            }
        }
    }
}

void mosaic(const uint8_t *src, uint8_t *dst)
{
    for (int i = 0; i < VSCR_SIZE; i++)
        dst[i] = src[mosaic_map[i]];
}

void kaleido(uint8_t *buf, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    const size_t stride = static_cast<size_t>(w);
    for (int y = 0; y < h / 2; y++) {
        uint8_t *row = buf + y * stride;
        int x = 0;
        // Eight bytes at a time: a byte-swapped word is a mirrored word. The
        // halves never overlap (x + 7 < w / 2 keeps the store right of w / 2).
        for (; x + 8 <= w / 2; x += 8) {
            uint64_t v;
            std::memcpy(&v, row + x, 8);
            v = __builtin_bswap64(v);
            std::memcpy(row + w - x - 8, &v, 8);
        }
        for (; x < w / 2; x++)
            row[w - 1 - x] = row[x];
        std::memcpy(buf + static_cast<size_t>(h - 1 - y) * stride, row, stride);
    }
}
