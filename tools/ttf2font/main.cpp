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

// Turns a font into one raw buffer of three frames and writes it out in a single go. read_options
// fills a request, choose_size settles the pixel size and one baseline row common to all glyphs,
// and draw_glyph then renders each character, cuts it to an on/off body and paints that body into
// its cell in every frame. The order matters: choose_size leaves the FreeType face set to the
// chosen size, and draw_glyph renders with whatever size the face has.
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

// The position in this string decides the cell: index / 10 is the row and index % 10 the column.
// So k, at index 10, starts the second row, and the apostrophe, at 37, sits in row 3, column 7.
// Reordering it moves glyphs in the output file.
static const char charset[] = "abcdefghijklmnopqrstuvwxyz1234567890!'";
static const int cell = 32, drawn_w = 28, frame_bytes = 320 * 128;

// Returns 1 so that main can print and exit in one statement. Callers that need another status
// discard this value.
static int fail(const std::string &msg)
{
    std::fprintf(stderr, "ttf2font: %s\n", msg.c_str());
    return 1;
}

// One rendered glyph, copied out of FreeType. top counts the rows from the baseline up to the
// bitmap's first row, so h - top rows lie below the baseline. cov holds w * h coverage bytes
// without row padding.
struct glyph_bits {
    int w = 0, h = 0, left = 0, top = 0; // bitmap size and its offset from the pen on the baseline
    std::vector<uint8_t> cov;
};

// Renders one character at the face's current pixel size, scaled in width only by squeeze. The
// bitmap is copied because the face has a single glyph slot, which the next load overwrites.
static bool render(FT_Face face, char ch, double squeeze, glyph_bits &g)
{
    // FreeType matrices are 16.16 fixed point, where 65536 is 1.0. A squeeze of 1.3 becomes 85196,
    // and the vertical factor stays at 1.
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
    // Copied pixel by pixel because FreeType's rows are pitch bytes apart, which can be more than
    // the width.
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            g.cov[static_cast<size_t>(y * g.w + x)] = b.buffer[y * b.pitch + x];
    return true;
}

// What the command line asks for.
struct request {
    std::string font, outpath;
    double stretch = 1.3;
    // A size of 0 asks choose_size to pick one. The other defaults are also stated in the usage
    // text, so change both together.
    int size = 0, maxw = 22, outline = 0, sdx = 0, sdy = 0, bob = 1, threshold = 110;
};

// The --shadow value: two whole numbers from -4 to 4.
static bool read_shadow(const std::string &v, request &r)
{
    std::vector<std::string> parts = cli_split(v);
    return parts.size() == 2 && cli_int(parts[0], -4, 4, r.sdx) && cli_int(parts[1], -4, 4, r.sdy);
}

// Options: the request, or the status to exit with (after --help, --version
// or a refusal).
static int read_options(int argc, char **argv, request &r)
{
    // Builds the handler for a whole-number option from its name, its inclusive range and the
    // field it fills.
    auto inum = [](const char *name, int lo, int hi, int *out) {
        return cli_int_option("ttf2font", name, lo, hi, out);
    };
    std::vector<cli_option> options = {
        {"output", 'o', true, [&](const std::string &v) { return r.outpath = v, true; }},
        {"size", 0, true, inum("--size", 4, 64, &r.size)},
        {"width", 0, true, inum("--width", 4, drawn_w, &r.maxw)},
        {"stretch", 0, true, cli_number_option("ttf2font", "--stretch", 0.5, 2, &r.stretch)},
        {"outline", 0, true, inum("--outline", 0, 3, &r.outline)},
        {"bob", 0, true, inum("--bob", 0, 3, &r.bob)},
        {"threshold", 0, true, inum("--threshold", 1, 255, &r.threshold)},
        {"shadow", 0, true,
         [&](const std::string &v) {
             return read_shadow(v, r) ||
                    cli_refuse("ttf2font", "--shadow", v, "DX,DY, each a whole number from -4 to 4");
         }},
    };
    std::vector<std::string> fonts;
    // A negative status from cli_parse means carry on. This function keeps the same convention and
    // returns -1 when the request is complete.
    if (int status = cli_parse("ttf2font", usage, argc, argv, options, fonts); status >= 0)
        return status;
    if (fonts.size() > 1) {
        fail("more than one font given");
        return CLI_USAGE;
    }
    if (!fonts.empty())
        r.font = fonts[0];
    if (r.font.empty() || r.outpath.empty()) {
        fail("need a font and -o OUTPUT (see --help)");
        return CLI_USAGE;
    }
    return -1;
}

