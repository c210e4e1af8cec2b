// zoot-capture: renders the demo deterministically without a window or a
// sound card, into PNG frames, a WAV of the soundtrack, a video with sound
// (through ffmpeg), single frames and a contact sheet of the ten scenes.
#include "common/screen.h"
#include "demo/capture.h"
#include "demo/music_start.h"
#include "demo/scenes.h"
#include "scene_print.h"
#include "effects/writeri.h"
#include "music/mzx.h"
#include "cli.h"
#include "music/pt.h"
#include "sheet.h"
#include "toolkit.h"
#include "video.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The help (with the hour a capture lasts at most from the engine).
static const std::string usage_text =
    "Usage: zoot-capture [OPTIONS] OUTPUT...\n"
    "\n"
    "Renders the demo offline, with no window and no sound card, from the folder\n"
    "that holds data/: a virtual clock at a fixed frame rate drives the demo's own\n"
    "timeline, palette and presentation, and its own player and mixer render the\n"
    "sound up to each frame's time, so that every frame shows the music position\n"
    "heard at its time (a sound device keeps the music 46-93 ms ahead, so the live\n"
    "demo shows each row that much early). The run ends where the demo ends itself\n"
    "(music position 2500: the first frame at or after the moment its sound reaches\n"
    "song position 25, at any frame rate) or after --duration. The same options\n"
    "always give the same bytes.\n"
    "\n"
    "A module of fewer than 26 song positions never reaches position 25, so the\n"
    "demo would never end: without --duration the capture stops at once with that\n"
    "reason and exit status 1; with --duration it says so and captures that long.\n"
    "\n"
    "Outputs (any number, at least one):\n"
    "  --frames DIR        every frame as DIR/frame-000000.png, frame-000001.png, ...\n"
    "  --wav FILE          the soundtrack as heard over the captured frames\n"
    "                      (16-bit mono, 44100 Hz)\n"
    "  --video FILE        video with sound through ffmpeg (H.264 and AAC; FILE ends\n"
    "                      in .mp4, .mkv or .mov); needs Debian's ffmpeg package\n"
    "  --sheet FILE        contact sheet PNG: one frame of each of the ten scenes\n"
    "                      (its most colourful, least empty one), labelled with the\n"
    "                      scene's name, music position and time\n"
    "  --frame WHEN:FILE   the frame shown at WHEN as a PNG; WHEN is a time in\n"
    "                      seconds (12.5) or @POS for the first frame drawn at music\n"
    "                      position POS or later (@1600); may be given many times\n"
    "  --captions DIR      one frame per caption of the scene table: for every text\n"
    "                      (and every word of a changing one) the first frame that\n"
    "                      writes it in full, a blinking one while it is on, as\n"
    "                      DIR/NN-SCENE-TEXT.png (NN the scene's number)\n"
    "  --scene-table FORMAT  print the scene table and its asset rules to stdout\n"
    "                      and exit, as markdown (md, the table of\n"
    "                      docs/content.md) or json (for checks in other languages)\n"
    "\n"
    "Options:\n"
    "  --fps N             frames per second of the virtual clock (1-1000, default 60)\n"
    "  --duration S        capture at most S seconds (0-" +
    std::to_string(MZX_MAX_SECONDS) +
    "; default: until the end)\n"
    "  --scale N           enlarge --frames, --frame and --video pictures N times,\n"
    "                      pixel by pixel (1-8, default 1)\n"
    "  --font FILE         TrueType font of the contact sheet's labels\n"
    "                      (default: DejaVu Sans)\n"
    "  -q, --quiet         no progress bar on stderr\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Frames are 320x240 RGB as the 16-bit window shows on a 24-bit screen: each\n"
    "RGB565 pixel with its low bits zero (white is 248,252,248). Frame i is drawn\n"
    "at i * 1000 / fps ms (rounded down) on the demo clock. The sound starts with\n"
    "the first frame; the WAV and the video's sound last frames / fps seconds.\n"
    "The WAV equals mod2wav's render of the module for that length, and it is the\n"
    "video's sound track, sample for sample before AAC.\n"
    "Exit status 0 on success, 1 on any error, 2 on a usage error.\n";

