// cgm2png: renders a CGM clear-text picture the way the demo does, into a
// 320x200 PNG with the picture's own colours, at a given placement, or in
// the place of a scene's picture at a moment of that scene.
#include "cli.h"
#include "cli_scene.h"
#include "common/screen.h"
#include "demo/capture.h"
#include "demo/palette.h"
#include "demo/scenes.h"
#include "scene_rules.h"
#include "effects/staraz.h"
#include "effects/writeri.h"
#include "music/mzx.h"
#include "toolkit.h"
#include "vector/cgm.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// True for the scenes that draw a picture of their own.
static bool draws_picture(const scene_def &sc)
{
    return sc.assets[0].kind == ASSET_PICTURE;
}

// The scene's `n`-th picture (from 1), or null.
static cgm_pic **scene_picture(const scene_def &sc, int n)
{
    for (const scene_asset &a : sc.assets)
        if (a.kind == ASSET_PICTURE && --n == 0)
            return a.pic;
    return nullptr;
}

// Runs the demo offline with `pic` in the place of the scene's pictures up
// to the chosen frame, and takes the frame's 320x200 picture area as RGB (the
// surface's 565 colours with their low bits zero, as zoot-capture writes
// them). Takes `pic` over. Returns "" or why it failed.
static std::string render_scene(int scene_index, int picture, const char *file, cgm_pic *pic, const cli_when &when,
                                bool info, std::vector<uint8_t> &area)
{
    const double at = when.seconds;
    const int32_t at_pos = when.pos;
    const scene_def &sc = scenes[scene_index];
    const int fps = 60;
    if (!capture_open(fps)) {
        cgm_free(pic);
        std::string why = capture_errorfile ? std::string(capture_errorfile) + ": " : "";
        return why + capture_errorstr + " (--scene runs the demo from the folder that holds data/)";
    }
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
    // The dancer's colours against the stars: drawn in the colours of the
    // scene's first picture, which is `pic` unless it stands in for another.
    const cgm_pic *stars[2] = {star_pic1, star_pic2};
    cgm_pic **first_pic = scene_picture(sc, 1);
    const cgm_pic *colours = picture > 1 && first_pic && *first_pic ? *first_pic : pic;
    std::string broken = scene_check_colours(sc, file, pic, colours, stars, 2);
    for (size_t from = 0, nl; (nl = broken.find('\n', from)) != std::string::npos; from = nl + 1)
        std::fprintf(stderr, "cgm2png: warning: %s\n", broken.substr(from, nl - from).c_str());
    // The scene's own pictures (or only the one asked for) give way to `pic`
    // (freed, so that nothing loaded is left unreachable).
    for (int n = 1; cgm_pic **slot = scene_picture(sc, n); n++)
        if (picture == 0 || picture == n) {
            cgm_free(*slot);
            *slot = pic;
        }
    const int64_t limit = int64_t{MZX_MAX_SECONDS} * fps;
    int64_t first = -1, target = -1;
    bool ended = false;
    while (capture_frames < limit && !ended) {
        const int64_t index = capture_frames;
        ended = capture_frame();
        const int scene = timeline_scene(capture_pos) < 0 ? 0 : timeline_scene(capture_pos);
        if (first < 0 && scene == scene_index) {
            first = index;
            if (at_pos < 0)
                target = first + static_cast<int64_t>(std::floor(at * fps + 1e-9));
        }
        if (first < 0)
            continue;
        bool due = at_pos >= 0 ? capture_pos >= at_pos : index >= target;
        // With --picture, the first frame from then on that shows it.
        if (due && picture && timeline_placed != pic)
            due = false;
        if (!due && scene == scene_index)
            continue;
        if (scene != scene_index) {
            char msg[160];
            std::snprintf(msg, sizeof msg,
                          "--at: the scene has ended by then (its last frame is %.3f s after its first)",
                          static_cast<double>(index - 1 - first) / fps);
            if (picture && (at_pos >= 0 ? capture_pos >= at_pos : index >= target))
                return "--picture " + std::to_string(picture) + ": the scene does not show it from that moment on";
            return at_pos >= 0 ? "--at @" + std::to_string(at_pos) + ": that music position is not in the scene" : msg;
        }
        if (info)
            std::printf("frame %lld\ntime %.3f\nscene time %.3f\nmusic position %d\n", static_cast<long long>(index),
                        capture_ms(index) / 1000.0, static_cast<double>(index - first) / fps,
                        static_cast<int>(capture_pos));
        std::vector<uint8_t> rgb(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3);
        capture_rgb(rgb.data());
        area.assign(rgb.begin() + SCREEN_TOP * SCREEN_W * 3, rgb.begin() + (SCREEN_TOP + VSCR_H) * SCREEN_W * 3);
        return "";
    }
    return first < 0 ? "the demo ended before the scene" : "the demo ended before that moment of the scene";
}