// The rows the glyphs take above and below the baseline at one pixel size.
struct fit {
    int asc = 0, desc = 0;
};

// Finds the tallest rise and the deepest drop over the whole character set, and leaves the face at
// size px. Measuring unstretched is enough, since the later stretch is horizontal only.
static bool measure(FT_Face face, int px, fit &m)
{
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    // Cleared on each call, because choose_size passes the same object for every size it tries.
    m = {};
    for (const char *c = charset; *c; c++) {
        glyph_bits g;
        if (!render(face, *c, 1.0, g))
            return false;
        m.asc = std::max(m.asc, g.top);
        // A glyph with top 20 and h 26 reaches 6 rows below the baseline. One that ends above the
        // baseline, as an apostrophe does, gives a negative number, which the maximum ignores.
        m.desc = std::max(m.desc, g.h - g.top);
    }
    return true;
}

// Check: the pixel size (given, or the largest whose glyphs fit the cells),
// told on stderr. Returns the baseline's row in the cell, or -1 after
// saying why not.
static int choose_size(FT_Face face, request &r)
{
    // Everything a glyph puts on its cell: body, outline and shadow, plus the bob.
    int margin = r.outline + std::max(0, r.sdy) + r.bob, margin_top = r.outline + std::max(0, -r.sdy) + r.bob;
    // With the defaults, the bob of 1 takes a row at each end and leaves 30. With outline 1,
    // shadow 0,2 and bob 1, the margins are 4 below and 2 above, leaving 26.
    int avail = cell - margin - margin_top;
    fit m;
    bool chosen = r.size == 0;
    if (chosen) {
        // Sizes are tried from large to small, so the first that fits is the largest. The loop
        // stops at 4 without testing it; the checks below do that.
        for (r.size = 64; r.size > 4; r.size--)
            if (measure(face, r.size, m) && m.asc + m.desc <= avail)
                break;
    }
    // Needed even after a successful search: it also covers a given size and the untested 4, and
    // it sets the face to the size that will be drawn. The comma makes the function return -1
    // instead of fail's 1.
    if (!measure(face, r.size, m))
        return fail(r.font + ": lacks glyphs for the character set"), -1;
    if (m.asc + m.desc > avail)
        return fail("--size " + std::to_string(r.size) + " is too large for 32-pixel cells"), -1;
    std::fprintf(stderr, "ttf2font: pixel size %d, %s: %d rows above the baseline and %d below, of %d free\n", r.size,
                 chosen ? "the largest whose glyphs fit the 32-pixel cells" : "as given", m.asc, m.desc, avail);
    // Spare rows are split evenly, with an odd one going below. With margin_top 1, 20 rows above,
    // 7 below and 30 free, the baseline is row 1 + 20 + 1 = 22; the glyph fills rows 2 to 28, and
    // the bob stretches that to 1 to 29.
    return margin_top + m.asc + (avail - m.asc - m.desc) / 2;
}

