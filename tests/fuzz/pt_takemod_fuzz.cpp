// Fuzz target: load a module from memory, then play 64 ticks with the real
// mixer rendering a short span after each. The driver table traps on
// arguments out of range and passes every call on to the mixer, so that the
// sanitizers see each byte the mixer reads from the module.
#include "music/mix.h"
#include "music/pt.h"
#include "music/sd.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

volatile int8_t sink;

void install_table()
{
    sd_getsample = [](int slot, int8_t *data, uint32_t len, uint32_t ls, uint32_t le, int flag) {
        check(slot >= 1 && slot <= 31 && len > 0);
        // A looping voice plays bytes up to the loop end, inclusive.
        sink = data[0];
        sink = data[len - 1];
        if (flag) {
            check(ls < le);
            sink = data[le];
        }
        return sd_mix_getsample(slot, data, len, ls, le, flag);
    };
    sd_selectchannel = [](int c) {
        check(c >= 0 && static_cast<uint32_t>(c) < pt_channels);
        sd_mix_selectchannel(c);
    };
    sd_setsample = [](int s) {
        check(s >= 1 && s <= 31);
        sd_mix_setsample(s);
    };
    sd_setamigaperiod = [](int32_t p) {
        check(p >= 0);
        return sd_mix_setamigaperiod(p);
    };
    sd_setvolume = [](int v) {
        check(v >= 0 && v <= 255);
        sd_mix_setvolume(v);
    };
    sd_setpanning = [](int p) {
        check(p >= 0 && p <= 255);
        sd_mix_setpanning(p);
    };
    sd_setoffset = sd_mix_setoffset;
    sd_setmainvolume = sd_mix_setmainvolume;
    sd_setactivechannels = [](int n) {
        check(n >= 1 && n <= 32);
        sd_mix_setactivechannels(n);
    };
}

int16_t out[256];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_table();
    sd_mix_init(44100);
    sd_mix_setmainvolume(64);
    // The loader decodes in place: give it its own writable copy, sized
    // exactly so that any read past the end is caught.
    std::vector<uint8_t> module(data, data + size);
    if (module.size() > UINT32_MAX)
        return 0;
    if (!pt_takemod(module.data(), static_cast<uint32_t>(module.size())))
        return 0;
    pt_init();
    for (int t = 0; t < 64; t++) {
        pt_play();
        sd_mix_mono(out, 256, 1);
    }
    pt_channels = 0; // the buffer goes away with this call
    sd_mix_init(44100);
    return 0;
}
