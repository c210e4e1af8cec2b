// draw2png: renders a line drawing the way the demo's drawing scenes do, the
// finished drawing into one PNG and, on request, its build-up segment by
// segment into a numbered PNG sequence.
#include "cli.h"
#include "common/screen.h"
#include "demo/palette.h"
#include "demo/scenes.h"
#include "scene_rules.h"
#include "effects/drawing.h"
#include "toolkit.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const char usage[] =
    "Usage: draw2png [options] DRAWING.txt OUTPUT.png\n"
    "\n"
    "Renders a line drawing (the stroke text format of data/afrogirl.txt and\n"
    "data/stomper.txt) as the demo's drawing scenes do: two-pixel lines in a\n"
    "320x200 buffer, in the scene's two colours. OUTPUT.png shows the finished\n"
    "drawing; --frames adds its build-up, one segment every few milliseconds in\n"
    "the scene's pace, as PNG frames that ffmpeg can make a video or GIF of, e.g.\n"
    "  ffmpeg -framerate 60 -i DIR/frame-%06d.png build.gif\n"
    "Exits with status 1 and one line on stderr if the demo's reader rejects the\n"
    "drawing or a file cannot be written.\n"
    "\n"
    "options:\n"
    "  --scene NAME  whose colours and pace to use: drawing (dark green on green,\n"
    "                a segment every 5 ms, as data/afrogirl.txt is drawn; the\n"
    "                default) or greetings (dark red on pink, every 9 ms, as\n"
    "                data/stomper.txt is drawn)\n"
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

// The scene's colour for entry `index` (black when it sets none).
static uint32_t scene_colour_of(const scene_def &sc, int index)
{
    for (const scene_colour &c : sc.colours)
        if (c.index == index)
            return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    return 0;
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

int main(int argc, char **argv)
{
    const scene_def *look = &scenes[scene_by_name("drawing")];
    std::string frames_dir;
    int fps = 60, steps = 0, zoom = 1;
    double seconds = -1;
    bool info = false;
    auto number = [](const char *name, long lo, long hi, int *out) {
        return cli_int_option("draw2png", name, lo, hi, out);
    };
    std::vector<cli_option> options = {
        {"scene", 0, true,
         [&](const std::string &v) {
             int s = scene_by_name(v);
             if (s >= 0 && scenes[s].ms_per_segment)
                 return (look = &scenes[s]) != nullptr;
             std::string names;
             for (const scene_def &sc : scenes)
                 if (sc.ms_per_segment)
                     names += (names.empty() ? "" : ", ") + scene_option_name(sc);
             std::fprintf(stderr, "draw2png: --scene: no drawing scene '%s' (%s)\n", v.c_str(), names.c_str());
             return false;
         }},
        {"frames", 0, true, [&](const std::string &v) { return !(frames_dir = v).empty(); }},
        {"fps", 0, true, number("--fps", 1, 1000, &fps)},
        {"steps", 0, true, number("--steps", 1, 100000, &steps)},
        {"zoom", 0, true, number("--zoom", 1, 16, &zoom)},
        {"seconds", 0, true,
         [&](const std::string &v) {
             if (cli_number(v, 0, 3600, seconds))
                 return true;
             std::fprintf(stderr, "draw2png: --seconds: bad value '%s' (0..3600)\n", v.c_str());
             return false;
         }},
        {"info", 0, false, [&](const std::string &) { return info = true; }},
    };
    std::vector<std::string> files;
    if (int status = cli_parse("draw2png", usage, argc, argv, options, files, 2); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (steps && seconds >= 0) {
        std::fputs("draw2png: --steps spreads the whole drawing over its frames: it takes no --seconds\n", stderr);
        return 2;
    }

    drawing_rec *rec = drawing_load(files[0].c_str());
    if (!rec) {
        std::fprintf(stderr, "draw2png: %s: %s\n", files[0].c_str(), drawing_errorstr);
        return 1;
    }
    int64_t segments = 0;
    for (int32_t k = 0; k < rec->nstrokes; k++)
        segments += rec->npoints[k] > 1 ? rec->npoints[k] - 1 : 0;
    const int64_t last = segments > 0 ? segments - 1 : 0;
    if (info) {
        std::printf("strokes %d\nsegments %lld\nbuild-up %.3f s\n", rec->nstrokes, static_cast<long long>(segments),
                    static_cast<double>(segments * look->ms_per_segment) / 1000.0);
        // The scene's rules for its drawing: broken ones are named.
        std::string broken = scene_check_drawing(*look, files[0].c_str(), rec);
        for (size_t from = 0, nl; (nl = broken.find('\n', from)) != std::string::npos; from = nl + 1)
            std::fprintf(stderr, "draw2png: warning: %s\n", broken.substr(from, nl - from).c_str());
        std::printf("scene rules %s\n", broken.empty() ? "kept" : "broken");
    }

    // The scene fills the buffer with colour 1 once and draws on it, each
    // frame adding the segments up to the one its time has reached; the
    // finished drawing is drawn at once into a fresh buffer.
    std::vector<uint8_t> chunky(VSCR_SIZE, 1);
    std::string err;
    if (!frames_dir.empty()) {
        struct stat st;
        if (stat(frames_dir.c_str(), &st) != 0 && mkdir(frames_dir.c_str(), 0777) != 0)
            err = frames_dir + ": cannot make the folder: " + std::strerror(errno);
        else if (stat(frames_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            err = frames_dir + ": not a folder";
        int64_t prev = 0; // as the scene: each frame draws from the last frame's end
        for (int64_t i = 0; err.empty(); i++) {
            // Frame i's time in the scene, as the demo clock reads it.
            int64_t upto;
            if (steps) {
                if (i >= steps)
                    break;
                upto = (i + 1) * segments / steps - 1;
            } else {
                const int64_t ms = i * 1000 / fps;
                if (seconds >= 0 && ms > seconds * 1000)
                    break;
                upto = ms / look->ms_per_segment;
            }
            drawing(chunky.data(), rec, static_cast<int>(prev), static_cast<int>(upto), 2);
            prev = upto;
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(i));
            err = write_buffer(frames_dir + name, chunky.data(), *look, zoom);
            if (upto >= last)
                break;
        }
    }
    if (err.empty()) {
        chunky.assign(VSCR_SIZE, 1);
        drawing(chunky.data(), rec, 0, static_cast<int>(last), 2);
        err = write_buffer(files[1], chunky.data(), *look, zoom);
    }
    drawing_free(rec);
    if (!err.empty()) {
        std::fprintf(stderr, "draw2png: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
