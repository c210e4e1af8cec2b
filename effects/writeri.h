// Text writer: lower-case texts in a three-frame animated bitmap font.
#pragma once

#include <cstddef>
#include <cstdint>

// A frame of the font image is 320 columns by 128 rows, 10 x 4 cells of 32 x
// 32 pixels.
constexpr int FONT_W = 320;
constexpr int FONT_H = 128;
constexpr int FONT_CELL = 32;
constexpr int FONT_FRAME_SIZE = FONT_W * FONT_H;
constexpr int FONT_SIZE = 3 * FONT_FRAME_SIZE;

// How a text is laid out: the pen advances WRITERI_ADVANCE pixels a
// character, and each glyph is drawn WRITERI_GLYPH_W columns wide (so that
// neighbours overlap by 6) and FONT_CELL rows tall.
constexpr int WRITERI_ADVANCE = 22;
constexpr int WRITERI_GLYPH_W = 28;

// The pixels a text of `len` characters covers, inclusive bounds, placed as
// writeri places it: its first glyph's top-left corner at (x, y), or centred
// on (x, y), starting 11 x len + 4 pixels left of it and 16 above it.
struct writeri_box {
    int64_t x0, y0, x1, y1;
};
constexpr writeri_box writeri_layout(int x, int y, int64_t len, bool centre)
{
    const int64_t x0 = centre ? x - (WRITERI_ADVANCE / 2 * len + 4) : x;
    const int64_t y0 = centre ? static_cast<int64_t>(y) - FONT_CELL / 2 : y;
    return {x0, y0, x0 + WRITERI_ADVANCE * len + WRITERI_GLYPH_W - WRITERI_ADVANCE - 1, y0 + FONT_CELL - 1};
}

// The characters that have glyphs, in glyph order.
extern const char charset[];

// The font image: three frames of 10 x 4 cells of 32 x 32 pixels. Pixel 0 is
// body, 255 transparent, anything else shading.
extern uint8_t fontbuf[FONT_SIZE];

// Reads the font file into fontbuf (up to FONT_SIZE bytes; the rest stays zero).
// Returns 0, or -1 when the file cannot be opened: fontbuf is then all zero,
// so every glyph draws as a solid block. A file that cannot be opened, or
// one that is short, is worth a warning: writeri_errorstr then says so
// ("font data/fontti.raw cannot be opened; texts are drawn as solid blocks"),
// for the first such problem of the run only; null otherwise.
int writeri_init(const char *path);
extern const char *writeri_errorstr;

// Draws text with its first glyph's top-left corner at (x, y), or centred on
// (x, y) when centre is not 0. The frame of character i is
// (i + time / 140) mod 3. Glyphs are clipped to the 320x200 buffer.
void writeri(uint8_t *buffer, int x, int y, const char *text, int centre, int time, int colour);