// Render: glyph j's three frames into the font's bytes.
static void draw_glyph(FT_Face face, const request &r, int j, int baseline, std::vector<uint8_t> &out)
{
    glyph_bits g;
    // The first render only finds the natural width, from which the factor for the second follows.
    // At the defaults, a 12-pixel glyph could grow by 22/12 = 1.83 and so gets the full 1.3, while
    // a 20-pixel one is held to 22/20 = 1.1. The maximum with 1 avoids dividing by zero for a
    // blank glyph.
    render(face, charset[j], 1.0, g);
    double squeeze = std::min(r.stretch, static_cast<double>(r.maxw) / std::max(g.w, 1));
    render(face, charset[j], squeeze, g);
    // The body centred in the pen advance (22 pixels) plus the overlap on the right.
    int x0 = (r.maxw + 2 - g.w) / 2 + r.outline;
    std::vector<uint8_t> body(cell * cell, 0);
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) {
            int cx = x0 + x, cy = baseline - g.top + y;
            // Pixels that fall outside the drawn columns or the cell are dropped. The coverage
            // test makes a hard edge: at threshold 110, a coverage of 110 is body and 109 is not.
            if (cx >= 0 && cx < drawn_w && cy >= 0 && cy < cell &&
                g.cov[static_cast<size_t>(y * g.w + x)] >= r.threshold)
                body[static_cast<size_t>(cy * cell + cx)] = 1;
        }
    const int outline = r.outline, sdx = r.sdx, sdy = r.sdy;
    for (int f = 0; f < 3; f++) {
        int dy = r.bob * (f - 1); // frames: up, middle, down
        // Tells whether the body, moved by this frame's dy, covers a pixel. The body array itself
        // never moves. Positions off the cell give false, so the outline and shadow tests can
        // probe past its edges.
        auto at = [&](int x, int y) {
            y -= dy;
            return x >= 0 && x < cell && y >= 0 && y < cell && body[static_cast<size_t>(y * cell + x)];
        };
        // The first byte of this glyph's cell in frame f. For j = 37 and f = 1 that is 40960 + 3 *
        // 32 * 320 + 7 * 32 = 71904. Rows of a cell are 320 bytes apart, since ten cells share
        // each row of the frame.
        uint8_t *base = &out[static_cast<size_t>(f * frame_bytes + (j / 10) * cell * 320 + (j % 10) * cell)];
        for (int y = 0; y < cell; y++)
            for (int x = 0; x < drawn_w; x++) {
                uint8_t v = 255;
                if (at(x, y))
                    v = 0;
                else {
                    bool ring = false;
                    // Looks for a body pixel within the outline's reach. The added outline in the
                    // limit rounds the shape: thickness 1 allows 2, so diagonal neighbours count;
                    // thickness 2 allows 6, so an offset of 2,1 counts (5) and 2,2 does not (8).
                    for (int oy = -outline; oy <= outline && !ring; oy++)
                        for (int ox = -outline; ox <= outline && !ring; ox++)
                            if ((ox || oy) && ox * ox + oy * oy <= outline * outline + outline && at(x + ox, y + oy))
                                ring = true;
                    // Body goes over outline and outline over shadow. The shadow is cast by the
                    // body alone: a pixel is in shadow if the body lies at that pixel minus the
                    // offset.
                    if (ring)
                        v = 128;
                    else if ((sdx || sdy) && at(x - sdx, y - sdy))
                        v = 64;
                }
                base[y * 320 + x] = v;
            }
    }
}

int main(int argc, char **argv)
{
    request r;
    if (int status = read_options(argc, argv, r); status >= 0)
        return status;
    // FreeType does not say why a file would not open; the system does.
    if (FILE *f = std::fopen(r.font.c_str(), "rb"))
        std::fclose(f);
    else
        return fail(r.font + ": cannot open: " + std::strerror(errno));
    ft_font ft;
    if (std::string err = ft.open(r.font); !err.empty())
        return fail(err);
    int baseline = choose_size(ft.face, r);
    if (baseline < 0)
        return 1;
    // Starting from 255 leaves transparent what draw_glyph does not write: the last four columns
    // of each cell and the two cells after the 38th glyph.
    std::vector<uint8_t> out(static_cast<size_t>(3 * frame_bytes), 255);
    for (int j = 0; charset[j]; j++)
        draw_glyph(ft.face, r, j, baseline, out);
    std::ofstream f(r.outpath, std::ios::binary);
    if (!f)
        return fail(r.outpath + ": cannot write: " + std::strerror(errno));
    f.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closed before the last test, because buffered bytes may only reach the disk here, and a
    // failure then shows in the stream's state.
    f.close();
    if (!f)
        return fail(r.outpath + ": cannot write: " + std::strerror(errno));
    return 0;
}
