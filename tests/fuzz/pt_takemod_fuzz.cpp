// Fuzz target: a module file read and taken as the demo and mod2wav take it,
// then played through the audio callback in buffers of changing sizes (so
// that ticks run on across buffers), at a tick rate, with jolts of the song
// position and row out of range, and some spans mixed to 8-bit output. The
// driver table traps on arguments out of range and passes every call on to
// the device's own entries; the module buffer is exactly as long as the
// file, so the sanitizers see every byte the mixer reads past it.
//
// The last four bytes of the input (also part of the module) choose how it is
// played: tick rate, buffer sizes, 8-bit spans, position jolts.
#include "demo/music_start.h"
#include "fuzz_file.h"
#include "music/mix.h"
#include "music/mzx.h"
#include "music/pt.h"
#include "music/sd.h"

#include <cstdint>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The device's entries, wrapped by the checking ones below.
void (*dev_selectchannel)(int);
void (*dev_setsample)(int);
int (*dev_setamigaperiod)(int32_t);
void (*dev_setvolume)(int);
void (*dev_setpanning)(int);
void (*dev_setactivechannels)(int);

void wrap_table()
{
    dev_selectchannel = sd_selectchannel;
    dev_setsample = sd_setsample;
    dev_setamigaperiod = sd_setamigaperiod;
    dev_setvolume = sd_setvolume;
    dev_setpanning = sd_setpanning;
    dev_setactivechannels = sd_setactivechannels;
    sd_selectchannel = [](int c) {
        check(c >= 0 && static_cast<uint32_t>(c) < pt_channels);
        dev_selectchannel(c);
    };
    sd_setsample = [](int s) {
        check(s >= 1 && s <= 31);
        dev_setsample(s);
    };
    sd_setamigaperiod = [](int32_t p) {
        check(p >= 0);
        return dev_setamigaperiod(p);
    };
    sd_setvolume = [](int v) {
        check(v >= 0 && v <= 255);
        dev_setvolume(v);
    };
    sd_setpanning = [](int p) {
        check(p >= 0 && p <= 255);
        dev_setpanning(p);
    };
    sd_setactivechannels = [](int n) {
        check(n >= 1 && n <= 32);
        dev_setactivechannels(n);
    };
}

// Player state that a load does not reset: each input starts from the state
// of a fresh process, so that a finding reproduces from its file alone.
uint8_t defpan_at_start[32];
bool saved;

int16_t out[4096];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!saved) {
        std::memcpy(defpan_at_start, pt_defpan, sizeof pt_defpan);
        saved = true;
    }
    std::memcpy(pt_defpan, defpan_at_start, sizeof pt_defpan);
    std::memset(pt_glissando, 0, sizeof pt_glissando);

    if (!music_open_offline(fuzz_file(data, size))) {
        check(music_errorstr && *music_errorstr); // every refusal says why
        return 0;
    }
    wrap_table();

    uint8_t knobs[4] = {0, 0, 0, 0};
    if (size >= 4)
        std::memcpy(knobs, data + size - 4, 4);
    // Tick rates from the demo's 47 up to a tick per sample; at most 256
    // ticks and 16000 samples per input, to keep each run short.
    const int32_t rates[8] = {47, 47, 300, 1000, 2205, 4410, 44100, 1};
    mzx_rate = rates[knobs[0] & 7];
    const int span = mzx_ticklength(mzx_rate);
    const int total = span > 62 ? 16000 : 256 * span;
    // Buffer sizes in samples: the device's, around a tick, and odd ones.
    const int sizes[8] = {2048, 938, 937, 939, 1, 333, 4096, 1500};
    int done = 0;
    for (int k = 0; done < total; k++) {
        int n = sizes[(knobs[1] + k * (knobs[1] | 1)) & 7];
        if (n > total - done)
            n = total - done;
        if (knobs[2] >> (k % 8) & 1) {
            // Some spans straight from the mixer as 8-bit samples.
            sd_mix_mono(out, n, 0);
        } else {
            mix_newhand(nullptr, reinterpret_cast<uint8_t *>(out), n * 2);
        }
        if (k == 3 && knobs[3]) {
            // Out-of-range song positions and rows, as a jump and a pattern
            // loop on one row can leave them: the player must recover.
            const int32_t pos[4] = {-1, 128, 200, static_cast<int32_t>(pt_songlen)};
            const int32_t row[4] = {-1, 63, 64, 255};
            pt_songpos = pos[knobs[3] & 3];
            pt_rowcount = row[knobs[3] >> 2 & 3];
        }
        done += n;
    }
    return 0;
}
