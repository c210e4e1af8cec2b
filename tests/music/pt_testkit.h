// Test helpers for the loader and player: modules built in memory and a
// driver table that records every call as a short text.
#pragma once

#include "music/pt.h"
#include "music/sd.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ptkit {

// A MOD described field by field; build() packs it in the file layout.
struct Mod {
    struct Sample {
        int words = 0, finetune = 0, volume = 64, loopstart = 0, looplen = 0;
    };
    std::string sig = "M.K.";
    int channels = 4;
    int songlen = 1, restart = 0;
    std::array<uint8_t, 128> order{};
    std::array<Sample, 32> samples{};
    int patterns = 1;          // stored patterns (counted in the file's own units)
    std::vector<uint8_t> data; // stored cells of all patterns

    explicit Mod(int nchannels = 4, const char *signature = "M.K.", int npatterns = 1)
        : sig(signature), channels(nchannels), patterns(npatterns),
          data(static_cast<size_t>(npatterns) * 64 * nchannels * 4)
    {
        for (int k = 0; k < 128 && k < npatterns; k++)
            order[k] = static_cast<uint8_t>(k);
    }

    // Stores one cell: sample 0..255, Amiga period 0..4095, command, parameter.
    void cell(int pattern, int row, int ch, int sample, int period, int cmd, int param)
    {
        uint8_t *c = &data[((static_cast<size_t>(pattern) * 64 + row) * channels + ch) * 4];
        c[0] = static_cast<uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
        c[1] = static_cast<uint8_t>(period & 0xFF);
        c[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | (cmd & 0x0F));
        c[3] = static_cast<uint8_t>(param);
    }

    // Header, patterns and sample data (sample n's bytes all equal n).
    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> m(1084, 0);
        for (int n = 1; n <= 31; n++) {
            uint8_t *h = &m[20 + (n - 1) * 30];
            const Sample &s = samples[n];
            h[22] = static_cast<uint8_t>(s.words >> 8);
            h[23] = static_cast<uint8_t>(s.words);
            h[24] = static_cast<uint8_t>(s.finetune);
            h[25] = static_cast<uint8_t>(s.volume);
            h[26] = static_cast<uint8_t>(s.loopstart >> 8);
            h[27] = static_cast<uint8_t>(s.loopstart);
            h[28] = static_cast<uint8_t>(s.looplen >> 8);
            h[29] = static_cast<uint8_t>(s.looplen);
        }
        m[950] = static_cast<uint8_t>(songlen);
        m[951] = static_cast<uint8_t>(restart);
        std::memcpy(&m[952], order.data(), 128);
        std::memcpy(&m[1080], sig.data(), 4);
        m.insert(m.end(), data.begin(), data.end());
        for (int n = 1; n <= 31; n++)
            m.insert(m.end(), static_cast<size_t>(samples[n].words) * 2, static_cast<uint8_t>(n));
        return m;
    }
};

// Every driver call, in order, as text: "ch0", "smp1", "per428", "vol64",
// "pan112", "ofs0", "get1:len:ls:le:flag", "act4", "main64".
inline std::vector<std::string> calls;

inline void rec(std::string s)
{
    calls.push_back(std::move(s));
}

// The data pointer of each registered slot.
inline const int8_t *sample_data[32];

// Installs the recording table and clears the log.
inline void install_recorder()
{
    calls.clear();
    sd_init = [] { rec("init"); };
    sd_secondhand = [] {};
    sd_start = [] {};
    sd_stop = [] {};
    sd_shutdown = [] {};
    std::fill(std::begin(sample_data), std::end(sample_data), nullptr);
    sd_getsample = [](int slot, int8_t *data, uint32_t len, uint32_t ls, uint32_t le, int flag) {
        sample_data[slot] = data;
        rec("get" + std::to_string(slot) + ":" + std::to_string(len) + ":" + std::to_string(ls) + ":" +
            std::to_string(le) + ":" + std::to_string(flag));
        return 1;
    };
    sd_selectchannel = [](int c) { rec("ch" + std::to_string(c)); };
    sd_setsample = [](int s) { rec("smp" + std::to_string(s)); };
    sd_setamigaperiod = [](int32_t p) {
        rec("per" + std::to_string(p));
        return 1;
    };
    sd_setvolume = [](int v) { rec("vol" + std::to_string(v)); };
    sd_setpanning = [](int p) { rec("pan" + std::to_string(p)); };
    sd_setoffset = [](uint32_t o) {
        rec("ofs" + std::to_string(o));
        return 1;
    };
    sd_setmainvolume = [](int v) { rec("main" + std::to_string(v)); };
    sd_setactivechannels = [](int n) { rec("act" + std::to_string(n)); };
}

// The calls one tick made for channel `ch`, space-separated (without the
// selection itself); "-" when the tick did not select the channel at all.
inline std::string channel_calls(const std::vector<std::string> &tick, int ch)
{
    const std::string sel = "ch" + std::to_string(ch);
    std::string out;
    bool in = false, seen = false;
    for (const std::string &s : tick) {
        if (s.rfind("ch", 0) == 0) {
            in = s == sel;
            seen = seen || in;
            continue;
        }
        if (in)
            out += (out.empty() ? "" : " ") + s;
    }
    return seen ? out : "-";
}

// Loads the module (kept alive in `buffer`), resets the player and runs
// `ticks` ticks, returning channel `ch`'s calls for each tick.
inline std::vector<std::string> play(std::vector<uint8_t> &buffer, int ticks, int ch = 0)
{
    install_recorder();
    if (!pt_takemod(buffer.data(), static_cast<uint32_t>(buffer.size())))
        return {"load failed"};
    pt_init();
    std::vector<std::string> out;
    for (int t = 0; t < ticks; t++) {
        calls.clear();
        pt_play();
        out.push_back(channel_calls(calls, ch));
    }
    return out;
}

// Song position and row after each tick.
struct Pos {
    int32_t pos, row;
    bool operator==(const Pos &) const = default;
};

} // namespace ptkit
