// Module loader: signatures, header fields, in-place cell decoding, sample
// registration and the checks that keep every read inside the module.
#include "pt_testkit.h"

#include <gtest/gtest.h>

using namespace ptkit;

namespace {

std::string joined(const std::vector<std::string> &v)
{
    std::string out;
    for (const auto &s : v)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST(PtLoad, SignaturesGiveChannelCounts)
{
    struct Case {
        const char *sig;
        uint32_t channels;
    } cases[] = {
        {"2CHN", 2},  {"4CHN", 4},  {"M.K.", 4},  {"M!K!", 4},  {"FLT4", 4},  {"FLT8", 8},  {"OCTA", 8},
        {"6CHN", 6},  {"8CHN", 8},  {"10CH", 10}, {"12CH", 12}, {"14CH", 14}, {"16CH", 16}, {"18CH", 18},
        {"20CH", 20}, {"22CH", 22}, {"24CH", 24}, {"26CH", 26}, {"28CH", 28}, {"30CH", 30}, {"32CH", 32},
    };
    for (const Case &c : cases) {
        Mod mod(static_cast<int>(c.channels), c.sig);
        auto bytes = mod.build();
        install_recorder();
        EXPECT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1) << c.sig;
        EXPECT_EQ(pt_channels, c.channels) << c.sig;
        EXPECT_STREQ(pt_modid, c.sig);
        EXPECT_EQ(joined(calls), "act" + std::to_string(c.channels)) << c.sig;
    }
}

TEST(PtLoad, RejectsWithMessageAndTouchesNothing)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *message;
    };
    Mod stop(4, "STOP");
    Mod unknown(4, "M&K&");
    Mod longsong;
    longsong.songlen = 129;
    Mod bigorder;
    bigorder.order[127] = 128; // beyond the song length: still rejected
    Mod shortpatterns(4, "M.K.", 2);
    auto cut = shortpatterns.build();
    cut.resize(cut.size() - 1);
    Mod flt8(8, "FLT8", 1); // two 4-channel halves = 2048 bytes
    flt8.order[0] = 2;      // asks for the pair 2, 3
    Case cases[] = {
        {"signature STOP", stop.build(), "pt_takemod error: unknown module type!"},
        {"unlisted signature", unknown.build(), "pt_takemod error: unknown module type!"},
        {"header cut", std::vector<uint8_t>(1083, 0), "pt_takemod error: module too short!"},
        {"song length 129", longsong.build(), "pt_takemod error: song length above 128!"},
        {"order entry 128", bigorder.build(), "pt_takemod error: order entry above 127!"},
        {"pattern cut by one byte", cut, "pt_takemod error: patterns run past the end of the module!"},
        {"FLT8 pair missing", flt8.build(), "pt_takemod error: patterns run past the end of the module!"},
    };
    for (Case &c : cases) {
        install_recorder();
        pt_errorstr = nullptr;
        auto before = c.bytes;
        EXPECT_EQ(pt_takemod(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), 0) << c.what;
        EXPECT_STREQ(pt_errorstr, c.message) << c.what;
        EXPECT_EQ(pt_channels, 0u) << c.what;
        EXPECT_TRUE(calls.empty()) << c.what << ": " << joined(calls);
        EXPECT_EQ(c.bytes, before) << c.what << ": buffer changed";
    }
    EXPECT_EQ(pt_takemod(nullptr, 0), 0);
    // A module taken after a refused one leaves no reason behind.
    std::vector<uint8_t> good = Mod(4, "M.K.", 1).build();
    install_recorder();
    EXPECT_EQ(pt_takemod(good.data(), static_cast<uint32_t>(good.size())), 1);
    EXPECT_EQ(pt_errorstr, nullptr);
}