// Set by run_frames when it first draws the bar and cleared after its closing newline. fail reads
// it so that an error message starts on a line of its own.
static bool bar_shown; // the progress bar's line is open on stderr
// Kept at file scope so that fail can give up the encoding from any stage without being handed it.
static video_out vid;  // the video being encoded, if any

// Ends the run with status 1. std::exit does not unwind the callers' stack, so the encoder has to
// be stopped by hand here; before video_begin has run, that call finds nothing to do.
[[noreturn]] static void fail(const std::string &msg)
{
    std::fprintf(stderr, "%szoot-capture: %s\n", bar_shown ? "\n" : "", msg.c_str());
    video_abort(vid); // no temporary files and no ffmpeg left behind
    std::exit(1);
}

// For mistakes in the options. It is called only before run_frames, so there is no open progress
// bar to break off and no encoding to abort.
[[noreturn]] static void bad_usage(const std::string &msg)
{
    std::fprintf(stderr, "zoot-capture: %s (see --help)\n", msg.c_str());
    std::exit(CLI_USAGE);
}

// Puts the program's name in front of cli_refuse. The option handlers return its result as their
// own verdict on the value.
static bool refuse(const char *option, const std::string &value, const std::string &allowed)
{
    return cli_refuse("zoot-capture", option, value, allowed);
}

// The length test comes first because the sizes are unsigned: for a name shorter than the tail the
// subtraction would wrap. Case counts, so "a.MP4" does not end with ".mp4".
static bool ends_with(const std::string &s, const char *tail)
{
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A single frame asked for with --frame.
struct shot {
    // `when` is kept only for messages; the values the run compares are the parsed ones below.
    std::string when, file;
    bool by_pos = false;
    double seconds = 0; // by time
    // Stays -1 until open_inputs works it out from `seconds` and the frame rate. A shot by
    // position keeps -1 and is matched on `pos` instead.
    int64_t frame = -1; // by time: the frame shown then
    int32_t pos = 0;    // by position
    // Set by run_frames once the PNG is written, which keeps a shot by position from firing again
    // on every later frame. finish reports the shots still unset.
    bool done = false;
};

// A caption frame of --captions: text `text` of scene `scene` showing `word`.
struct caption {
    // Both are indexes from 0 into the scene table; only the file name counts scenes from 1.
    int scene, text;
    // Points at the scene table's own text rather than a copy, and is compared by content with
    // what a frame has written.
    const char *word;
    std::string file;
    bool done = false;
};

// What the command line asks for.
struct request {
    int fps = 60, scale = 1;
    // Negative means that --duration was not given. 0 is a valid request and captures no frame at
    // all.
    double duration = -1;
    bool quiet = false;
    // The default font comes from the build and may be empty; open_inputs objects to that only
    // when a sheet is wanted.
    std::string frames_dir, wav, video, sheet, captions_dir, font = ZOOT_LABEL_FONT;
    std::vector<shot> shots;
};

// Reads a --frame value into `shots`; false after refusing it.
static bool take_shot(const std::string &v, std::vector<shot> &shots)
{
    // Only the first colon separates, so the file name may hold more of them: "12.5:a:b.png" gives
    // time 12.5 and file "a:b.png". An empty file name is refused.
    size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 == v.size())
        return refuse("--frame", v, "WHEN:FILE, e.g. 12.5:shot.png or @1600:shot.png");
    shot s;
    s.when = v.substr(0, colon);
    s.file = v.substr(colon + 1);
    cli_when when;
    if (!cli_when_parse(s.when, when))
        return refuse("--frame", v, "WHEN:FILE, WHEN " + cli_when_allowed());
    // A parsed position of 0 or more marks the @POS form; a negative one means that the value was
    // a time.
    s.by_pos = when.pos >= 0;
    s.pos = s.by_pos ? when.pos : 0;
    s.seconds = when.seconds;
    // The unit is added only after parsing, so that messages read "--frame 12.5 s" for a time and
    // "--frame @1600" for a position.
    if (!s.by_pos)
        s.when += " s";
    shots.push_back(s);
    return true;
}

