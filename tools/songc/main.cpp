// songc: builds a MOD module from a text score with synthesised instruments.
#include "cli.h"
#include "song.h"

#include "demo/music_start.h"
#include "music/mzx.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

static const char *kHelp = R"(Usage: songc SCORE OUT.mod [--quiet] [--timeline]

Builds a MOD module (31 samples, "M.K." for 4 channels, "8CHN" for 8, ...)
from a text score. The instruments are synthesised from their parameters; the
same score always gives the same bytes. Prints a one-line summary unless
--quiet. --timeline also prints when each position starts, in seconds, as the
demo's own player plays the module at its 47 ticks a second, up to the end of
the first pass (where the song comes back to a position it has played).
Commands that the player ignores, or that the demo's mono mix cannot let be
heard (tempo F20-FFF, panning 8xx and E8x, E0x, EFx), get one warning each,
and the module is built all the same. Exit status 0 on success, 1 with a
"file:line: reason" message on a fault in the score, 2 on a usage error.

  --quiet       no summary line
  --timeline    print the start of each position in seconds
  -h, --help    show this help and exit
  --version     show the version and exit

Score statements (one per line; a word starting with # begins a comment; a
line ending in \ continues on the next):

  title TEXT              song title, up to 20 characters
  channels N              even, 2..32 (default 8); before the first pattern
  restart N               restart position (default 0)
  sample NAME key=value.. next sample number (1..31), synthesised:
      common: kind= vol=0..64 (default volume) amp=0..1 (peak) seed=N
              rate=NOTE (the note it is made to be played at)
              fade=S (fade-in at the start, default 0.002 s, so that no
              sound starts with a jump)
      like=OTHER vol=V: a copy of sample OTHER with another default volume
      wav=FILE [vol=V] [finetune=-8..7] [loop=START-END]: a recorded sample
          from a mono PCM WAV file (8, 16 or 24 bits; its rate is not
          used: the note played sets the pitch), rounded to 8 bits; FILE is
          relative to the score's folder; the loop is in sample frames of
          the file, START and END even, END exclusive (default: no loop)
      kind=kick   len f0 f1 sweep decay hold click drive
      kind=snare  len tone tdecay noise ndecay hp lp drive
      kind=hat    len decay hp metal pitch attack
      kind=clap   len freq q decay gap
      kind=sweep  len f0 f1 q attack decay      (band-passed noise sweep)
      kind=tone   wave=saw|square|pulse|tri|sine width cycle cycles voices
                  detune bright abright order attack punch even sub chord
                  oneshot len decay
          Additive, looped over cycle x cycles bytes: every partial makes a
          whole number of cycles in the loop, so the loop is seamless.
          cycle = bytes per cycle of the root at note C-2; voices/detune =
          unison voices detuned by whole cycles per loop; bright = low-pass
          corner in harmonics; attack/punch/abright = a brighter, louder
          start before the loop; chord=4:5:6 = just-tuned chord members;
          oneshot=1 = no loop, decaying over decay seconds.
  phrase NAME [inst=S] [note=NOTE] [vol=V] [ghost=V] [dur=N] [len=N]
    TOKENS...
  end
      Rows of one channel, at most 64. Tokens:
        C-2 F#3 ...   note (C-1..B-3) with the current sample
        x             the default note (note=)
        .             empty row(s);  ~ effect only;  = silence (C00)
        suffixes      :N rows (sticky)  +XYY effect on the first row
                      *XYY effect on every row  vNN volume (Cxx)
        @NAME         switch sample
        |x.o.X.r.=|   one row per character: x note, o soft (ghost=),
                      X loud, r/R retriggered (E93/E92), = silence, . empty
        [ ... ]N      repeat N times (brackets stand alone)
  pattern NAME [from OTHER]
    C: ITEM ...           replace channel C (0-based) with the items in turn
    C@R: ITEM ...         lay the items over channel C from row R on
  end
      ITEM = PHRASE[/MOD]...[*COUNT] or _N (N empty rows); modifiers apply
      in turn: /tN transpose, /dN delay (rotating), /vN volume scale of 64,
      /sNAME other sample, /rA-B rows A to B-1 only; *COUNT repeats.
  order PATTERN ...       positions, in order (may repeat; lines add up)
)";