// Writes 320x200 RGB with every pixel as a zoom x zoom block, tagged sRGB
// or untagged (as zoot-capture's frames are). Returns "" or why it failed.
static std::string write_scaled(const std::string &path, const uint8_t *rgb, int zoom, bool srgb = false)
{
    std::vector<uint8_t> big;
    enlarge(rgb, 320, 200, zoom, big);
    std::string err = write_png(path, big.data(), 320 * zoom, 200 * zoom, srgb);
    return err.empty() ? "" : path + ": " + err;
}

static bool has_two_pictures(const scene_def &sc)
{
    return scene_picture(sc, 2) != nullptr;
}

// The scenes --scene takes: those that draw pictures of their own.
static const cli_scenes picture_scenes = {draws_picture, "a scene that draws a picture"};

// The scenes that take --picture N for N above 1, each with its pictures in
// order: "SCENE: 1 PICTURE, 2 PICTURE; SCENE: ...".
static std::string picture_places()
{
    std::string out;
    for (const scene_def &sc : scenes) {
        if (!has_two_pictures(sc))
            continue;
        out += (out.empty() ? "" : "; ") + scene_option_name(sc) + ":";
        int n = 0;
        for (const scene_asset &a : sc.assets)
            if (a.kind == ASSET_PICTURE) {
                n++;
                out += (n > 1 ? ", " : " ") + std::to_string(n) + " " + scene_asset_name(a);
            }
    }
    return out;
}

// The scenes --scene takes, each of two pictures with what it does with them:
// "opening, ..., dancer (both pictures; the second is drawn in the first's
// colours), ... or closing".
static std::string scene_list()
{
    std::vector<std::string> items;
    for (const scene_def &sc : scenes) {
        if (!draws_picture(sc))
            continue;
        std::string item = scene_option_name(sc);
        if (has_two_pictures(sc)) {
            item += " (both pictures";
            for (const scene_asset &a : sc.assets)
                if (a.kind == ASSET_PICTURE && a.colours_of)
                    item += "; the second is drawn in the first's colours";
            item += ")";
        }
        items.push_back(item);
    }
    std::string out;
    for (size_t i = 0; i < items.size(); i++)
        out += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return out;
}

// The help, with the scenes and their pictures from the scene table.
static std::string usage_text()
{
    return "Usage: cgm2png [options] PICTURE.cgm OUTPUT.png\n"
           "\n"
           "Renders a CGM clear-text picture as the demo does (triangles and outlines in\n"
           "a 320x200 chunky buffer) and writes it as an RGB PNG with the picture's own\n"
           "colours. Exits with status 1 and one line on stderr if the demo's reader\n"
           "rejects the picture, 2 on a usage error. Filled polygons that the reader\n"
           "cannot triangulate (crossing edges, collinear outlines) get no fill in the\n"
           "demo either: one warning line on stderr gives their number and the line of\n"
           "the first.\n"
           "\n"
           "options:\n"
           "  --px N        horizontal offset from the centre, quarter pixels (default 0)\n"
           "  --py N        vertical offset from the centre, quarter pixels (default 0)\n"
           "  --skale N     half of the picture's larger side, in pixels (default 99)\n"
           "  --bg RRGGBB   background colour in hex (default: the picture's backcolr,\n"
           "                or black); pixels no primitive covers show it\n"
           "  --zoom N      write every pixel as an NxN block (default 1)\n"
           "  --rgb565      show colours as the demo's 16-bit screen does (low bits zero)\n" +
           cli_help_entry("  --scene NAME  ",
                          "show the picture as the scene NAME frames it instead: the demo runs offline (as "
                          "zoot-capture does, at 60 frames a second, from the folder that holds data/) with this "
                          "picture in the place of the scene's own, and the PNG is that frame's 320x200 picture "
                          "area at --at: the scene's placement, palette, texts and effects; NAME is " +
                              scene_list() + "; --px, --py, --skale, --bg and --rgb565 do not go with it") +
           cli_help_entry("  --picture N   ",
                          "with --scene: put the picture in the place of the scene's Nth picture only (" +
                              picture_places() +
                              "), the others staying the scene's own, and take the first frame from --at on that "
                              "shows it; a picture that breaks a rule of the scene's (docs/content.md#asset-rules) "
                              "gets a warning line naming it") +
           "  --at WHEN     the moment for --scene: seconds from the scene's first frame\n"
           "                (default 0), or @POS for the first frame at music position\n"
           "                POS or later, which must lie in the scene\n"
           "  --info        also print colours, primitives and triangles to stdout, and\n"
           "                with --scene the frame's number, time and music position\n"
           "  -q, --quiet   no warning about filled polygons that get no fill\n"
           "  -h, --help    show this help and exit\n"
           "  --version     show the version and exit\n";
}