// Options: the request, or an exit (status 0 after --help, --version and
// --scene-table).
static request parse_options(int argc, char **argv)
{
    // The handlers below keep references and pointers to this object and fill it while cli_parse
    // runs, so it has to be declared before them.
    request r;
    // Makes a handler that stores the value as it is and accepts anything. The pointer is captured
    // by copy because the parameter `to` is gone by the time the handler runs.
    auto text = [](std::string *to) { return [=](const std::string &v) { return *to = v, true; }; };
    std::vector<cli_option> options = {
        {"quiet", 'q', false, [&](const std::string &) { return r.quiet = true; }},
        {"fps", 0, true, cli_int_option("zoot-capture", "--fps", 1, 1000, &r.fps)},
        {"duration", 0, true, cli_number_option("zoot-capture", "--duration", 0, MZX_MAX_SECONDS, &r.duration)},
        {"scale", 0, true, cli_int_option("zoot-capture", "--scale", 1, 8, &r.scale)},
        {"frames", 0, true, text(&r.frames_dir)},
        {"wav", 0, true, text(&r.wav)},
        {"video", 0, true,
         [&](const std::string &v) {
             // The name is stored first and judged afterwards; refuse runs only when none of the
             // three endings matched.
             r.video = v;
             return ends_with(v, ".mp4") || ends_with(v, ".mkv") || ends_with(v, ".mov") ||
                    refuse("--video", v, "a file name ending in .mp4, .mkv or .mov");
         }},
        {"sheet", 0, true, text(&r.sheet)},
        {"font", 0, true, text(&r.font)},
        {"frame", 0, true, [&](const std::string &v) { return take_shot(v, r.shots); }},
        {"captions", 0, true, text(&r.captions_dir)},
        {"scene-table", 0, true,
         [&](const std::string &v) -> bool {
             if (v != "md" && v != "json")
                 return refuse("--scene-table", v, "md or json");
             // Prints and exits from inside the handler, so the check further down for at least
             // one output does not apply to this option.
             std::fputs((v == "md" ? scene_table_markdown() : scene_table_json()).c_str(), stdout);
             // stdout is buffered, so an error such as a full disk may show only at the flush.
             // Testing both the flush and the stream's error flag turns it into exit status 1.
             std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
         }},
    };
    std::vector<std::string> stray;
    // A status of 0 or more asks for an exit with that status; a negative one lets the run go on.
    if (int status = cli_parse("zoot-capture", usage_text.c_str(), argc, argv, options, stray); status >= 0)
        std::exit(status);
    // Every output is named through an option, so a bare argument is a mistake; only the first one
    // is reported.
    if (!stray.empty())
        bad_usage("unknown argument " + stray[0]);
    // Options such as --fps, --scale or --font do not count here, because by themselves they
    // produce nothing.
    if (r.frames_dir.empty() && r.wav.empty() && r.video.empty() && r.sheet.empty() && r.shots.empty() &&
        r.captions_dir.empty())
        bad_usage("nothing to write: give --frames, --wav, --video, --sheet, --frame or --captions");
    return r;
}

// Makes `dir` unless it is there; fails unless it is a folder.
static void make_folder(const std::string &dir)
{
    struct stat st;
    // mkdir makes only the last part of the path, so a missing parent folder is an error. The
    // umask narrows the mode.
    if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0777) != 0)
        fail(dir + ": cannot make the folder: " + std::strerror(errno));
    // Looked at again because the first stat also succeeds for an ordinary file, which would
    // otherwise be noticed only when the first picture is written into it.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail(dir + ": not a folder");
}

// The caption frames to take: every word of every text, blanks left out.
static std::vector<caption> list_captions(const std::string &dir)
{
    std::vector<caption> out;
    for (int s = 0; s < SCENE_COUNT; s++)
        for (int k = 0; k < SCENE_MAX_TEXTS; k++) {
            const scene_text &t = scenes[s].texts[k];
            // Each word of a changing text gets its own entry, and a text without words adds none.
            for (int w = 0; w < scene_text_words(t); w++) {
                std::string word = t.words[w];
                if (word.find_first_not_of(' ') == std::string::npos)
                    continue;
                char file[160];
                // The prefix counts scenes from 1 and pads to two digits, so that a listing sorts
                // in scene order: index 2 gives "/03-".
                std::snprintf(file, sizeof file, "/%02d-%s-", s + 1, scene_option_name(scenes[s]).c_str());
                std::string name = file;
                // Whatever is not a letter or digit becomes an underscore, so a word with spaces
                // or slashes still makes a single file name: "A/B C" turns into "A_B_C". The cast
                // is needed because isalnum does not accept negative char values.
                for (char c : word)
                    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                out.push_back({s, k, t.words[w], dir + name + ".png"});
            }
        }
    return out;
}

