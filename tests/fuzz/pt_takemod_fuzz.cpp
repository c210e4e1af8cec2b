// Fuzz target: load a module from memory, then play 64 ticks. The driver
// table touches the bytes the mixer may read and traps on arguments out of
// range, so that sanitizers see what a real mixer would do with them.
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
        return 1;
    };
    sd_selectchannel = [](int c) { check(c >= 0 && static_cast<uint32_t>(c) < pt_channels); };
    sd_setsample = [](int s) { check(s >= 1 && s <= 31); };
    sd_setamigaperiod = [](int32_t p) {
        check(p >= 0);
        return 1;
    };
    sd_setvolume = [](int v) { check(v >= 0 && v <= 255); };
    sd_setpanning = [](int p) { check(p >= 0 && p <= 255); };
    sd_setoffset = [](uint32_t) { return 1; };
    sd_setmainvolume = [](int) {};
    sd_setactivechannels = [](int n) { check(n >= 1 && n <= 32); };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_table();
    // The loader decodes in place: give it its own writable copy, sized
    // exactly so that any read past the end is caught.
    std::vector<uint8_t> module(data, data + size);
    if (module.size() > UINT32_MAX)
        return 0;
    if (!pt_takemod(module.data(), static_cast<uint32_t>(module.size())))
        return 0;
    pt_init();
    for (int t = 0; t < 64; t++)
        pt_play();
    pt_channels = 0; // the buffer goes away with this call
    return 0;
}