// What the command line asks for.
struct request {
    int32_t px = 0, py = 0, skale = 99, zoom = 1;
    long bg = -1;
    bool rgb565 = false, info = false, quiet = false, placed = false;
    int scene = -1, picture = 0;
    cli_when at;
    bool at_given = false;
    std::string in, out;
};

// Options: the request, or the status to exit with (after --help, --version
// or a refusal).
static int read_options(int argc, char **argv, request &r)
{
    auto number = [](const char *name, long lo, long hi, int *out) {
        return cli_int_option("cgm2png", name, lo, hi, out);
    };
    // The options that set the placement or the colours, which a scene sets
    // itself.
    auto placement = [&](const char *name, long lo, long hi, int32_t *out) {
        return [&r, take = number(name, lo, hi, out)](const std::string &v) { return (r.placed = true) && take(v); };
    };
    auto flag = [](bool *on) { return [=](const std::string &) { return *on = true; }; };
    std::vector<cli_option> options = {
        {"px", 0, true, placement("--px", -100000, 100000, &r.px)},
        {"py", 0, true, placement("--py", -100000, 100000, &r.py)},
        {"skale", 0, true, placement("--skale", 0, 100000, &r.skale)},
        {"zoom", 0, true, number("--zoom", 1, 16, &r.zoom)},
        {"bg", 0, true,
         [&](const std::string &v) {
             char *end;
             r.placed = true;
             r.bg = std::strtol(v.c_str(), &end, 16);
             return (v.size() == 6 && !*end && r.bg >= 0) || cli_refuse("cgm2png", "--bg", v, "RRGGBB in hex");
         }},
        {"rgb565", 0, false, flag(&r.rgb565)},
        {"scene", 0, true, cli_scene_option("cgm2png", "--scene", picture_scenes, &r.scene)},
        {"picture", 0, true, number("--picture", 1, 2, &r.picture)},
        {"at", 0, true,
         [&](const std::string &v) {
             r.at_given = true;
             return cli_when_parse(v, r.at) || cli_refuse("cgm2png", "--at", v, cli_when_allowed());
         }},
        {"info", 0, false, flag(&r.info)},
        {"quiet", 'q', false, flag(&r.quiet)},
    };
    std::vector<std::string> files;
    const std::string usage = usage_text();
    if (int status = cli_parse("cgm2png", usage.c_str(), argc, argv, options, files); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fputs(usage.c_str(), stderr);
        return CLI_USAGE;
    }
    r.in = files[0];
    r.out = files[1];
    return -1;
}

// Check: the options that do not go together. Returns -1 or the status.
static int check_options(const request &r)
{
    if (r.scene >= 0 && (r.placed || r.rgb565)) {
        std::fputs(
            "cgm2png: --scene places and colours the picture itself: it takes no --px, --py, --skale, --bg "
            "or --rgb565\n",
            stderr);
        return CLI_USAGE;
    }
    if (r.at_given && r.scene < 0) {
        std::fputs("cgm2png: --at needs --scene\n", stderr);
        return CLI_USAGE;
    }
    if (r.picture && (r.scene < 0 || !scene_picture(scenes[r.scene], r.picture))) {
        std::string two = cli_scene_names({has_two_pictures, ""});
        std::fprintf(stderr, "cgm2png: --picture %d needs --scene with %s\n", r.picture,
                     r.picture == 1 ? "a picture" : ("two pictures (" + two + ")").c_str());
        return CLI_USAGE;
    }
    return -1;
}

