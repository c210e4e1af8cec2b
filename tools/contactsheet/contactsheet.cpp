// contactsheet: draws the demo's pictures, finished line drawings and font with the demo's own renderer,
// drawing code and text writer into PNG sheets, each under the colours of the scene that shows it.
#include "demo/piccolors.h"
#include "demo/scenes.h"
#include "demo/timeline.h"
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
    "Exits with status 1 and one line on stderr if a file cannot be read or\n"
    "written, 2 on a usage error.\n"
    "\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n";

struct rgb {
    uint8_t r, g, b;
};

// A palette as the scenes build it, at 8 bits a channel.
struct palette {
    rgb e[256]{};
    void set(int i, int r, int g, int b) { e[i] = {uint8_t(r), uint8_t(g), uint8_t(b)}; }
};

// The palette the engine's palette code fills (pal_piccolors, timeline_fade).
static palette *filling;

static void fill_entry(int index, int r, int g, int b)
{
    filling->set(index, r, g, b);
}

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

// A tile of the sheet: a picture or star layer of the scene table, under
// the colours of the first scene that shows it.
struct tile {
    const scene_def *sc;
    const scene_asset *asset;
    std::string name;
    cgm_pic *pic = nullptr;
};

// The sheet's layout: the pictures of these scenes first, in this order (the
// two fish side by side, the dancer's poses, the closing, the credits' pair),
// then any other scene's, then the star layers.
static const char *const layout[] = {"opening", "fish-stars", "fish-rings", "dancer", "closing", "credits"};

static void add_tile(std::vector<tile> &tiles, const scene_def &sc, const scene_asset &a)
{
    std::string name = scene_asset_name(a);
    for (const tile &t : tiles)
        if (t.name == name)
            return;
    tiles.push_back({&sc, &a, name});
}

static std::vector<tile> list_tiles()
{
    std::vector<tile> tiles;
    for (const char *name : layout)
        for (const scene_asset &a : scenes[scene_by_name(name)].assets)
            if (a.kind == ASSET_PICTURE)
                add_tile(tiles, scenes[scene_by_name(name)], a);
    for (scene_asset_kind kind : {ASSET_PICTURE, ASSET_STARS})
        for (const scene_def &sc : scenes)
            for (const scene_asset &a : sc.assets)
                if (a.kind == kind)
                    add_tile(tiles, sc, a);
    return tiles;
}

// The file of an asset in DATA_DIR.
static std::string data_file(const std::string &dir, const scene_asset &a)
{
    std::string file = a.file;
    return dir + "/" + file.substr(file.find_last_of('/') + 1);
}

// Load: the tiles' pictures through the demo's reader. False after saying why.
static bool load_tiles(const std::string &dir, std::vector<tile> &tiles)
{
    for (tile &t : tiles) {
        std::string path = data_file(dir, *t.asset);
        if (!(t.pic = cgm_load(path.c_str()))) {
            std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), cgm_errorstr);
            return false;
        }
    }
    return true;
}

// A tile's palette as its scene sets it: the colours of its picture (or of
// the one it is drawn with) shaded toward the scene's blend colour, white at
// 127, the scene's own entries, and in the closing the end of its fade.
static palette tile_palette(const tile &t, const std::vector<tile> &tiles)
{
    const scene_def &sc = *t.sc;
    const cgm_pic *colours = t.pic;
    for (const tile &o : tiles)
        if (t.asset->colours_of && o.name == t.asset->colours_of)
            colours = o.pic;
    palette pal;
    filling = &pal;
    pal_piccolors(colours, sc.blend_r, sc.blend_g, sc.blend_b, PAL_PICTURE_COLOURS, fill_entry);
    pal.set(127, 255, 255, 255);
    for (const scene_colour &c : sc.colours)
        if (c.index != 0)
            pal.set(c.index, c.r, c.g, c.b);
    if (&sc == &scenes[SCENE_COUNT - 1])
        timeline_fade(t.pic, sc.colours[0], TIMELINE_FADE_MS, fill_entry);
    return pal;
}

static const int tw = 320, th = 200 + 36;

// Render: each picture centred at the size the asset rules measure it, on
// its scene's background, labelled.
static void draw_pictures(sheet &s, const std::vector<tile> &tiles)
{
    static uint8_t buf[64000];
    for (size_t i = 0; i < tiles.size(); i++) {
        const tile &t = tiles[i];
        std::memset(buf, t.sc->background, sizeof buf);
        px = 0;
        py = 0;
        skale = SCENE_RULE_SKALE;
        cgm_render(t.pic, buf, xform_default);
        const int x = int(i % 4) * tw, y = int(i / 4) * th;
        s.put(buf, tile_palette(t, tiles), x, y, 200);
        label(s, t.name.c_str(), x, y + 200);
    }
}

// Render: the line drawings, finished, in their scenes' colours (paper 1,
// ink 2), in the tiles from `first` on. False after saying why.
static bool draw_drawings(sheet &s, const std::string &dir, int first)
{
    static uint8_t buf[64000];
    int t = first;
    for (const scene_def &sc : scenes)
        for (const scene_asset &a : sc.assets) {
            if (a.kind != ASSET_DRAWING)
                continue;
            std::string name = scene_asset_name(a), path = data_file(dir, a);
            drawing_rec *rec = drawing_load(path.c_str());
            if (!rec) {
                std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), drawing_errorstr);
                return false;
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
    return true;
}

// Render: every glyph, in its three frames side by side, over the opening
// scene's colours (white text, shading to the lighter pink).
static void draw_font(sheet &f)
{
    static uint8_t buf[64000];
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
}

// Write: false after saying why.
static bool write_sheet(const sheet &s, const std::string &path)
{
    if (s.write(path))
        return true;
    std::fprintf(stderr, "contactsheet: %s: cannot write\n", path.c_str());
    return false;
}

int main(int argc, char **argv)
{
    std::vector<std::string> args;
    if (int status = cli_parse("contactsheet", usage, argc, argv, {}, args); status >= 0)
        return status;
    if (args.size() != 3) {
        std::fputs(usage, stderr);
        return CLI_USAGE;
    }
    const std::string &dir = args[0];
    int font = writeri_init((dir + "/fontti.raw").c_str());
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
    std::vector<tile> tiles = list_tiles();
    if (font != 0 || !load_tiles(dir, tiles))
        return 1;
    sheet s(4 * tw, 3 * th);
    draw_pictures(s, tiles);
    if (!draw_drawings(s, dir, static_cast<int>(tiles.size())) || !write_sheet(s, args[1]))
        return 1;
    sheet f(3 * 640, 400);
    draw_font(f);
    return write_sheet(f, args[2]) ? 0 : 1;
}
