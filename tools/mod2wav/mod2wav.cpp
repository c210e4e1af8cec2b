// mod2wav: renders a MOD module into a 16-bit mono 44100 Hz WAV file through
// the demo's loader, player, audio callback and mixer, exactly as the demo
// plays it (2048-sample buffers, 47 ticks per second).
#include "demo/music_start.h"
#include "music/mzx.h"
#include "music/pt.h"
#include "toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

static constexpr int BUFFER = 2048;
// Without --seconds, a song that never comes back is cut here.
static constexpr int64_t MAX_SECONDS = 3600;

static void usage(FILE *to)
{
    std::fprintf(to,
                 "usage: mod2wav FILE OUT.wav [--seconds N]\n"
                 "\n"
                 "Renders the MOD module FILE into OUT.wav (16-bit mono, 44100 Hz) through the\n"
                 "demo's own loader, pattern player and mixer, sample for sample as the demo\n"
                 "plays it: 2048-sample buffers, 47 player ticks per second.\n"
                 "\n"
                 "Without --seconds the song is rendered once: until it comes back to a row it\n"
                 "has played before in the same state (normally the restart position at the end\n"
                 "of the order list). With --seconds N exactly N seconds are rendered, the song\n"
                 "looping as often as it takes.\n"
                 "\n"
                 "A progress bar goes to stderr. Exit status 0 on success, 1 on any error.\n");
}

[[noreturn]] static void fail(const std::string &msg)
{
    std::fprintf(stderr, "mod2wav: %s\n", msg.c_str());
    std::exit(1);
}

// Song-end detection: at the first tick of every row the song position, the
// row and the channels' pattern-loop and pattern-delay counters are recorded;
// when a row starts with the same values again, the song has come back. The
// counters tell the passes of a pattern loop apart. The speed and the loop
// start rows are left out on purpose: a song that slows down at its end, or
// leaves a loop start behind, still counts as back at its restart position.
static std::set<std::string> seen_rows;
static int64_t ticks_started;
static int64_t loop_tick = -1;

static void on_tick()
{
    int64_t tick = ticks_started++;
    if (loop_tick >= 0 || pt_vbcount != 0)
        return;
    std::string key;
    auto put = [&key](const void *p, size_t n) { key.append(static_cast<const char *>(p), n); };
    put(&pt_songpos, sizeof pt_songpos);
    put(&pt_rowcount, sizeof pt_rowcount);
    put(pt_pattloop, sizeof pt_pattloop);
    put(pt_pattdelay, sizeof pt_pattdelay);
    if (!seen_rows.insert(key).second)
        loop_tick = tick;
}

static double seconds_of(size_t samples)
{
    return static_cast<double>(samples) / MZX_OUTRATE;
}

int main(int argc, char **argv)
{
    const char *in = nullptr, *out = nullptr;
    double seconds = -1;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--seconds") {
            if (i + 1 >= argc)
                fail("--seconds needs a number");
            char *end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(seconds >= 0) || seconds > MAX_SECONDS)
                fail(std::string("--seconds: not a number of seconds from 0 to 3600: ") + argv[i]);
        } else if (!a.empty() && a[0] == '-') {
            usage(stderr);
            fail("unknown option " + a);
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            usage(stderr);
            fail("too many arguments");
        }
    }
    if (!in || !out) {
        usage(stderr);
        return 1;
    }

    std::string why;
    if (!music_open_offline(in, why))
        fail(std::string(in) + ": " + why);
    mzx_tickhook = on_tick;

    int64_t span = MZX_OUTRATE / MUSIC_TICKRATE;
    int64_t limit = seconds >= 0 ? static_cast<int64_t>(seconds * MZX_OUTRATE) : MAX_SECONDS * MZX_OUTRATE;
    std::vector<int16_t> pcm;
    int16_t buf[BUFFER];
    int buffers = 0;
    while (static_cast<int64_t>(pcm.size()) < limit) {
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf), BUFFER * 2);
        pcm.insert(pcm.end(), buf, buf + BUFFER);
        if (seconds < 0 && loop_tick >= 0) {
            // The song is back: end where the repeating row begins.
            pcm.resize(static_cast<size_t>(loop_tick * span));
            break;
        }
        if (++buffers % 64 == 0) {
            if (seconds >= 0)
                progress_bar(static_cast<double>(pcm.size()), static_cast<double>(limit), seconds_of(pcm.size()));
            else
                progress_bar(pt_songpos < 0 ? 0 : pt_songpos, pt_songlen, seconds_of(pcm.size()));
        }
    }
    if (static_cast<int64_t>(pcm.size()) > limit)
        pcm.resize(static_cast<size_t>(limit));
    if (seconds < 0 && loop_tick < 0)
        std::fprintf(stderr, "\nmod2wav: the song did not come back within %d s; cut there\n",
                     static_cast<int>(MAX_SECONDS));
    progress_bar(1, 1, seconds_of(pcm.size()));
    std::fputc('\n', stderr);

    std::string err = write_wav(out, pcm.data(), static_cast<int64_t>(pcm.size()), MZX_OUTRATE);
    if (!err.empty())
        fail(std::string(out) + ": " + err);
    return 0;
}