TEST(PtLoad, HeaderFields)
{
    Mod mod;
    mod.songlen = 3;
    mod.restart = 126; // kept even though not below the song length
    mod.samples[1] = {10, 0xF7, 65, 2, 3};
    mod.samples[2] = {1, 0x08, 255, 0, 0};
    mod.samples[31] = {0x8000, 0x1F, 64, 0x7FFF, 1}; // 64 KiB length, not present
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    EXPECT_EQ(pt_slen[1], 20);
    EXPECT_EQ(pt_finetune[1], 7);
    EXPECT_EQ(pt_svol[1], 64);
    EXPECT_EQ(pt_loops[1], 4);
    EXPECT_EQ(pt_loope[1], 6);
    EXPECT_EQ(pt_finetune[2], 8);
    EXPECT_EQ(pt_svol[2], 64);
    EXPECT_EQ(pt_songlen, 3);
    EXPECT_EQ(pt_repstart, 126);

    for (int restart : {127, 200, 255}) {
        mod.restart = restart;
        auto b = mod.build();
        ASSERT_EQ(pt_takemod(b.data(), static_cast<uint32_t>(b.size())), 1);
        EXPECT_EQ(pt_repstart, 0) << restart;
    }
}

TEST(PtLoad, DecodesCellsInPlace)
{
    // period -> note index: between two notes the higher note wins; outside
    // the table 0 or 84 (no note).
    struct Case {
        int period, note;
    } periods[] = {
        {0, 84},   {1, 84},   {27, 84},  {28, 83},  {29, 83},  {113, 59}, {830, 25},
        {856, 24}, {857, 24}, {906, 23}, {3424, 0}, {3425, 0}, {4000, 0}, {4095, 0},
    };
    Mod mod;
    int row = 0;
    for (const Case &c : periods)
        mod.cell(0, row++, 1, 0, c.period, 0, 0);
    mod.cell(0, 20, 0, 0x1F, 428, 0xC, 0x40); // sample bits from both nibbles
    mod.cell(0, 21, 3, 0x20, 428, 0xF, 0xFF); // sample 32: no slot, read as none
    mod.cell(0, 22, 2, 0xFF, 4095, 0xE, 0xD3);
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    const uint8_t *p = pt_patterns[0];
    EXPECT_EQ(p, bytes.data() + 1084);
    row = 0;
    for (const Case &c : periods) {
        const uint8_t *cell = p + (row++ * 4 + 1) * 4;
        EXPECT_EQ(cell[1], c.note) << "period " << c.period;
    }
    auto cell = [&](int r, int ch) { return std::vector<int>(p + (r * 4 + ch) * 4, p + (r * 4 + ch) * 4 + 4); };
    EXPECT_EQ(cell(20, 0), (std::vector<int>{31, 36, 0xC, 0x40}));
    EXPECT_EQ(cell(21, 3), (std::vector<int>{0, 36, 0xF, 0xFF}));
    EXPECT_EQ(cell(22, 2), (std::vector<int>{0, 0, 0xE, 0xD3}));
    EXPECT_EQ(cell(63, 3), (std::vector<int>{0, 84, 0, 0}));
}

TEST(PtLoad, EveryOrderEntryCountsAndSamplesFollowThePatterns)
{
    // Song length 2, but entry 100 names pattern 9: patterns 0..9 are stored.
    Mod mod(4, "M.K.", 10);
    mod.order = {};
    mod.songlen = 2;
    mod.order[1] = 1;
    mod.order[100] = 9;
    mod.samples[1] = {4, 0, 64, 0, 0}; // 8 bytes, one-shot
    mod.samples[2] = {0, 0, 64, 3, 9}; // length 0: no bytes, not registered
    mod.samples[3] = {8, 0, 64, 2, 1}; // loop of 1 word: not looped
    mod.samples[4] = {8, 0, 64, 2, 2}; // loop of 2 words: looped
    mod.samples[5] = {8, 0, 64, 0, 8}; // loop to the sample's end
    mod.samples[6] = {1, 0, 64, 0, 0};
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    EXPECT_EQ(pt_lastpattern, 9);
    EXPECT_EQ(pt_patterns[9], bytes.data() + 1084 + 9 * 1024);
    EXPECT_EQ(joined(calls), "get1:8:0:0:0 get3:16:4:6:0 get4:16:4:8:1 get5:16:0:16:1 get6:2:0:0:0 act4");
    const uint8_t *samples = bytes.data() + 1084 + 10 * 1024;
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(sample_data[1]), samples);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(sample_data[3]), samples + 8);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(sample_data[6]), samples + 56);
    EXPECT_EQ(sample_data[6][0], 6);
}

