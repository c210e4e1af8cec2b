// mod2wav: renders a MOD module into a 16-bit mono 44100 Hz WAV file through
// the demo's loader, player, audio callback and mixer, exactly as the demo
// plays it (2048-sample buffers, 47 ticks per second).
#include "demo/music_start.h"
#include "music/mzx.h"
#include "music/pt.h"
#include "cli.h"
#include "toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

static constexpr int BUFFER = MZX_BUFFER;
// Callback buffers rendered per write to the file.
static constexpr int BATCH = 16;

// The help (with the hour a render lasts at most from the engine).
static const std::string usage_text =
    "Usage: mod2wav FILE OUT.wav [--seconds N]\n"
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
    "The tick rate stays at 47 a second whatever the module asks: ProTracker plays\n"
    "50 (tempo 125), so most modules take 6.4 % longer here than in a tracker, and\n"
    "tempo commands (F20-FFF) change nothing. A module that uses them gets one note\n"
    "on stderr with the tempo it asks for.\n"
    "\n"
    "The demo ends at song position 25: a module of fewer than 26 positions gets a\n"
    "warning on stderr, since it would never end the demo.\n"
    "\n"
    "  --seconds N   render exactly N seconds (0 to " +
    std::to_string(MZX_MAX_SECONDS) +
    "), looping the song\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "A progress bar goes to stderr. Exit status 0 on success, 1 on any error, 2 on\n"
    "a usage error.\n";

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
//
// Nearly every row's counters are all zero, so a row's key is its position
// and row alone, and only rows with a running loop or delay keep the counters
// (of the module's channels) as well.
struct RowKey {
    int32_t pos = 0, row = 0;
    std::vector<int32_t> counters; // empty while every counter is 0
    bool operator<(const RowKey &o) const
    {
        if (pos != o.pos)
            return pos < o.pos;
        if (row != o.row)
            return row < o.row;
        return counters < o.counters;
    }
};
static std::set<RowKey> seen_rows;
static int64_t ticks_started;
static int64_t loop_tick = -1;

// Tempo commands (F20-FFF) on the rows played: the tick rate stays at 47 a
// second whatever they ask, which users should hear about once.
static int32_t first_tempo = -1;
static int32_t first_tempo_pos, first_tempo_row;
static int64_t first_tempo_tick;
static std::set<int32_t> tempos;

static void note_tempo_commands(int64_t tick)
{
    const uint8_t *cell = pt_lineptr;
    if (!cell)
        return;
    for (uint32_t c = 0; c < pt_channels; c++, cell += 4) {
        if (cell[2] != 0xF || cell[3] < 32)
            continue;
        if (first_tempo < 0) {
            first_tempo = cell[3];
            first_tempo_pos = pt_songpos;
            first_tempo_row = pt_rowcount;
            first_tempo_tick = tick;
        }
        tempos.insert(cell[3]);
    }
}

static void on_tick()
{
    int64_t tick = ticks_started++;
    if (loop_tick >= 0 || pt_vbcount != 0)
        return;
    note_tempo_commands(tick);
    RowKey key;
    key.pos = pt_songpos;
    key.row = pt_rowcount;
    uint32_t n = pt_channels < 32 ? pt_channels : 32;
    for (uint32_t c = 0; c < n; c++) {
        if (pt_pattloop[c] != 0 || pt_pattdelay[c] != 0) {
            key.counters.assign(pt_pattloop, pt_pattloop + n);
            key.counters.insert(key.counters.end(), pt_pattdelay, pt_pattdelay + n);
            break;
        }
    }
    if (!seen_rows.insert(std::move(key)).second)
        loop_tick = tick;
}

static void warn_tempo()
{
    if (first_tempo < 0)
        return;
    std::string also;
    for (int32_t t : tempos)
        if (t != first_tempo)
            also += (also.empty() ? "; also " : ", ") + std::to_string(t);
    double at = static_cast<double>(first_tempo_tick * mzx_ticklength(MUSIC_TICKRATE)) / MZX_OUTRATE;
    // A tracker plays tempo T at T * 2 / 5 ticks a second.
    std::fprintf(stderr,
                 "mod2wav: note: the module sets tempo %d (command F%02X, first at position %d row %d, %.1f s%s); "
                 "the player keeps 47 ticks a second whatever the tempo (as at tempo 117.5), so at tempo %d "
                 "this plays %.0f %% as long as in a tracker\n",
                 first_tempo, first_tempo, first_tempo_pos, first_tempo_row, at, also.c_str(), first_tempo,
                 100.0 * first_tempo * 2 / 5 / MUSIC_TICKRATE);
}