// The file line of each primitive's element, in drawing order.
static std::vector<int32_t> prim_lines;

static void note_line(const cgm_prim *, int32_t line)
{
    prim_lines.push_back(line);
}

// Load: the picture through the demo's reader, with its numbers (--info) and
// the warning about polygons that get no fill. Null after saying why.
static cgm_pic *load_picture(const request &r)
{
    cgm_primhook = note_line;
    cgm_pic *pic = cgm_load(r.in.c_str());
    if (!pic) {
        std::fprintf(stderr, "cgm2png: %s: %s\n", r.in.c_str(), cgm_errorstr);
        return nullptr;
    }
    int prims = 0, tris = 0, untriangulated = 0;
    int32_t first_line = 0;
    for (const cgm_prim *p = pic->prims; p; p = p->next) {
        tris += p->ntris;
        if ((p->flags & CGM_FILL) && p->ntris == 0 && untriangulated++ == 0)
            first_line = prim_lines[static_cast<size_t>(prims)];
        prims++;
    }
    if (r.info)
        std::printf("colours %d\nprimitives %d\ntriangles %d\nfilled without triangles %d\n", pic->ncolors, prims, tris,
                    untriangulated);
    if (untriangulated && !r.quiet)
        std::fprintf(stderr,
                     "cgm2png: %s: warning: %d filled polygon%s could not be triangulated and get%s no fill "
                     "(crossing edges or collinear outline), the first at line %d\n",
                     r.in.c_str(), untriangulated, untriangulated == 1 ? "" : "s", untriangulated == 1 ? "s" : "",
                     first_line);
    return pic;
}

// Render, framed by a scene: its rules checked, then the frame's picture
// area. Takes `pic` over. Returns "" or why it failed.
static std::string render_in_scene(const request &r, cgm_pic *pic, std::vector<uint8_t> &area)
{
    // The scene's rules for its pictures: broken ones are named, and the
    // preview is made all the same.
    std::string broken = scene_check_picture(scenes[r.scene], r.in.c_str(), pic);
    for (size_t from = 0, nl; (nl = broken.find('\n', from)) != std::string::npos; from = nl + 1)
        std::fprintf(stderr, "cgm2png: warning: %s\n", broken.substr(from, nl - from).c_str());
    return render_scene(r.scene, r.picture, r.in.c_str(), pic, r.at, r.info, area);
}

// Render, on its own: the picture at the given placement in its own colours
// (or as the 16-bit screen shows them) into 320x200 RGB. Frees `pic`.
static void render_alone(const request &r, cgm_pic *pic, std::vector<uint8_t> &rgb)
{
    // Colour 0 (never a picture colour) is the background.
    uint32_t palette[256];
    for (int i = 0; i < 256; i++)
        palette[i] = i < 200 ? pic->colors[i] : 0;
    palette[0] = r.bg >= 0 ? static_cast<uint32_t>(r.bg) : pic->background;

    std::vector<uint8_t> chunky(320 * 200, 0);
    px = r.px;
    py = r.py;
    skale = r.skale;
    cgm_render(pic, chunky.data(), xform_default);
    cgm_free(pic);

    rgb.assign(320 * 200 * 3, 0);
    for (int i = 0; i < 320 * 200; i++) {
        const uint32_t c = r.rgb565 ? rgb565_shown(palette[chunky[i]]) : palette[chunky[i]];
        uint8_t *o = &rgb[static_cast<size_t>(i) * 3];
        o[0] = static_cast<uint8_t>(c >> 16);
        o[1] = static_cast<uint8_t>(c >> 8);
        o[2] = static_cast<uint8_t>(c);
    }
}

int main(int argc, char **argv)
{
    request r;
    if (int status = read_options(argc, argv, r); status >= 0)
        return status;
    if (int status = check_options(r); status >= 0)
        return status;
    cgm_pic *pic = load_picture(r);
    if (!pic)
        return 1;
    std::vector<uint8_t> rgb;
    std::string err;
    if (r.scene >= 0) {
        err = render_in_scene(r, pic, rgb);
        if (err.empty())
            err = write_scaled(r.out, rgb.data(), r.zoom);
    } else {
        render_alone(r, pic, rgb);
        // Tagged sRGB: the colours are the picture's own, for any viewer.
        err = write_scaled(r.out, rgb.data(), r.zoom, true);
    }
    if (!err.empty()) {
        std::fprintf(stderr, "cgm2png: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
