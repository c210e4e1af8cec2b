// cgm2png: renders a CGM clear-text picture the way the demo does, into a
// 320x200 PNG with the picture's own colours, at a given placement.
#include "cli.h"
#include "toolkit.h"
#include "vector/cgm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const char usage[] =
    "Usage: cgm2png [options] PICTURE.cgm OUTPUT.png\n"
    "\n"
    "Renders a CGM clear-text picture as the demo does (triangles and outlines in\n"
    "a 320x200 chunky buffer) and writes it as an RGB PNG with the picture's own\n"
    "colours. Exits with status 1 and one line on stderr if the demo's reader\n"
    "rejects the picture. Filled polygons that the reader cannot triangulate\n"
    "(crossing edges, collinear outlines) get no fill in the demo either: one\n"
    "warning line on stderr gives their number and the line of the first.\n"
    "\n"
    "options:\n"
    "  --px N        horizontal offset from the centre, quarter pixels (default 0)\n"
    "  --py N        vertical offset from the centre, quarter pixels (default 0)\n"
    "  --skale N     half of the picture's larger side, in pixels (default 99)\n"
    "  --bg RRGGBB   background colour in hex (default: the picture's backcolr,\n"
    "                or black); pixels no primitive covers show it\n"
    "  --zoom N      write every pixel as an NxN block (default 1)\n"
    "  --rgb565      show colours as the demo's 16-bit screen does (low bits zero)\n"
    "  --info        also print colours, primitives and triangles to stdout\n"
    "  -q, --quiet   no warning about filled polygons that get no fill\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n";

static bool parse_int(const char *s, long lo, long hi, int32_t *out)
{
    char *end;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno || end == s || *end || v < lo || v > hi)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The file line of each primitive's element, in drawing order.
static std::vector<int32_t> prim_lines;

static void note_line(const cgm_prim *, int32_t line)
{
    prim_lines.push_back(line);
}

int main(int argc, char **argv)
{
    int32_t opt_px = 0, opt_py = 0, opt_skale = 99, zoom = 1;
    long bg = -1;
    bool rgb565 = false, info = false, quiet = false;
    auto number = [](const char *name, long lo, long hi, int32_t *out) {
        return [=](const std::string &v) {
            if (parse_int(v.c_str(), lo, hi, out))
                return true;
            std::fprintf(stderr, "cgm2png: %s: bad value '%s' (%ld..%ld)\n", name, v.c_str(), lo, hi);
            return false;
        };
    };
    auto flag = [](bool *on) {
        return [=](const std::string &) { return *on = true; };
    };
    std::vector<cli_option> options = {
        {"px", 0, true, number("--px", -100000, 100000, &opt_px)},
        {"py", 0, true, number("--py", -100000, 100000, &opt_py)},
        {"skale", 0, true, number("--skale", 0, 100000, &opt_skale)},
        {"zoom", 0, true, number("--zoom", 1, 16, &zoom)},
        {"bg", 0, true,
         [&](const std::string &v) {
             char *end;
             bg = std::strtol(v.c_str(), &end, 16);
             if (v.size() != 6 || *end || bg < 0) {
                 std::fprintf(stderr, "cgm2png: --bg: expected RRGGBB in hex, got '%s'\n", v.c_str());
                 return false;
             }
             return true;
         }},
        {"rgb565", 0, false, flag(&rgb565)},
        {"info", 0, false, flag(&info)},
        {"quiet", 'q', false, flag(&quiet)},
    };
    std::vector<std::string> files;
    if (int status = cli_parse("cgm2png", usage, argc, argv, options, files, 2); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fputs(usage, stderr);
        return 2;
    }

    cgm_primhook = note_line;
    cgm_pic *pic = cgm_load(files[0].c_str());
    if (!pic) {
        std::fprintf(stderr, "cgm2png: %s: %s\n", files[0].c_str(), cgm_errorstr ? cgm_errorstr : "cannot load");
        return 1;
    }
    int prims = 0, tris = 0, untriangulated = 0;
    int32_t first_line = 0;
    for (const cgm_prim *p = pic->prims; p; p = p->next) {
        tris += p->ntris;
        if ((p->flags & CGM_FILL) && p->ntris == 0 && untriangulated++ == 0)
            first_line = prim_lines[static_cast<size_t>(prims)];
        prims++;
    }
    if (info)
        std::printf("colours %d\nprimitives %d\ntriangles %d\nfilled without triangles %d\n", pic->ncolors, prims,
                    tris, untriangulated);
    if (untriangulated && !quiet)
        std::fprintf(stderr,
                     "cgm2png: %s: warning: %d filled polygon%s could not be triangulated and get%s no fill "
                     "(crossing edges or collinear outline), the first at line %d\n",
                     files[0].c_str(), untriangulated, untriangulated == 1 ? "" : "s", untriangulated == 1 ? "s" : "",
                     first_line);

    // Colour 0 (never a picture colour) is the background.
    uint32_t palette[256];
    for (int i = 0; i < 256; i++)
        palette[i] = i < 200 ? pic->colors[i] : 0;
    palette[0] = bg >= 0 ? static_cast<uint32_t>(bg) : pic->background;

    std::vector<uint8_t> chunky(320 * 200, 0);
    px = opt_px;
    py = opt_py;
    skale = opt_skale;
    cgm_render(pic, chunky.data(), xform_default);
    cgm_free(pic);

    const int w = 320 * zoom, h = 200 * zoom;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = palette[chunky[(y / zoom) * 320 + x / zoom]];
            uint8_t *o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            o[0] = static_cast<uint8_t>(c >> 16);
            o[1] = static_cast<uint8_t>(c >> 8);
            o[2] = static_cast<uint8_t>(c);
            if (rgb565) {
                o[0] &= 0xF8;
                o[1] &= 0xFC;
                o[2] &= 0xF8;
            }
        }
    // Tagged sRGB: the colours are the picture's own, for any viewer.
    std::string err = write_png(files[1], rgb.data(), w, h, true);
    if (!err.empty()) {
        std::fprintf(stderr, "cgm2png: %s: %s\n", files[1].c_str(), err.c_str());
        return 1;
    }
    return 0;
}