static double seconds_of(int64_t samples)
{
    return static_cast<double>(samples) / MZX_OUTRATE;
}

// Options: the seconds to render (-1: the song once) and the files, or the
// status to exit with (after --help, --version or a refusal).
static int read_options(int argc, char **argv, double &seconds, std::vector<std::string> &files)
{
    std::vector<cli_option> options = {
        {"seconds", 0, true, cli_number_option("mod2wav", "--seconds", 0, MZX_MAX_SECONDS, &seconds)},
    };
    if (int status = cli_parse("mod2wav", usage_text.c_str(), argc, argv, options, files); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fputs(usage_text.c_str(), stderr);
        if (files.size() > 2)
            std::fputs("mod2wav: too many arguments\n", stderr);
        return CLI_USAGE;
    }
    return -1;
}

// Render: the module into `out` buffer by buffer, `limit` samples at most
// (without --seconds, up to where the song comes back). The WAV is written
// as it is rendered: the song's end is found at the start of the repeating
// row's tick, which lies inside the buffer that started it, so nothing needs
// to be held back. Returns the samples written.
static int64_t render(const char *out, double seconds)
{
    wav_file wav;
    if (std::string err = wav_open(wav, out, MZX_OUTRATE); !err.empty())
        fail(std::string(out) + ": " + err);
    int64_t span = mzx_ticklength(MUSIC_TICKRATE);
    int64_t limit = seconds >= 0 ? static_cast<int64_t>(seconds * MZX_OUTRATE) : int64_t{MZX_MAX_SECONDS} * MZX_OUTRATE;
    int64_t written = 0;
    std::vector<int16_t> buf(static_cast<size_t>(BUFFER) * BATCH);
    int buffers = 0;
    bool ended = false;
    while (written < limit && !ended) {
        // A batch of callback buffers per write keeps the calls few.
        int64_t filled = 0;
        for (int b = 0; b < BATCH && written + filled < limit; b++) {
            mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data() + filled), BUFFER * 2);
            filled += BUFFER;
            if (seconds < 0 && loop_tick >= 0) {
                // The song is back: end where the repeating row begins.
                filled = loop_tick * span - written;
                ended = true;
                break;
            }
            if (++buffers % 64 == 0) {
                double done = static_cast<double>(written + filled);
                if (seconds >= 0)
                    progress_bar(done, static_cast<double>(limit), done / MZX_OUTRATE);
                else
                    progress_bar(pt_songpos < 0 ? 0 : pt_songpos, pt_songlen, done / MZX_OUTRATE);
            }
        }
        if (written + filled > limit)
            filled = limit - written;
        if (std::string err = wav_append(wav, buf.data(), filled); !err.empty()) {
            wav_close(wav);
            fail(std::string(out) + ": " + err);
        }
        written += filled;
    }
    if (std::string err = wav_close(wav); !err.empty())
        fail(std::string(out) + ": " + err);
    return written;
}

int main(int argc, char **argv)
{
    double seconds = -1;
    std::vector<std::string> files;
    if (int status = read_options(argc, argv, seconds, files); status >= 0)
        return status;
    const char *in = files[0].c_str(), *out = files[1].c_str();

    if (!music_open_offline(in))
        fail(std::string(in) + ": " + music_errorstr);
    // Rendered all the same; the note is for whoever means it for the demo.
    if (const char *unreached = music_end_unreached(pt_songlen))
        std::fprintf(stderr, "mod2wav: warning: %s: %s\n", in, unreached);
    mzx_tickhook = on_tick;

    int64_t written = render(out, seconds);
    if (seconds < 0 && loop_tick < 0)
        std::fprintf(stderr, "\nmod2wav: the song did not come back within %d s; cut there\n",
                     static_cast<int>(MZX_MAX_SECONDS));
    progress_bar(1, 1, seconds_of(written));
    std::fputc('\n', stderr);
    warn_tempo();
    return 0;
}
