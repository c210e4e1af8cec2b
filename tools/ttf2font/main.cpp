// ttf2font: rasterises a TrueType font with FreeType into the demo's three-frame raw bitmap font.
#include "cli.h"
#include "ft_font.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

static const char *usage =
    "Usage: ttf2font [options] FONT.ttf -o OUTPUT.raw\n"
    "\n"
    "Rasterises the 38 characters \"abcdefghijklmnopqrstuvwxyz1234567890!'\" of a\n"
    "TrueType or OpenType font into the demo's raw font: three animation frames\n"
    "of 320x128 8-bit pixels, each a grid of 10x4 cells of 32x32 pixels of which\n"
    "the left 28 columns are drawn. Pixel 0 is the glyph body (drawn in the text\n"
    "colour), 255 is transparent, and 1..254 is shading (it darkens or lightens\n"
    "what lies under it): here an optional outline around the body (value 128)\n"
    "and drop shadow (value 64). The defaults make the demo's font, which has\n"
    "neither. The frames move each glyph up and down by --bob pixels, so that a\n"
    "text, whose neighbouring characters show different frames, waves.\n"
    "\n"
    "  -o, --output FILE  output file (122880 bytes)\n"
    "  --size PX      pixel size of the font (default: the largest that fits)\n"
    "  --width PX     widest body allowed; wider glyphs are narrowed (default 22)\n"
    "  --stretch F    widen every glyph by the factor F to fill the 22-pixel pen\n"
    "                 advance (default 1.3)\n"
    "  --outline PX   outline thickness, 0 for none (default 0)\n"
    "  --shadow DX,DY drop shadow offset, 0,0 for none (default 0,0)\n"
    "  --bob PX       vertical motion across the frames (default 1)\n"
    "  --threshold T  coverage (0..255) from which a pixel belongs to the body (default 110)\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "One line on stderr tells the pixel size used (chosen or given) and how many\n"
    "of the cell's free rows the glyphs take above and below the baseline.\n";

static const char charset[] = "abcdefghijklmnopqrstuvwxyz1234567890!'";
static const int cell = 32, drawn_w = 28, frame_bytes = 320 * 128;

static int fail(const std::string &msg)
{
    std::fprintf(stderr, "ttf2font: %s\n", msg.c_str());
    return 1;
}

struct glyph_bits {
    int w = 0, h = 0, left = 0, top = 0; // bitmap size and its offset from the pen on the baseline
    std::vector<uint8_t> cov;
};

