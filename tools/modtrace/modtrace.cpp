// modtrace: loads a MOD with the demo's loader, runs the pattern player tick
// by tick through a recording driver table and prints one line per tick.
#include "cli.h"
#include "demo/music_start.h"
#include "music/pt.h"
#include "music/sd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What each voice was last sent.
struct Voice {
    int sample, volume;
    int32_t period;
};
// Static storage starts as zeros, which is what the trace prints for a channel until the player
// sends it something.
Voice voices[32];
// The setters below carry no channel number, so the selected voice is remembered here between
// calls. It sits at file scope because the table holds plain function pointers, and a lambda
// converts to one only without captures.
Voice *cur = &voices[0];

const char usage_text[] =
    "Usage: modtrace FILE [TICKS]\n"
    "\n"
    "Loads the MOD module FILE, plays TICKS player ticks (default 1000) without\n"
    "audio and prints one line per tick:\n"
    "  tick pos row vbcount speed | smp per vol | smp per vol | ...\n"
    "with one group per channel: the sample slot, period and volume most recently\n"
    "sent to that channel's voice (0 before anything was sent). A module the\n"
    "loader rejects prints the loader's message on stderr and exits with 1; one of\n"
    "fewer than 26 song positions, which would never end the demo (it ends at\n"
    "song position 25), gets a warning on stderr. Bad usage exits with 2.\n"
    "\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n";

void install_table()
{
    sd_getsample = [](int, int8_t *, uint32_t, uint32_t, uint32_t, int) { return 1; };
    sd_selectchannel = [](int c) { cur = &voices[c]; };
    sd_setsample = [](int s) { cur->sample = s; };
    sd_setamigaperiod = [](int32_t p) {
        cur->period = p;
        return 1;
    };
    sd_setvolume = [](int v) { cur->volume = v; };
    sd_setpanning = [](int) {};
    sd_setoffset = [](uint32_t) { return 1; };
    sd_setmainvolume = [](int) {};
    sd_setactivechannels = [](int) {};
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args;
    // A status of 0 or more means the run is over, after the help or a refusal; a negative one
    // lets it go on.
    if (int status = cli_parse("modtrace", usage_text, argc, argv, {}, args); status >= 0)
        return status;
    if (args.empty() || args.size() > 2) {
        std::fputs(usage_text, stderr);
        return CLI_USAGE;
    }
    int ticks = 1000;
    // Without TICKS the default of 1000 stands. A count of 0 is accepted: the module is still
    // loaded and checked, but no line is printed.
    if (args.size() == 2 && !cli_int(args[1], 0, INT_MAX, ticks)) {
        cli_refuse("modtrace", "TICKS", args[1], "a whole number of 0 or more");
        return CLI_USAGE;
    }
    const char *path = args[0].c_str();
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "modtrace: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    // The player reads the module from this buffer for as long as it plays.
    std::vector<uint8_t> module;
    uint8_t chunk[65536];
    size_t n;
    // fread gives 0 both at the end of the file and on an error, so ferror has to tell the two
    // apart, and has to be asked before fclose ends the stream.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        module.insert(module.end(), chunk, chunk + n);
    const bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    if (read_error) {
        std::fprintf(stderr, "modtrace: cannot read %s\n", path);
        return 1;
    }
    // The loader takes a 32-bit length, and the cast would wrap: 4294967297 bytes would pass as 1.
    if (module.size() > UINT32_MAX) {
        std::fprintf(stderr, "modtrace: %s is too large\n", path);
        return 1;
    }

    // The table goes in before the loader runs, so that calls made while loading land in the
    // recorder as well.
    install_table();
    if (!pt_takemod(module.data(), static_cast<uint32_t>(module.size()))) {
        std::fprintf(stderr, "%s\n", pt_errorstr);
        return 1;
    }
    // The module plays all the same; the note is for whoever means it for the demo.
    if (const char *unreached = music_end_unreached(pt_songlen))
        std::fprintf(stderr, "modtrace: warning: %s: %s\n", path, unreached);
    pt_init();
    for (int t = 0; t < ticks; t++) {
        // The tick runs before its line is printed, so line t shows the state that tick t left
        // behind, and a voice the tick did not touch repeats its older values.
        pt_play();
        std::printf("%d %d %d %u %u", t, pt_songpos, pt_rowcount, pt_vbcount, pt_vbtempo);
        for (uint32_t c = 0; c < pt_channels; c++)
            std::printf(" | %d %d %d", voices[c].sample, voices[c].period, voices[c].volume);
        std::putchar('\n');
    }
    return 0;
}
