// draw2png: renders a line drawing the way the demo's drawing scenes do, the
// finished drawing into one PNG and, on request, its build-up segment by
// segment into a numbered PNG sequence.
#include "cli.h"
#include "cli_scene.h"
#include "common/screen.h"
#include "demo/palette.h"
#include "demo/scenes.h"
#include "scene_rules.h"
#include "effects/drawing.h"
#include "music/mzx.h"
#include "toolkit.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The scene whose colours and pace draw2png uses unless told otherwise.
static const char default_scene[] = "drawing";

// The help's --scene entry, made from the scene table.
static std::string scene_help();

// The help.
static std::string usage_text()
{
    return "Usage: draw2png [options] DRAWING.txt OUTPUT.png\n"
           "\n"
           "Renders a line drawing (the stroke text format of data/afrogirl.txt and\n"
           "data/stomper.txt) as the demo's drawing scenes do: two-pixel lines in a\n"
           "320x200 buffer, in the scene's two colours. OUTPUT.png shows the finished\n"
           "drawing; --frames adds its build-up, one segment every few milliseconds in\n"
           "the scene's pace, as PNG frames that ffmpeg can make a video or GIF of, e.g.\n"
           "  ffmpeg -framerate 60 -i DIR/frame-%06d.png build.gif\n"
           "Exits with status 1 and one line on stderr if the demo's reader rejects the\n"
           "drawing or a file cannot be written, 2 on a usage error.\n"
           "\n"
           "options:\n" +
           scene_help() +
           "  --frames DIR  also write the build-up as DIR/frame-000000.png,\n"
           "                frame-000001.png, ...: frame i shows what the scene shows\n"
           "                i / fps seconds after its start, up to the first frame that\n"
           "                shows the whole drawing\n"
           "  --fps N       frames per second of the build-up (1-1000, default 60)\n"
           "  --seconds S   end the build-up after S seconds (a scene may end before its\n"
           "                drawing does)\n"
           "  --steps N     instead of --fps: N frames, the last the whole drawing, the\n"
           "                segments spread evenly over them (1-100000)\n"
           "  --zoom N      write every pixel as an NxN block (default 1)\n"
           "  --info        also print strokes, segments and the build-up's length, and\n"
           "                check the drawing against the scene's rules (its segments,\n"
           "                its ink, the boxes its texts need clear: a warning line on\n"
           "                stderr names each broken rule, see\n"
           "                docs/content.md#asset-rules)\n"
           "  -h, --help    show this help and exit\n"
           "  --version     show the version and exit\n";
}

// The scene's colour for entry `index` (black when it sets none).
static uint32_t scene_colour_of(const scene_def &sc, int index)
{
    for (const scene_colour &c : sc.colours)
        if (c.index == index)
            return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    return 0;
}

static bool draws_lines(const scene_def &sc)
{
    return sc.ms_per_segment != 0;
}

static std::string scene_help()
{
    std::string text = "whose colours and pace to use:", sep = " ";
    int left = 0;
    for (const scene_def &sc : scenes)
        left += draws_lines(sc);
    for (const scene_def &sc : scenes) {
        if (!draws_lines(sc))
            continue;
        char about[160];
        std::snprintf(about, sizeof about, " (ink %06x on %06x, a segment every %d ms", scene_colour_of(sc, 2),
                      scene_colour_of(sc, 1), static_cast<int>(sc.ms_per_segment));
        text += sep + scene_option_name(sc) + about;
        for (const scene_asset &a : sc.assets)
            if (a.kind == ASSET_DRAWING)
                text += std::string(", as ") + a.file + " is drawn";
        text += scene_option_name(sc) == default_scene ? "; the default)" : ")";
        sep = --left == 1 ? " or " : ", ";
    }
    return cli_help_entry("  --scene NAME  ", text);
}

// The buffer through the scene's colours, each pixel a zoom x zoom block, as
// a PNG with the 565 screen's colours (low bits zero). Returns "" or why not.
static std::string write_buffer(const std::string &path, const uint8_t *chunky, const scene_def &sc, int zoom)
{
    uint32_t palette[256] = {};
    for (int index : {1, 2, 129, 130})
        palette[index] = rgb565_shown(scene_colour_of(sc, index));
    std::vector<uint8_t> rgb(VSCR_SIZE * 3), big;
    for (int i = 0; i < VSCR_SIZE; i++) {
        uint32_t c = palette[chunky[i]];
        uint8_t *o = &rgb[static_cast<size_t>(i) * 3];
        o[0] = static_cast<uint8_t>(c >> 16);
        o[1] = static_cast<uint8_t>(c >> 8);
        o[2] = static_cast<uint8_t>(c);
    }
    enlarge(rgb.data(), VSCR_W, VSCR_H, zoom, big);
    std::string err = write_png(path, big.data(), VSCR_W * zoom, VSCR_H * zoom);
    return err.empty() ? "" : path + ": " + err;
}

// What the command line asks for.
struct request {
    int scene = scene_by_name(default_scene);
    std::string frames_dir, in, out;
    int fps = 60, steps = 0, zoom = 1;
    double seconds = -1;
    bool info = false;
};

