// contactsheet: draws the demo's pictures, finished line drawings and font with the demo's own renderer,
// drawing code and text writer into PNG sheets, each under the colours of the scene that shows it.
#include "demo/scenes.h"
#include "effects/drawing.h"
#include "effects/writeri.h"
#include "vector/cgm.h"

#include "cli.h"
#include "toolkit.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static const char usage[] =
    "Usage: contactsheet DATA_DIR SHEET.png FONT.png\n"
    "\n"
    "Renders the ten pictures and the two line drawings of DATA_DIR as the demo\n"
    "draws them (its CGM reader and renderer, its line drawer), each on a 320x200\n"
    "tile with the palette of the scene that shows it, labelled with the demo's\n"
    "font, into SHEET.png (4 x 3 tiles). FONT.png shows every glyph in its three\n"
    "animation frames over the opening scene's colours, twice the size.\n"
    "\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n";

struct rgb {
    uint8_t r, g, b;
};

static rgb unpack(uint32_t c)
{
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

// A palette as the scenes build it: picture colours with their shades toward a blend colour.
struct palette {
    rgb e[256]{};
    void set(int i, int r, int g, int b) { e[i] = {uint8_t(r), uint8_t(g), uint8_t(b)}; }
    void frompic(const cgm_pic *p, rgb blend)
    {
        for (int i = 1; i <= 100; i++) {
            rgb c = unpack(p->colors[i]);
            e[i] = c;
            e[128 + i] = {uint8_t((blend.r + c.r) >> 1), uint8_t((blend.g + c.g) >> 1), uint8_t((blend.b + c.b) >> 1)};
        }
    }
};

struct sheet {
    int w, h;
    std::vector<uint8_t> px;
    sheet(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 3, 32) {}
    void put(const uint8_t *buf, const palette &pal, int x0, int y0, int rows, int zoom = 1)
    {
        std::vector<uint8_t> tile(size_t(320) * rows * 3), big;
        for (int i = 0; i < 320 * rows; i++) {
            rgb c = pal.e[buf[i]];
            tile[size_t(i) * 3] = c.r, tile[size_t(i) * 3 + 1] = c.g, tile[size_t(i) * 3 + 2] = c.b;
        }
        enlarge(tile.data(), 320, rows, zoom, big);
        for (int y = 0; y < rows * zoom; y++)
            std::memcpy(&px[(size_t(y0 + y) * w + x0) * 3], &big[size_t(y) * 320 * zoom * 3], size_t(320) * zoom * 3);
    }
    bool write(const std::string &path) const { return write_png(path, px.data(), w, h).empty(); }
};

static cgm_pic *load_pic(const std::string &dir, const char *name)
{
    std::string path = dir + "/" + name + ".cgm";
    cgm_pic *p = cgm_load(path.c_str());
    if (!p)
        std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), cgm_errorstr);
    return p;
}

static void label(sheet &s, const char *text, int x0, int y0)
{
    static uint8_t buf[64000];
    palette pal;
    std::memset(buf, 1, sizeof buf);
    pal.set(1, 32, 32, 40);
    pal.set(129, 90, 90, 110);
    pal.set(2, 255, 255, 255);
    writeri(buf, 160, 18, text, 1, 0, 2);
    s.put(buf, pal, x0, y0, 36);
}

