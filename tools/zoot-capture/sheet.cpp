// Contact sheet: the ten scenes' tiles with labels drawn by FreeType.
#include "sheet.h"

#include "ft_font.h"
#include "toolkit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// sheet_offer reads exactly TILE_W x TILE_H pixels from its caller, so these two must match the
// picture rows handed over. LABEL_H is the strip under each tile.
static constexpr int TILE_W = 320, TILE_H = 200, LABEL_H = 24, COLUMNS = 5;
static constexpr uint8_t BACK[3] = {24, 24, 32}, INK[3] = {235, 235, 235}, EMPTY[3] = {56, 56, 64};

// The label font, sized.
static std::string open_label_font(ft_font &fc, const std::string &path)
{
    std::string err = fc.open(path);
    // A width of 0 tells FreeType to use the height for both, here 14 pixels; a nonzero result is
    // an error.
    if (err.empty() && FT_Set_Pixel_Sizes(fc.face, 0, 14))
        err = path + ": cannot size the font";
    return err;
}

void sheet_offer(sheet_tile &t, const uint8_t *rgb, int32_t pos, int32_t ms)
{
    // The frame's colours are RGB565 values with their low bits zero.
    static std::vector<int> count(65536);
    // Lists the colours met in this frame, so that only their counters are read and reset instead
    // of all 65536. Being static, both tables are shared between calls, which therefore must not
    // overlap.
    static std::vector<uint16_t> seen;
    seen.clear();
    for (int i = 0; i < TILE_W * TILE_H; i++) {
        const uint8_t *p = rgb + i * 3;
        // Packs the pixel back into its 16-bit value without loss: white, 248,252,248, becomes 31,
        // 63, 31 and so 65535.
        uint16_t k = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
        if (count[k]++ == 0)
            seen.push_back(k);
    }
    int colours = 0, largest = 0;
    for (uint16_t k : seen) {
        // The 0.25 % threshold in whole numbers: of 64000 pixels a colour needs at least 160.
        colours += count[k] * 400 >= TILE_W * TILE_H;
        largest = std::max(largest, count[k]);
        // The counters have to be zero again for the next call.
        count[k] = 0;
    }
    // With 12 colours and a largest area of 20000 kept, a frame with 12 and 18000 replaces it,
    // while an exact tie keeps the earlier one.
    if (t.taken && (colours < t.colours || (colours == t.colours && largest >= t.largest)))
        return;
    t.taken = true;
    t.pos = pos;
    t.ms = ms;
    t.colours = colours;
    t.largest = largest;
    // Copied, because the caller reuses its buffer for the next frame.
    t.rgb.assign(rgb, rgb + TILE_W * TILE_H * 3);
}

std::string check_font(const std::string &font)
{
    ft_font fc;
    return open_label_font(fc, font);
}

// Draws ASCII text with its baseline at (x, y), blending INK over the pixels.
static void draw_text(FT_Face f, uint8_t *img, int w, int h, int x, int y, const std::string &text)
{
    for (unsigned char ch : text) {
        // A character that cannot be loaded is left out and takes no width.
        if (FT_Load_Char(f, ch, FT_LOAD_RENDER))
            continue;
        FT_GlyphSlot g = f->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; r++)
            for (unsigned c = 0; c < g->bitmap.width; c++) {
                // bitmap_top counts upwards from the baseline while image rows count downwards,
                // hence the subtraction.
                int dx = x + g->bitmap_left + static_cast<int>(c), dy = y - g->bitmap_top + static_cast<int>(r);
                if (dx < 0 || dy < 0 || dx >= w || dy >= h)
                    continue;
                // Rows lie `pitch` bytes apart, which can be more than the glyph's width. The byte
                // is the coverage: 0 keeps the background and 255 gives pure INK.
                int a = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + c];
                uint8_t *d = img + (static_cast<size_t>(dy) * w + dx) * 3;
                for (int k = 0; k < 3; k++)
                    d[k] = static_cast<uint8_t>(d[k] + (INK[k] - d[k]) * a / 255);
            }
        // The advance is in 64ths of a pixel.
        x += static_cast<int>(g->advance.x >> 6);
    }
}

std::string write_sheet(const std::string &path, const sheet_tile tiles[SCENE_COUNT], const std::string &font)
{
    ft_font fc;
    std::string err = open_label_font(fc, font);
    if (!err.empty())
        return err;
    const int cell_h = TILE_H + LABEL_H;
    // Rounds the number of rows up, so that a partly filled last row still gets its space: ten
    // scenes in 5 columns make 2 rows, 1600 x 448 pixels.
    const int w = COLUMNS * TILE_W, h = (SCENE_COUNT + COLUMNS - 1) / COLUMNS * cell_h;
    std::vector<uint8_t> img(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < img.size(); i += 3)
        std::memcpy(&img[i], BACK, 3);
    for (int s = 0; s < SCENE_COUNT; s++) {
        // Scene index 7 lands in column 2 of row 1, at x 640 and y 224.
        int x0 = s % COLUMNS * TILE_W, y0 = s / COLUMNS * cell_h;
        const sheet_tile &t = tiles[s];
        for (int y = 0; y < TILE_H; y++)
            for (int x = 0; x < TILE_W; x++) {
                uint8_t *d = &img[(static_cast<size_t>(y0 + y) * w + x0 + x) * 3];
                if (t.taken)
                    std::memcpy(d, &t.rgb[(static_cast<size_t>(y) * TILE_W + x) * 3], 3);
                else
                    std::memcpy(d, EMPTY, 3);
            }
        char label[96];
        // Hundredths are cut off, not rounded: 83456 ms reads "83.45 s".
        if (t.taken)
            std::snprintf(label, sizeof label, "%d %s   pos %d   %d.%02d s", s + 1, scenes[s].name,
                          static_cast<int>(t.pos), static_cast<int>(t.ms / 1000), static_cast<int>(t.ms % 1000 / 10));
        else
            std::snprintf(label, sizeof label, "%d %s   not reached", s + 1, scenes[s].name);
        draw_text(fc.face, img.data(), w, h, x0 + 6, y0 + TILE_H + 17, label);
    }
    err = write_png(path, img.data(), w, h);
    return err.empty() ? "" : path + ": " + err;
}