// Inputs: the checks that need no rendering come first, so that a bad option
// costs nothing; then the demo's assets and module. Returns the frames the
// run may take at most.
static int64_t open_inputs(request &r)
{
    // Without --duration the engine's time limit bounds the run, which matters when the demo does
    // not end by itself.
    int64_t max_frames = int64_t{MZX_MAX_SECONDS} * r.fps;
    // Rounds up, so that a started frame counts: 0.51 s at 60 fps is 30.6, hence 31 frames. The
    // small subtraction absorbs floating-point noise: 0.07 * 100 comes out just above 7 and would
    // otherwise give 8.
    if (r.duration >= 0)
        max_frames = static_cast<int64_t>(std::ceil(r.duration * r.fps - 1e-9));
    for (auto &s : r.shots)
        if (!s.by_pos) {
            // Rounds down to the frame on screen at that time: 12.5 s at 60 fps is frame 750. The
            // small addition does the opposite job to the one above, since 0.29 * 100 comes out
            // just below 29.
            s.frame = static_cast<int64_t>(std::floor(s.seconds * r.fps + 1e-9));
            // Frames run from 0 to max_frames - 1, so with --duration 10 at 60 fps the last is 599
            // and a shot at 10 s, frame 600, is refused. Shots by position cannot be judged before
            // rendering; finish reports those.
            if (s.frame >= max_frames)
                bad_usage("--frame " + s.when + ": after the end of the capture (--duration)");
        }
    if (!r.frames_dir.empty())
        make_folder(r.frames_dir);
    if (!r.captions_dir.empty())
        make_folder(r.captions_dir);
    // video_begin searches again for itself; this early look only spares loading the assets when
    // the program is absent.
    if (!r.video.empty() && find_ffmpeg().empty())
        fail("--video needs ffmpeg, which is not installed (on Debian: apt-get install ffmpeg)");
    // write_sheet opens the font only after the whole render, so a bad font has to be found here
    // to fail early.
    if (!r.sheet.empty()) {
        if (r.font.empty())
            bad_usage("--sheet needs --font: no default label font was found at build time (fonts-dejavu-core)");
        std::string err = check_font(r.font);
        if (!err.empty())
            fail("--font: " + err);
    }

    if (!capture_open(r.fps))
        fail(capture_errorfile ? std::string(capture_errorfile) + ": " + capture_errorstr : capture_errorstr);
    // Unlike a failed capture_open, this is only reported and the run goes on.
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
    // Has to follow capture_open, which loads the module whose length is tested. A null result
    // means that the end can be reached.
    if (const char *unreached = music_end_unreached(pt_songlen)) {
        if (r.duration < 0)
            fail(std::string(SCENE_MUSIC_FILE) + ": " + unreached + " (give --duration to capture it anyway)");
        std::fprintf(stderr, "zoot-capture: warning: %s: %s\n", SCENE_MUSIC_FILE, unreached);
    }
    return max_frames;
}