int main(int argc, char **argv)
{
    std::vector<std::string> args;
    if (int status = cli_parse("contactsheet", usage, argc, argv, {}, args); status >= 0)
        return status;
    if (args.size() != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    std::string dir = args[0];
    int font = writeri_init((dir + "/fontti.raw").c_str());
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
    if (font != 0)
        return 1;
    const char *names[] = {"ankels",  "fiske1", "fiske2", "strutter", "strutterblk",
                           "bottles", "stompi", "slappy", "stara",    "stara2"};
    cgm_pic *pics[10];
    for (int i = 0; i < 10; i++)
        if (!(pics[i] = load_pic(dir, names[i])))
            return 1;
    const int tw = 320, th = 200 + 36;
    sheet s(4 * tw, 3 * th);
    static uint8_t buf[64000];
    for (int i = 0; i < 10; i++) {
        // Each picture under the colours of the first scene that shows it.
        const scene_def *sc = nullptr;
        const scene_asset *asset = nullptr;
        for (const scene_def &d : scenes)
            for (const scene_asset &a : d.assets)
                if (!sc && a.kind != ASSET_NONE && scene_asset_name(a) == names[i])
                    sc = &d, asset = &a;
        if (!sc) {
            std::fprintf(stderr, "contactsheet: no scene shows %s\n", names[i]);
            return 1;
        }
        const cgm_pic *colours = pics[i];
        for (int k = 0; k < 10; k++)
            if (asset->colours_of && names[k] == std::string(asset->colours_of))
                colours = pics[k];
        palette pal;
        pal.frompic(colours, {sc->blend_r, sc->blend_g, sc->blend_b});
        pal.set(127, 255, 255, 255);
        for (const scene_colour &c : sc->colours)
            if (c.index != 0)
                pal.set(c.index, c.r, c.g, c.b);
        if (sc == &scenes[SCENE_COUNT - 1])
            // The closing fade at its end: the picture's colours scaled by 255/256.
            for (int k = 1; k <= 99; k++) {
                rgb c = unpack(pics[i]->colors[k]);
                pal.set(k, (255 * c.r) >> 8, (255 * c.g) >> 8, (255 * c.b) >> 8);
            }
        std::memset(buf, sc->background, sizeof buf);
        px = 0;
        py = 0;
        skale = SCENE_RULE_SKALE;
        cgm_render(pics[i], buf, xform_default);
        s.put(buf, pal, (i % 4) * tw, (i / 4) * th, 200);
        label(s, names[i], (i % 4) * tw, (i / 4) * th + 200);
    }
    // The line drawings, finished, in their scenes' colours (paper 1, ink 2).
    int t = 10;
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets) {
            if (a.kind != ASSET_DRAWING)
                continue;
            std::string name = scene_asset_name(a), path = dir + "/" + name + ".txt";
            drawing_rec *rec = drawing_load(path.c_str());
            if (!rec) {
                std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), drawing_errorstr);
                return 1;
            }
            palette pal;
            for (const scene_colour &c : sc.colours)
                if (c.index == 1 || c.index == 2)
                    pal.set(c.index, c.r, c.g, c.b);
            std::memset(buf, 1, sizeof buf);
            drawing(buf, rec, 0, 1 << 30, 2);
            s.put(buf, pal, (t % 4) * tw, (t / 4) * th, 200);
            label(s, name.c_str(), (t % 4) * tw, (t / 4) * th + 200);
            t++;
        }
    if (!s.write(args[1])) {
        std::fprintf(stderr, "contactsheet: %s: cannot write\n", args[1].c_str());
        return 1;
    }

    // Font sample: every glyph, in its three frames side by side, over the
    // opening scene's colours (white text, shading to the lighter pink).
    sheet f(3 * 640, 400);
    for (int frame = 0; frame < 3; frame++) {
        // The opening's colours, then the title's.
        palette pal;
        for (const scene_def *sc : {&scenes[0], &scenes[1]})
            for (const scene_colour &c : sc->colours)
                if (c.index != 0)
                    pal.set(c.index, c.r, c.g, c.b);
        std::memset(buf, 127, 64000);
        std::memset(buf + 100 * 320, 1, 100 * 320);
        writeri(buf, 160, 26, "abcdefghijklm", 1, 140 * frame, 126);
        writeri(buf, 160, 66, "nopqrstuvwxyz", 1, 140 * frame, 126);
        writeri(buf, 160, 126, "1234567890!'", 1, 140 * frame, 3);
        writeri(buf, 160, 170, "zoot ramble", 1, 140 * frame, 3);
        f.put(buf, pal, frame * 640, 0, 200, 2);
    }
    if (!f.write(args[2])) {
        std::fprintf(stderr, "contactsheet: %s: cannot write\n", args[2].c_str());
        return 1;
    }
    return 0;
}