// Plays the module just built through the demo's own player and prints when
// each position starts, in seconds of the demo's ticks; false when it cannot.
static bool print_timeline(const song &s, const std::vector<uint8_t> &module)
{
    // Times are counted in whole ticks of this many output samples and turned into seconds only
    // for printing, so they follow the length the mixer gives a tick and no error adds up from
    // line to line.
    const int64_t span = mzx_ticklength(MUSIC_TICKRATE); // output samples a tick
    const int64_t limit_s = MZX_MAX_SECONDS;
    auto seconds = [span](int64_t tick) { return static_cast<double>(tick * span) / MZX_OUTRATE; };
    song_times t;
    try {
        // The time limit becomes a number of ticks, rounded down. song_play takes the module by
        // value, so the player works on a copy and the bytes here stay as they were written.
        t = song_play(module, limit_s * MZX_OUTRATE / span);
    } catch (const song_error &e) {
        std::fprintf(stderr, "songc: %s\n", e.what());
        return false;
    }
    // A position appears once, at its first start, in the order played; after a jump the numbers
    // need not rise.
    for (const song_start &st : t.starts) {
        // A jump and a loop on one row can leave the player past the order's end.
        bool named = st.position >= 0 && static_cast<size_t>(st.position) < s.order.size();
        // The order holds pattern numbers and pattern_names is indexed by them: with the order A B
        // A the numbers are 0 1 0, so position 2 prints A again.
        std::printf("position %d %s %.3f\n", st.position,
                    named ? s.pattern_names[s.order[st.position]].c_str() : "(past the order)", seconds(st.tick));
    }
    // The end stays negative when the tick limit came first. That is only a warning: the starts
    // already printed are valid, and the result is still true.
    if (t.end >= 0)
        std::printf("end %.3f\n", seconds(t.end));
    else
        std::fprintf(stderr, "songc: warning: the song does not come back to a position within %d s: no end\n",
                     static_cast<int>(limit_s));
    return true;
}

int main(int argc, char **argv)
{
    bool quiet = false, timeline = false;
    // The handlers set the flags by reference while cli_parse runs, and the assignment also yields
    // the true they return.
    std::vector<cli_option> options = {
        {"quiet", 0, false, [&](const std::string &) { return quiet = true; }},
        {"timeline", 0, false, [&](const std::string &) { return timeline = true; }},
    };
    std::vector<std::string> files;
    if (int status = cli_parse("songc", kHelp, argc, argv, options, files); status >= 0)
        return status;
    if (files.size() != 2) {
        std::fprintf(stderr, files.size() > 2 ? "songc: too many arguments (see --help)\n"
                                              : "Usage: songc SCORE OUT.mod [--quiet] [--timeline] (see --help)\n");
        return CLI_USAGE;
    }
    const char *in = files[0].c_str(), *out = files[1].c_str();
    // Opened as binary so that the bytes reach the parser unchanged; it strips a carriage return
    // at a line's end itself.
    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "songc: cannot open %s: %s\n", in, std::strerror(errno));
        return 1;
    }
    std::stringstream ss;
    // An empty file inserts nothing and puts ss in a failed state, but str() still gives an empty
    // text, which the compiler then refuses for having no order.
    ss << f.rdbuf();
    song s;
    try {
        // The path is more than a label for messages: wav= files are looked up relative to its
        // folder.
        s = song_compile(ss.str(), in);
    } catch (const song_error &e) {
        std::fprintf(stderr, "songc: %s\n", e.what());
        return 1;
    }
    // Warnings do not change the exit status; the module is written all the same.
    for (const auto &w : s.warnings)
        std::fprintf(stderr, "songc: warning: %s\n", w.c_str());
    std::vector<uint8_t> bytes = song_write(s);
    // The module goes to a temporary file beside OUT and is renamed over it, so a failed write
    // leaves an earlier OUT as it was. The same folder also keeps the rename within one file
    // system.
    std::string tmp = std::string(out) + ".tmp";
    {
        // The inner block closes the stream before the rename. A failed open needs no test of its
        // own: the stream is then already in a failed state, write does nothing and the flush
        // check below reports it.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Small writes may sit in the stream's buffer until now, so a full disk can show up only
        // at the flush.
        if (!o.flush()) {
            std::fprintf(stderr, "songc: cannot write %s\n", tmp.c_str());
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out) != 0) {
        std::fprintf(stderr, "songc: cannot write %s: %s\n", out, std::strerror(errno));
        std::remove(tmp.c_str());
        return 1;
    }
    if (!quiet) {
        // Counts the bytes stored in the module, so padding around a recorded sample and the data
        // repeated by like= are included.
        size_t sample_bytes = 0;
        for (const auto &sm : s.samples)
            sample_bytes += sm.data.size();
        std::printf("songc: %s: %zu positions, %zu patterns, %zu samples (%zu bytes), %zu bytes in all\n", out,
                    s.order.size(), s.patterns.size(), s.samples.size(), sample_bytes, bytes.size());
    }
    // The timeline comes after the rename: if the player refuses the module the exit status is 1,
    // but OUT is already in place. --quiet does not silence it.
    if (timeline && !print_timeline(s, bytes))
        return 1;
    return 0;
}