// Conversion: draws the frames and writes the per-frame outputs (frames,
// single frames, captions, the video's pictures, the sheet's tiles) as they
// come. Returns whether the demo ended itself.
static bool run_frames(request &r, int64_t max_frames, std::vector<caption> &captions, sheet_tile tiles[SCENE_COUNT])
{
    // Size of every picture written through `write` or sent to the video; the sheet's tiles keep
    // the unscaled size.
    const int W = SCREEN_W * r.scale, H = SCREEN_H * r.scale;
    // `rgb` holds the frame at its own size, and `big` is filled only when the scale is above 1.
    // Both are reused from frame to frame.
    std::vector<uint8_t> rgb(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3), big;
    // The current frame at the output scale (the frame itself at scale 1).
    auto scaled = [&]() -> const std::vector<uint8_t> & {
        if (r.scale == 1)
            return rgb;
        enlarge(rgb.data(), SCREEN_W, SCREEN_H, r.scale, big);
        return big;
    };
    // The encoder has to be running before the loop, because each frame goes straight into its
    // pipe.
    if (!r.video.empty()) {
        std::string err = video_begin(vid, W, H, r.fps);
        if (!err.empty())
            fail(r.video + ": " + err);
    }
    // Expects pixels of exactly W x H, so callers pass what `scaled` returned.
    auto write = [&](const std::string &file, const std::vector<uint8_t> &pixels) {
        std::string err = write_png(file, pixels.data(), W, H);
        if (!err.empty())
            fail(file + ": " + err);
    };

    // Without --frames, --wav or --video the run may stop once every single
    // frame, caption and tile has been taken.
    bool whole_run = !r.frames_dir.empty() || !r.wav.empty() || !r.video.empty();
    bool ended = false;
    char name[32], extra[32];
    while (capture_frames < max_frames) {
        // Taken before capture_frame advances the counter, so the first frame has index 0 in file
        // names and in --frame times.
        int64_t index = capture_frames;
        int32_t ms = capture_ms(index);
        // The frame that ends the demo is a full frame: it passes through all the outputs below
        // before the loop stops.
        ended = capture_frame();
        int32_t pos = capture_pos;
        // A time matches one exact frame. A position matches the first frame at or past it,
        // because the music may step over the exact value between two frames: @1600 is taken at
        // 1603 if the frame before showed 1598.
        auto due = [&](const shot &s) { return !s.done && (s.by_pos ? pos >= s.pos : s.frame == index); };
        // Looks through the texts that the frame just drawn has put on screen, so it must run
        // after capture_frame. Comparing the whole string keeps a half-typed word from counting.
        auto caption_due = [&](const caption &c) {
            if (c.done)
                return false;
            for (int k = 0; k < timeline_shown_count; k++)
                if (timeline_shown[k].scene == c.scene && timeline_shown[k].text == c.text &&
                    std::strcmp(timeline_shown[k].written, c.word) == 0)
                    return true;
            return false;
        };
        // Found before anything is converted, so that a frame nobody wants costs neither an RGB
        // conversion nor an enlargement.
        bool out = !r.frames_dir.empty() || !r.video.empty(); // the frame goes out at the output scale
        for (auto &s : r.shots)
            out = out || due(s);
        for (auto &c : captions)
            out = out || caption_due(c);
        // A negative scene, as when no sheet is asked for, skips both the loop below and the tile.
        int scene = r.sheet.empty() ? -1 : timeline_scene(pos);
        // The scenes play in order: once one runs, the ones before it are over.
        for (int s = 0; s < scene; s++)
            tiles[s].done = true;
        bool tile = scene >= 0 && !tiles[scene].done;
        if (out || tile)
            capture_rgb(rgb.data());
        // Skips the rows above the picture, at 3 bytes a pixel, and hands over the unscaled frame,
        // since tiles have a fixed size whatever --scale says.
        if (tile)
            sheet_offer(tiles[scene], rgb.data() + SCREEN_TOP * SCREEN_W * 3, pos, ms);
        // If `out` is false, none of the writes below happens, so the possibly stale `rgb` bound
        // here goes unread.
        const auto &pixels = out ? scaled() : rgb; // enlarged once for all the outputs
        for (auto &s : r.shots)
            if (due(s)) {
                write(s.file, pixels);
                s.done = true;
            }
        // One frame can serve several captions when their texts are on screen together; each gets
        // its own file.
        for (auto &c : captions)
            if (caption_due(c)) {
                write(c.file, pixels);
                c.done = true;
            }
        if (!r.frames_dir.empty()) {
            // Padding to six digits keeps the files in order by name; a larger index simply takes
            // more digits.
            std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(index));
            write(r.frames_dir + name, pixels);
        }
        if (!r.video.empty()) {
            // Raw video carries no timestamps, so the encoder times pictures by counting them:
            // every frame has to be sent, once and in order.
            std::string err = video_frame(vid, pixels.data(), pixels.size());
            if (!err.empty())
                fail(r.video + ": " + err);
        }
        // Redrawn every 30 frames, and once more at the end so that the bar can finish.
        if (!r.quiet && (capture_frames % 30 == 0 || ended)) {
            bar_shown = true;
            std::snprintf(extra, sizeof extra, "pos %d", static_cast<int>(pos));
            // With --duration the number of frames is known and measures the progress. Otherwise
            // the music position does, and the ending frame is shown as 1 of 1 so that the bar
            // fills whatever the last position was.
            if (r.duration >= 0)
                progress_bar(static_cast<double>(capture_frames), static_cast<double>(max_frames), ms / 1000.0, extra);
            else
                progress_bar(ended ? 1 : pos, ended ? 1 : SCENE_END, ms / 1000.0, extra);
        }
        if (ended)
            break;
        // Lets a request for early single frames finish without rendering the rest of the demo.
        if (!whole_run) {
            bool all = true;
            for (auto &s : r.shots)
                all = all && s.done;
            for (auto &c : captions)
                all = all && c.done;
            // A tile is done only once a later scene has begun, so asking for a sheet keeps the
            // run going even after all shots and captions are taken.
            if (!r.sheet.empty())
                for (int s = 0; s < SCENE_COUNT; s++)
                    all = all && tiles[s].done;
            if (all)
                break;
        }
    }
    // Closes the bar's line before anything else is printed. Clearing the flag afterwards keeps
    // fail from adding a second newline.
    if (bar_shown)
        std::fputc('\n', stderr);
    bar_shown = false;
    // Stopping early after the last single frame, or at --duration, is what was asked for and is
    // not reported as a cut.
    if (!ended && r.duration < 0 && whole_run)
        std::fprintf(stderr, "zoot-capture: the demo did not end within %d s; cut there\n",
                     static_cast<int>(MZX_MAX_SECONDS));
    return ended;
}

