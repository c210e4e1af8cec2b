// Text writer: lower-case texts in a three-frame animated bitmap font.
#include "effects/writeri.h"
#include "common/screen.h"

#include <cstdio>
#include <cstring>

const char charset[] = "abcdefghijklmnopqrstuvwxyz1234567890!'";

uint8_t fontbuf[FONT_SIZE];

static int glyph_of[256];
static bool glyph_ready;
static bool warned;
const char *writeri_errorstr;
static char writeri_msg[300];

static void glyph_table()
{
    if (glyph_ready)
        return;
    for (int &g : glyph_of)
        g = -1;
    for (int j = 0; charset[j]; j++)
        glyph_of[static_cast<unsigned char>(charset[j])] = j;
    glyph_ready = true;
}

// The font is the one asset the demo can do without, so its problems are
// warnings, and only the first is worth a line.
static bool warn_first()
{
    const bool first = !warned;
    warned = true;
    return first;
}

static void warn_short(const char *name, size_t got)
{
    if (got < FONT_SIZE && warn_first()) {
        std::snprintf(writeri_msg, sizeof writeri_msg,
                      "font %s holds only %zu of %d bytes; the missing glyph rows draw as solid blocks", name, got,
                      FONT_SIZE);
        writeri_errorstr = writeri_msg;
    }
}

int writeri_init(const char *path)
{
    writeri_errorstr = nullptr;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::memset(fontbuf, 0, sizeof fontbuf);
        if (warn_first()) {
            std::snprintf(writeri_msg, sizeof writeri_msg, "font %s cannot be opened; texts are drawn as solid blocks",
                          path);
            writeri_errorstr = writeri_msg;
        }
        return -1;
    }
    std::memset(fontbuf, 0, sizeof fontbuf);
    const size_t got = std::fread(fontbuf, 1, sizeof fontbuf, f);
    std::fclose(f);
    warn_short(path, got);
    return 0;
}

// Sixteen glyph pixels at once (GCC/Clang vector extension, no branches):
// body (0) takes the colour, transparent (255) keeps, the rest set bit 7.
typedef uint8_t pix16 __attribute__((vector_size(16)));

static inline void glyph16(uint8_t *dst, const uint8_t *src, uint8_t body)
{
    pix16 p, d;
    std::memcpy(&p, src, 16);
    std::memcpy(&d, dst, 16);
    const pix16 is_body = reinterpret_cast<pix16>(p == 0);
    const pix16 is_clear = reinterpret_cast<pix16>(p == 255);
    const pix16 keep = d | (~is_clear & static_cast<uint8_t>(128));
    const pix16 out = (is_body & body) | (~is_body & keep);
    std::memcpy(dst, &out, 16);
}

void writeri(uint8_t *buffer, int x, int y, const char *text, int centre, int time, int colour)
{
    if (!text)
        return;
    glyph_table();
    const int64_t len = static_cast<int64_t>(std::strlen(text));
    const writeri_box box = writeri_layout(x, y, len, centre != 0);
    const int64_t x0 = box.x0, y0 = box.y0;
    constexpr int last_row = FONT_CELL - 1, last_col = WRITERI_GLYPH_W - 1;
    if (y0 >= VSCR_H || box.y1 < 0)
        return;
    // Rows and columns of a cell that land inside the buffer.
    const int row_lo = y0 < 0 ? static_cast<int>(-y0) : 0;
    const int row_hi = box.y1 > VSCR_YMAX ? static_cast<int>(VSCR_YMAX - y0) : last_row;
    const int64_t phase = time / 140;
    const uint8_t body = static_cast<uint8_t>(colour & 0xFF);

    for (int64_t i = 0; i < len; i++) {
        const int64_t gx = x0 + WRITERI_ADVANCE * i;
        if (gx >= VSCR_W)
            break; // every later glyph lies further right
        if (gx + last_col < 0)
            continue;
        const int j = glyph_of[static_cast<unsigned char>(text[i])];
        if (j < 0)
            continue;
        // Floored, so that a negative time still picks one of the three frames.
        int64_t f = (i + phase) % 3;
        if (f < 0)
            f += 3;
        const uint8_t *cell = fontbuf + FONT_FRAME_SIZE * f + FONT_CELL * FONT_W * (j / 10) + FONT_CELL * (j % 10);
        const int col_lo = gx < 0 ? static_cast<int>(-gx) : 0;
        const int col_hi = gx + last_col > VSCR_XMAX ? static_cast<int>(VSCR_XMAX - gx) : last_col;
        const bool whole = col_lo == 0 && col_hi == last_col;
        for (int r = row_lo; r <= row_hi; r++) {
            const uint8_t *src = cell + r * FONT_W;
            uint8_t *dst = buffer + (y0 + r) * VSCR_W + gx;
            if (whole) {
                // Columns 0-15 and 12-27: the rule gives the same pixel when
                // applied twice, so the overlap is harmless.
                static_assert(WRITERI_GLYPH_W > 16 && WRITERI_GLYPH_W <= 32, "a glyph row is two runs of 16");
                glyph16(dst, src, body);
                glyph16(dst + WRITERI_GLYPH_W - 16, src + WRITERI_GLYPH_W - 16, body);
                continue;
            }
            for (int c = col_lo; c <= col_hi; c++) {
                const uint8_t p = src[c], d = dst[c];
                const uint8_t keep = p == 255 ? d : static_cast<uint8_t>(d | 128);
                dst[c] = p == 0 ? body : keep;
            }
        }
    }
}