// Options: the request, or the status to exit with (after --help, --version
// or a refusal).
static int read_options(int argc, char **argv, request &r)
{
    auto number = [](const char *name, long lo, long hi, int *out) {
        return cli_int_option("draw2png", name, lo, hi, out);
    };
    std::vector<cli_option> options = {
        {"scene", 0, true, cli_scene_option("draw2png", "--scene", {draws_lines, "a drawing scene"}, &r.scene)},
        {"frames", 0, true, [&](const std::string &v) { return !(r.frames_dir = v).empty(); }},
        {"fps", 0, true, number("--fps", 1, 1000, &r.fps)},
        {"steps", 0, true, number("--steps", 1, 100000, &r.steps)},
        {"zoom", 0, true, number("--zoom", 1, 16, &r.zoom)},
        {"seconds", 0, true, cli_number_option("draw2png", "--seconds", 0, MZX_MAX_SECONDS, &r.seconds)},
        {"info", 0, false, [&](const std::string &) { return r.info = true; }},
    };
    std::vector<std::string> files;
    const std::string usage = usage_text();
    if (int status = cli_parse("draw2png", usage.c_str(), argc, argv, options, files); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fputs(usage.c_str(), stderr);
        return CLI_USAGE;
    }
    if (r.steps && r.seconds >= 0) {
        std::fputs("draw2png: --steps spreads the whole drawing over its frames: it takes no --seconds\n", stderr);
        return CLI_USAGE;
    }
    r.in = files[0];
    r.out = files[1];
    return -1;
}

// The drawing's segments in all.
static int64_t segments_of(const drawing_rec *rec)
{
    int64_t segments = 0;
    for (int32_t k = 0; k < rec->nstrokes; k++)
        segments += rec->npoints[k] > 1 ? rec->npoints[k] - 1 : 0;
    return segments;
}

// Check (--info): the drawing's numbers and the scene's rules for it, broken
// ones named.
static void print_info(const request &r, const drawing_rec *rec)
{
    const scene_def &look = scenes[r.scene];
    const int64_t segments = segments_of(rec);
    std::printf("strokes %d\nsegments %lld\nbuild-up %.3f s\n", rec->nstrokes, static_cast<long long>(segments),
                static_cast<double>(segments * look.ms_per_segment) / 1000.0);
    std::string broken = scene_check_drawing(look, r.in.c_str(), rec);
    for (size_t from = 0, nl; (nl = broken.find('\n', from)) != std::string::npos; from = nl + 1)
        std::fprintf(stderr, "draw2png: warning: %s\n", broken.substr(from, nl - from).c_str());
    std::printf("scene rules %s\n", broken.empty() ? "kept" : "broken");
}

// Render and write the build-up: the scene fills the buffer with colour 1
// once and draws on it, each frame adding the segments up to the one its
// time has reached. Returns "" or why it failed.
static std::string write_frames(const request &r, const drawing_rec *rec)
{
    const scene_def &look = scenes[r.scene];
    const int64_t segments = segments_of(rec), last = segments > 0 ? segments - 1 : 0;
    struct stat st;
    if (stat(r.frames_dir.c_str(), &st) != 0 && mkdir(r.frames_dir.c_str(), 0777) != 0)
        return r.frames_dir + ": cannot make the folder: " + std::strerror(errno);
    if (stat(r.frames_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return r.frames_dir + ": not a folder";
    std::vector<uint8_t> chunky(VSCR_SIZE, 1);
    int64_t prev = 0; // as the scene: each frame draws from the last frame's end
    for (int64_t i = 0;; i++) {
        // Frame i's time in the scene, as the demo clock reads it.
        int64_t upto;
        if (r.steps) {
            if (i >= r.steps)
                break;
            upto = (i + 1) * segments / r.steps - 1;
        } else {
            const int64_t ms = i * 1000 / r.fps;
            if (r.seconds >= 0 && ms > r.seconds * 1000)
                break;
            upto = ms / look.ms_per_segment;
        }
        drawing(chunky.data(), rec, static_cast<int>(prev), static_cast<int>(upto), 2);
        prev = upto;
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(i));
        if (std::string err = write_buffer(r.frames_dir + name, chunky.data(), look, r.zoom); !err.empty())
            return err;
        if (upto >= last)
            break;
    }
    return "";
}

int main(int argc, char **argv)
{
    request r;
    if (int status = read_options(argc, argv, r); status >= 0)
        return status;
    drawing_rec *rec = drawing_load(r.in.c_str());
    if (!rec) {
        std::fprintf(stderr, "draw2png: %s: %s\n", r.in.c_str(), drawing_errorstr);
        return 1;
    }
    if (r.info)
        print_info(r, rec);
    std::string err;
    if (!r.frames_dir.empty())
        err = write_frames(r, rec);
    if (err.empty()) {
        // The finished drawing, drawn at once into a fresh buffer.
        const int64_t segments = segments_of(rec);
        std::vector<uint8_t> chunky(VSCR_SIZE, 1);
        drawing(chunky.data(), rec, 0, static_cast<int>(segments > 0 ? segments - 1 : 0), 2);
        err = write_buffer(r.out, chunky.data(), scenes[r.scene], r.zoom);
    }
    drawing_free(rec);
    if (!err.empty()) {
        std::fprintf(stderr, "draw2png: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