// Output: the sound, the video, the sheet, and what was asked for but not
// reached. Returns the exit status.
static int finish(const request &r, const std::vector<caption> &captions, const sheet_tile tiles[SCENE_COUNT])
{
    // Comes first because the WAV and the video use the same samples and the same count, which
    // keeps the two sound tracks identical.
    int64_t samples = capture_sound();
    if (!r.wav.empty()) {
        std::string err = write_wav(r.wav, capture_audio.data(), samples, MZX_OUTRATE);
        if (!err.empty())
            fail(r.wav + ": " + err);
    }
    if (!r.video.empty()) {
        // video_end has emptied `vid` even when it returns an error, so the abort inside fail then
        // finds nothing left to do.
        std::string err = video_end(vid, capture_audio.data(), samples, r.video);
        if (!err.empty())
            fail(r.video + ": " + err);
    }
    if (!r.sheet.empty()) {
        // The message is printed without a prefix because write_sheet names the file concerned
        // itself.
        std::string err = write_sheet(r.sheet, tiles, r.font);
        if (!err.empty())
            fail(err);
    }
    // Shots and captions that were not reached give status 1, but the outputs written so far stay
    // in place.
    int status = 0;
    // Cut by --duration or ended by the demo: the last frame drawn.
    const double end_s = capture_ms(capture_frames > 0 ? capture_frames - 1 : 0) / 1000.0;
    for (auto &s : r.shots)
        if (!s.done) {
            std::fprintf(stderr, "zoot-capture: --frame %s: the capture ended at %.2f s, music position %d\n",
                         s.when.c_str(), end_s, static_cast<int>(capture_pos));
            status = 1;
        }
    for (auto &c : captions)
        if (!c.done) {
            std::fprintf(stderr,
                         "zoot-capture: --captions: \"%s\" (%s) was not written in full before the capture ended at "
                         "%.2f s, music position %d\n",
                         c.word, scenes[c.scene].name, end_s, static_cast<int>(capture_pos));
            status = 1;
        }
    return status;
}

int main(int argc, char **argv)
{
    // By default the signal would end this process in the middle of a write and leave the
    // temporary folder behind; ignored, it becomes an error that video_frame can return.
    std::signal(SIGPIPE, SIG_IGN); // a stopped ffmpeg shows as a failed write
    request r = parse_options(argc, argv);
    std::vector<caption> captions;
    // Needs only the built-in scene table, so it can run before the assets are loaded.
    if (!r.captions_dir.empty())
        captions = list_captions(r.captions_dir);
    int64_t max_frames = open_inputs(r);
    // Filled by run_frames and read by finish; a tile left untouched becomes a "not reached" cell.
    sheet_tile tiles[SCENE_COUNT];
    run_frames(r, max_frames, captions, tiles);
    return finish(r, captions, tiles);
}