TEST(PtLoad, SampleDataCutShortStaysInsideTheModule)
{
    // The mixer plays the byte at the loop end, so that byte must exist.
    struct Case {
        const char *what;
        Mod::Sample last;
        size_t cut;
        const char *registered; // the last sample's registration
        int32_t slen;
    } cases[] = {
        {"complete, loop to its end", {8, 0, 64, 0, 8}, 0, "get2:16:0:15:1", 16},
        {"complete, loop past its end", {8, 0, 64, 4, 100}, 0, "get2:16:8:15:1", 16},
        {"loop start past the end", {8, 0, 64, 50, 4}, 0, "get2:16:15:15:0", 16},
        {"cut short, one-shot", {8, 0, 64, 0, 0}, 6, "get2:10:0:0:0", 10},
        {"cut short, looped", {8, 0, 64, 2, 6}, 6, "get2:10:4:9:1", 10},
        {"all data missing", {8, 0, 64, 0, 8}, 16, "", 0},
    };
    for (const Case &c : cases) {
        Mod mod;
        mod.samples[1] = {4, 0, 64, 0, 4}; // followed by sample 2: its loop end byte exists
        mod.samples[2] = c.last;
        auto bytes = mod.build();
        bytes.resize(bytes.size() - c.cut);
        install_recorder();
        ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1) << c.what;
        // Sample 1 ends the module when nothing of sample 2 is left.
        std::string want = std::string(c.slen ? "get1:8:0:8:1 " : "get1:8:0:7:1 ") + c.registered +
                           (*c.registered ? " " : "") + "act4";
        EXPECT_EQ(joined(calls), want) << c.what;
        EXPECT_EQ(pt_slen[2], c.slen) << c.what;
    }
}

TEST(PtLoad, Flt8PairsAreInterleavedAndOrderHalved)
{
    // Stored as 4-channel halves: pattern 2k = channels 0-3, 2k+1 = 4-7.
    Mod mod(4, "FLT8", 4);
    mod.order = {};
    mod.songlen = 2;
    mod.order[0] = 2;
    mod.order[1] = 0;
    for (int half = 0; half < 4; half++)
        for (int row = 0; row < 64; row++)
            for (int ch = 0; ch < 4; ch++)
                mod.cell(half, row, ch, 0, 0, half, row); // command = half, parameter = row
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    EXPECT_EQ(pt_channels, 8u);
    EXPECT_EQ(pt_order[0], 1);
    EXPECT_EQ(pt_order[1], 0);
    EXPECT_EQ(pt_lastpattern, 1);
    for (int pattern = 0; pattern < 2; pattern++)
        for (int row = 0; row < 64; row++)
            for (int ch = 0; ch < 8; ch++) {
                const uint8_t *cell = pt_patterns[pattern] + (row * 8 + ch) * 4;
                ASSERT_EQ(cell[2], pattern * 2 + ch / 4) << pattern << " " << row << " " << ch;
                ASSERT_EQ(cell[3], row) << pattern << " " << row << " " << ch;
            }
}

TEST(PtLoad, OctaIsOneEightChannelPattern)
{
    Mod mod(8, "OCTA");
    mod.cell(0, 1, 7, 1, 428, 0xC, 0x20);
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    const uint8_t *cell = pt_patterns[0] + (1 * 8 + 7) * 4;
    EXPECT_EQ(std::vector<int>(cell, cell + 4), (std::vector<int>{1, 36, 0xC, 0x20}));
}

} // namespace