static bool render(FT_Face face, char ch, double squeeze, glyph_bits &g)
{
    FT_Matrix m{static_cast<FT_Fixed>(squeeze * 65536), 0, 0, 65536};
    FT_Set_Transform(face, &m, nullptr);
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
        return false;
    FT_Bitmap &b = face->glyph->bitmap;
    g.w = static_cast<int>(b.width);
    g.h = static_cast<int>(b.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.cov.assign(static_cast<size_t>(g.w * g.h), 0);
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            g.cov[static_cast<size_t>(y * g.w + x)] = b.buffer[y * b.pitch + x];
    return true;
}

int main(int argc, char **argv)
{
    std::string font, outpath;
    double stretch = 1.3;
    int size = 0, maxw = 22, outline = 0, sdx = 0, sdy = 0, bob = 1, threshold = 110;
    auto refuse = [](const std::string &msg) {
        fail(msg);
        return false;
    };
    auto inum = [&](int &n, int lo, int hi, const char *msg) {
        return [&n, lo, hi, msg, refuse](const std::string &v) { return cli_int(v, lo, hi, n) || refuse(msg); };
    };
    std::vector<cli_option> options = {
        {"output", 'o', true, [&](const std::string &v) { return outpath = v, true; }},
        {"size", 0, true, inum(size, 4, 64, "--size must be from 4 to 64")},
        {"width", 0, true, inum(maxw, 4, drawn_w, "--width must be from 4 to 28")},
        {"stretch", 0, true,
         [&](const std::string &v) {
             return cli_number(v, 0.5, 2, stretch) || refuse("--stretch must be from 0.5 to 2");
         }},
        {"outline", 0, true, inum(outline, 0, 3, "--outline must be from 0 to 3")},
        {"bob", 0, true, inum(bob, 0, 3, "--bob must be from 0 to 3")},
        {"threshold", 0, true, inum(threshold, 1, 255, "--threshold must be from 1 to 255")},
        {"shadow", 0, true,
         [&](const std::string &v) {
             return (std::sscanf(v.c_str(), "%d,%d", &sdx, &sdy) == 2 && std::abs(sdx) <= 4 && std::abs(sdy) <= 4) ||
                    refuse("--shadow needs DX,DY from -4 to 4");
         }},
    };
    std::vector<std::string> fonts;
    if (int status = cli_parse("ttf2font", usage, argc, argv, options, fonts); status >= 0)
        return status;
    if (fonts.size() > 1)
        return fail("more than one font given");
    if (!fonts.empty())
        font = fonts[0];
    if (font.empty() || outpath.empty())
        return fail("need a font and -o OUTPUT (see --help)");

    // FreeType does not say why a file would not open; the system does.
    if (FILE *f = std::fopen(font.c_str(), "rb"))
        std::fclose(f);
    else
        return fail(font + ": cannot open: " + std::strerror(errno));
    ft_font ft;
    if (std::string err = ft.open(font); !err.empty())
        return fail(err);
    FT_Face face = ft.face;

    // Everything a glyph puts on its cell: body, outline and shadow, plus the bob.
    int margin = outline + std::max(0, sdy) + bob, margin_top = outline + std::max(0, -sdy) + bob;
    int avail = cell - margin - margin_top;
    int asc = 0, desc = 0;
    auto measure = [&](int px) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        asc = desc = 0;
        for (const char *c = charset; *c; c++) {
            glyph_bits g;
            if (!render(face, *c, 1.0, g))
                return false;
            asc = std::max(asc, g.top);
            desc = std::max(desc, g.h - g.top);
        }
        return true;
    };
    bool chosen = size == 0;
    if (chosen) {
        for (size = 64; size > 4; size--)
            if (measure(size) && asc + desc <= avail)
                break;
    }
    if (!measure(size))
        return fail(font + ": lacks glyphs for the character set");
    if (asc + desc > avail)
        return fail("--size " + std::to_string(size) + " is too large for 32-pixel cells");
    int baseline = margin_top + asc + (avail - asc - desc) / 2;
    std::fprintf(stderr, "ttf2font: pixel size %d, %s: %d rows above the baseline and %d below, of %d free\n", size,
                 chosen ? "the largest whose glyphs fit the 32-pixel cells" : "as given", asc, desc, avail);

    std::vector<uint8_t> out(static_cast<size_t>(3 * frame_bytes), 255);
    for (int j = 0; charset[j]; j++) {
        glyph_bits g;
        render(face, charset[j], 1.0, g);
        double squeeze = std::min(stretch, static_cast<double>(maxw) / std::max(g.w, 1));
        render(face, charset[j], squeeze, g);
        // The body centred in the pen advance (22 pixels) plus the overlap on the right.
        int x0 = (maxw + 2 - g.w) / 2 + outline;
        std::vector<uint8_t> body(cell * cell, 0);
        for (int y = 0; y < g.h; y++)
            for (int x = 0; x < g.w; x++) {
                int cx = x0 + x, cy = baseline - g.top + y;
                if (cx >= 0 && cx < drawn_w && cy >= 0 && cy < cell &&
                    g.cov[static_cast<size_t>(y * g.w + x)] >= threshold)
                    body[static_cast<size_t>(cy * cell + cx)] = 1;
            }
        for (int f = 0; f < 3; f++) {
            int dy = bob * (f - 1); // frames: up, middle, down
            auto at = [&](int x, int y) {
                y -= dy;
                return x >= 0 && x < cell && y >= 0 && y < cell && body[static_cast<size_t>(y * cell + x)];
            };
            uint8_t *base = &out[static_cast<size_t>(f * frame_bytes + (j / 10) * cell * 320 + (j % 10) * cell)];
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < drawn_w; x++) {
                    uint8_t v = 255;
                    if (at(x, y))
                        v = 0;
                    else {
                        bool ring = false;
                        for (int oy = -outline; oy <= outline && !ring; oy++)
                            for (int ox = -outline; ox <= outline && !ring; ox++)
                                if ((ox || oy) && ox * ox + oy * oy <= outline * outline + outline &&
                                    at(x + ox, y + oy))
                                    ring = true;
                        if (ring)
                            v = 128;
                        else if ((sdx || sdy) && at(x - sdx, y - sdy))
                            v = 64;
                    }
                    base[y * 320 + x] = v;
                }
        }
    }
    std::ofstream f(outpath, std::ios::binary);
    if (!f)
        return fail(outpath + ": cannot write: " + std::strerror(errno));
    f.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
    f.close();
    if (!f)
        return fail(outpath + ": cannot write: " + std::strerror(errno));
    return 0;
}
