// Pattern player: small modules played tick by tick through the recording
// driver table, one expected-value table per command family.
#include "pt_testkit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace ptkit;

namespace {

// One cell of channel 0: row, sample, stored period, command, parameter.
struct Cell {
    int row, sample, period, cmd, param;
};

// A few rows on channel 0 and the calls expected on channel 0, tick by tick.
struct Scenario {
    const char *name;
    std::vector<Cell> cells;
    std::vector<std::string> ticks;
    Mod::Sample s1 = {100, 0, 64, 0, 0};
};

void run(const std::vector<Scenario> &table)
{
    for (const Scenario &s : table) {
        Mod mod;
        mod.samples[1] = s.s1;
        mod.samples[2] = {100, 0, 48, 0, 0};
        for (const Cell &c : s.cells)
            mod.cell(0, c.row, 0, c.sample, c.period, c.cmd, c.param);
        auto bytes = mod.build();
        auto got = play(bytes, static_cast<int>(s.ticks.size()));
        EXPECT_EQ(got, s.ticks) << s.name;
    }
}

const std::string NOTE = "vol64 pan112 smp1 per428 ofs0";

// Positions (song position, row) after each of `ticks` ticks.
std::vector<Pos> positions(std::vector<uint8_t> &bytes, int ticks)
{
    install_recorder();
    EXPECT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1) << pt_errorstr;
    pt_init();
    std::vector<Pos> out;
    for (int t = 0; t < ticks; t++) {
        pt_play();
        out.push_back({pt_songpos, pt_rowcount});
    }
    return out;
}

TEST(PtTables, PeriodTable)
{
    // Telling values: entries 0, 24 and 83 of every finetune row.
    const int e0[16] = {3424, 3400, 3376, 3352, 3328, 3304, 3280, 3256, 3628, 3600, 3576, 3548, 3524, 3500, 3472, 3448};
    const int e24[16] = {856, 850, 844, 838, 832, 826, 820, 814, 907, 900, 894, 887, 881, 875, 868, 862};
    const int e83[16] = {28, 28, 28, 27, 27, 27, 27, 27, 30, 30, 29, 29, 29, 29, 28, 28};
    // Row 0 in full, as the loader's note table.
    const int row0[84] = {3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812, 1712, 1616,
                          1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  906,  856,  808,  762,  720,
                          678,  640,  604,  570,  538,  508,  480,  453,  428,  404,  381,  360,  339,  320,
                          302,  285,  269,  254,  240,  226,  214,  202,  190,  180,  170,  160,  151,  143,
                          135,  127,  120,  113,  107,  101,  95,   90,   85,   80,   75,   71,   67,   63,
                          60,   56,   53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,   28};
    int lo = 100000, hi = 0;
    for (int f = 0; f < 16; f++) {
        const uint16_t *r = pt_periodtable[f];
        EXPECT_EQ(r[0], e0[f]) << f;
        EXPECT_EQ(r[24], e24[f]) << f;
        EXPECT_EQ(r[83], e83[f]) << f;
        EXPECT_EQ(r[84], r[83]) << f;
        for (int i = 0; i < 83; i++)
            EXPECT_GT(r[i], r[i + 1]) << f << " " << i;
        // Outer octaves: within 5 of 4x, 2x, 1/2, 1/4 of the middle ones.
        for (int i = 0; i < 12; i++) {
            EXPECT_LE(std::abs(r[i] - 4 * r[24 + i]), 5) << f << " " << i;
            EXPECT_LE(std::abs(r[12 + i] - 2 * r[24 + i]), 5) << f << " " << i;
            EXPECT_LE(std::abs(r[60 + i] - r[48 + i] / 2), 5) << f << " " << i;
            EXPECT_LE(std::abs(r[72 + i] - r[48 + i] / 4), 5) << f << " " << i;
        }
        // Each finetune step is an eighth of a semitone: a middle-octave
        // period stays within 1% of 856 * 2^-(n + finetune/8)/12.
        const int fine = f < 8 ? f : f - 16;
        for (int i = 24; i < 60; i++) {
            double want = 856.0 * std::pow(2.0, -((i - 24) + fine / 8.0) / 12.0);
            EXPECT_NEAR(r[i], want, want * 0.01) << f << " " << i;
        }
        for (int i = 0; i < 85; i++) {
            lo = std::min<int>(lo, r[i]);
            hi = std::max<int>(hi, r[i]);
        }
    }
    for (int i = 0; i < 84; i++)
        EXPECT_EQ(pt_periodtable[0][i], row0[i]) << i;
    EXPECT_EQ(lo, PT_PERIOD_MIN);
    EXPECT_EQ(hi, PT_PERIOD_MAX);
}

// The three middle octaves against ProTracker's own table, as Debian's
// pt2-clone (a ProTracker 2 clone) carries it in its binary: 16 finetune rows
// of 36 periods, each ended by a 0. The outer octaves are the middle ones
// times 4 and 2, and halved and quartered (rounded down), but for one top
// note stored rounded up.
TEST(PtTables, PeriodTableMatchesProTracker)
{
    const char *peer = "/usr/bin/protracker";
    std::FILE *f = std::fopen(peer, "rb");
    ASSERT_NE(f, nullptr) << peer << " missing: install Debian's pt2-clone (bash scripts/setup test)";
    std::vector<uint8_t> bin;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bin.insert(bin.end(), chunk, chunk + n);
    std::fclose(f);
    auto at = [&](size_t i) { return static_cast<int>(bin[2 * i] | bin[2 * i + 1] << 8); };
    // Find row 0 (856 ... 113, then 0) as little-endian 16-bit words.
    const int start[4] = {856, 808, 762, 720};
    size_t base = SIZE_MAX;
    for (size_t i = 0; i + 16 * 37 <= bin.size() / 2 && base == SIZE_MAX; i++)
        if (at(i) == start[0] && at(i + 1) == start[1] && at(i + 2) == start[2] && at(i + 3) == start[3] &&
            at(i + 35) == 113 && at(i + 36) == 0)
            base = i;
    ASSERT_NE(base, SIZE_MAX) << "no ProTracker period table found in " << peer;
    for (int row = 0; row < 16; row++) {
        int pt[36];
        for (int i = 0; i < 36; i++)
            pt[i] = at(base + row * 37 + i);
        ASSERT_EQ(at(base + row * 37 + 36), 0) << "row " << row;
        const uint16_t *r = pt_periodtable[row];
        for (int i = 0; i < 36; i++)
            EXPECT_EQ(r[24 + i], pt[i]) << "row " << row << ", entry " << 24 + i;
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(r[i], 4 * pt[i]) << "row " << row << ", entry " << i;
            EXPECT_EQ(r[12 + i], 2 * pt[i]) << "row " << row << ", entry " << 12 + i;
            EXPECT_EQ(r[60 + i], pt[24 + i] / 2) << "row " << row << ", entry " << 60 + i;
            if (row == 9 && i == 11)
                EXPECT_EQ(r[83], 30); // 119 / 4, rounded up
            else
                EXPECT_EQ(r[72 + i], pt[24 + i] / 4) << "row " << row << ", entry " << 72 + i;
        }
        EXPECT_EQ(r[84], r[83]) << "row " << row;
    }
}

TEST(PtTables, Waveforms)
{
    pt_init();
    for (int k = 0; k < 64; k++) {
        EXPECT_EQ(pt_sinetable[k], static_cast<int>(std::trunc(255 * std::sin(2 * M_PI * k / 64)))) << k;
        EXPECT_EQ(pt_ramptable[k], 255 - 8 * k) << k;
        EXPECT_GE(pt_randtable[k], -256) << k;
        EXPECT_LE(pt_randtable[k], 254) << k;
    }
    // The square wave as runs of equal entries: four quarters, silent in the
    // first and third, full scale up in the second and down in the fourth.
    std::vector<std::array<int, 3>> runs; // first entry, last entry, value
    for (int k = 0; k < 64; k++) {
        if (runs.empty() || runs.back()[2] != pt_squaretable[k])
            runs.push_back({k, k, pt_squaretable[k]});
        runs.back()[1] = k;
    }
    EXPECT_EQ(runs, (std::vector<std::array<int, 3>>{{0, 15, 0}, {16, 31, 255}, {32, 47, 0}, {48, 63, -256}}));
    EXPECT_EQ(pt_waveforms[0], pt_sinetable);
    EXPECT_EQ(pt_waveforms[2], pt_squaretable);
    EXPECT_EQ(pt_waveforms[3], pt_randtable);
    EXPECT_EQ(pt_vibratotable, pt_sinetable);
    EXPECT_EQ(pt_tremolotable, pt_sinetable);
}

TEST(PtPlay, IdleWithoutModule)
{
    // A rejected module leaves the player idle: no state change, no call.
    Mod bad(4, "XXXX");
    auto bytes = bad.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    pt_songpos = 0;
    pt_rowcount = 0;
    for (int t = 0; t < 20; t++)
        pt_play();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(pt_songpos, 0);
    EXPECT_EQ(pt_rowcount, 0);
}

TEST(PtPlay, FirstTicksAndRowTiming)
{
    Mod mod;
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    pt_init();
    EXPECT_EQ(pt_songpos, -1);
    EXPECT_EQ(pt_rowcount, 63);
    EXPECT_EQ(pt_vbcount, 5u);
    EXPECT_EQ(pt_vbtempo, 6u);
    EXPECT_EQ(pt_bpmtempo, 125);
    pt_play();
    EXPECT_EQ((Pos{pt_songpos, pt_rowcount}), (Pos{0, 0}));
    EXPECT_EQ(pt_vbcount, 0u);
    EXPECT_EQ(pt_lineptr, pt_patterns[0]);
    for (int t = 2; t <= 6; t++)
        pt_play();
    EXPECT_EQ(pt_rowcount, 0);
    EXPECT_EQ(pt_vbcount, 5u);
    pt_play(); // the seventh tick starts row 1
    EXPECT_EQ(pt_rowcount, 1);
    EXPECT_EQ(pt_vbcount, 0u);
    EXPECT_EQ(pt_lineptr, pt_patterns[0] + 16);
    // Every tick selects each channel in turn first.
    calls.clear();
    pt_play();
    EXPECT_EQ(calls, (std::vector<std::string>{"ch0", "ch1", "ch2", "ch3"}));
}

TEST(PtPlay, NotesAndSamples)
{
    run({
        {"note with sample", {{0, 1, 428, 0, 0}}, {NOTE, ""}},
        {"sample finetune picks the row", {{0, 1, 428, 0, 0}}, {"vol64 pan112 smp1 per453 ofs0"}, {100, 8, 64, 0, 0}},
        {"sample without note keeps pitch and position",
         {{0, 1, 428, 0, 0}, {1, 2, 0, 0, 0}},
         {NOTE, "", "", "", "", "", "vol48 pan112 smp2"}},
        {"note without sample keeps the sample",
         {{0, 1, 428, 0, 0}, {1, 0, 856, 0, 0}},
         {NOTE, "", "", "", "", "", "per856 ofs0"}},
        {"sample number above 31 is no sample", {{0, 33, 428, 0, 0}}, {"per428 ofs0"}},
        {"9xx starts the note at the offset", {{0, 1, 428, 9, 0x10}}, {"vol64 pan112 smp1 per428 ofs4096", ""}},
    });
}

TEST(PtPlay, PitchCommands)
{
    run({
        {"arpeggio 037",
         {{0, 1, 428, 0, 0x37}},
         {NOTE + " per428", "per360", "per285", "per428", "per360", "per285", ""}},
        {"arpeggio past the top note plays the top note",
         {{0, 1, 33, 0, 0x2F}},
         {"vol64 pan112 smp1 per33 ofs0 per33", "per30", "per28", "per33"}},
        {"1xx slide up", {{0, 1, 428, 1, 0x10}}, {NOTE, "per412", "per396", "per380", "per364", "per348", ""}},
        {"1xx stops at 27", {{0, 1, 30, 1, 2}}, {"vol64 pan112 smp1 per30 ofs0", "per28", "per27", "per27"}},
        {"2xx stops at 3628",
         {{0, 1, 3424, 2, 0x80}},
         {"vol64 pan112 smp1 per3424 ofs0", "per3552", "per3628", "per3628"}},
        {"E1x fine slide up", {{0, 1, 428, 0xE, 0x1F}}, {NOTE + " per427", ""}},
        {"E2x fine slide down", {{0, 1, 428, 0xE, 0x2F}}, {NOTE + " per429", ""}},
        {"E1x does nothing at 27", {{0, 1, 28, 0xE, 0x11}}, {"vol64 pan112 smp1 per27 ofs0"}, {100, 3, 64, 0, 0}},
        {"3xx slides to the target without restarting",
         {{0, 1, 428, 0, 0}, {1, 0, 381, 3, 0x10}},
         {NOTE, "", "", "", "", "", "", "per412", "per396", "per381", "per381", "per381"}},
        {"E31 rounds the sent period to the table",
         {{0, 1, 428, 0xE, 0x31}, {1, 0, 381, 3, 0x10}},
         {NOTE, "", "", "", "", "", "", "per428", "per404", "per381", "per381", "per381"}},
        {"5xy slides with the stored speed and slides the volume",
         {{0, 1, 428, 0, 0}, {1, 0, 381, 3, 0x08}, {2, 0, 360, 5, 0x02}},
         {NOTE, "", "", "", "", "", "", "per420", "per412", "per404", "per396", "per388", "", "per380 vol62",
          "per372 vol60", "per364 vol58", "per360 vol56", "per360 vol54"}},
        {"E5x changes later look-ups only",
         {{0, 1, 428, 0xE, 0x58}, {1, 0, 0, 0, 0x10}},
         {NOTE, "", "", "", "", "", "per453", "per428"}},
    });
}

TEST(PtPlay, VibratoAndTremolo)
{
    run({
        {"4xy vibrato, then stored speed and depth",
         {{0, 1, 428, 4, 0x48}, {1, 0, 0, 4, 0}},
         {NOTE, "per428", "per434", "per439", "per442", "per444", "", "per442", "per439"}},
        {"E41 ramp waveform",
         {{0, 1, 428, 0xE, 0x41}, {1, 0, 0, 4, 0x48}},
         {NOTE, "", "", "", "", "", "", "per444", "per442", "per440"}},
        {"vibrato never sends a period below 0", {{0, 0, 0, 4, 0xFF}}, {"", "per0", "per29", "per5", "per0", "per0"}},
        {"6xy vibrato with volume slide",
         {{0, 1, 428, 4, 0x48}, {1, 0, 0, 6, 0x01}},
         {NOTE, "per428", "per434", "per439", "per442", "per444", "", "per442 vol63", "per439 vol62"}},
        {"7xy tremolo, limited to 64",
         {{0, 1, 428, 7, 0x48}},
         {"vol40 pan112 smp1 per428 ofs0", "vol40", "vol52", "vol62", "vol64", "vol64"},
         {100, 0, 40, 0, 0}},
        {"E72 square tremolo, limited to 0 and 64",
         {{0, 1, 428, 0xE, 0x72}, {1, 0, 0, 7, 0xFF}},
         {"vol40 pan112 smp1 per428 ofs0", "", "", "", "", "", "", "vol40", "vol40", "vol64", "vol40", "vol0"},
         {100, 0, 40, 0, 0}},
    });
}

TEST(PtPlay, VolumeAndPanningCommands)
{
    run({
        {"Cxx replaces the sample volume", {{0, 1, 428, 0xC, 0x20}}, {"pan112 smp1 per428 ofs0 vol32"}},
        {"Cxx above 64 is sent unchanged; EAx then does nothing; Axy limits to 64",
         {{0, 1, 428, 0xC, 0x50}, {1, 0, 0, 0xE, 0xA1}, {2, 0, 0, 0xA, 0x10}},
         {"pan112 smp1 per428 ofs0 vol80", "", "", "", "", "", "", "", "", "", "", "", "", "vol64"}},
        {"Axy slides down, limited to 0", {{0, 1, 428, 0xA, 0x0F}}, {NOTE, "vol49", "vol34", "vol19", "vol4", "vol0"}},
        {"Axy: x wins when both are set",
         {{0, 1, 428, 0xA, 0x21}},
         {"vol40 pan112 smp1 per428 ofs0", "vol42", "vol44"},
         {100, 0, 40, 0, 0}},
        {"EAx fine volume up", {{0, 1, 428, 0xE, 0xA5}}, {"vol40 pan112 smp1 per428 ofs0 vol41"}, {100, 0, 40, 0, 0}},
        {"EBx fine volume down", {{0, 1, 428, 0xE, 0xB5}}, {"vol40 pan112 smp1 per428 ofs0 vol39"}, {100, 0, 40, 0, 0}},
        {"EAx stops at 64", {{0, 1, 428, 0xE, 0xA1}}, {NOTE}},
        {"8xx panning replaces the default", {{0, 1, 428, 8, 0x80}}, {"vol64 smp1 per428 ofs0 pan128"}},
    });
}

TEST(PtPlay, DefaultPanningOutlivesInit)
{
    run({{"E8x sets the default for later samples",
          {{0, 0, 0, 0xE, 0x83}, {1, 1, 428, 0, 0}},
          {"pan48", "", "", "", "", "", "vol64 pan48 smp1 per428 ofs0"}}});
    pt_init();
    EXPECT_EQ(pt_defpan[0], 3);
    pt_defpan[0] = 7;
}

TEST(PtPlay, NoteTimingCommands)
{
    run({
        {"E93 retriggers every third tick", {{0, 1, 428, 0xE, 0x93}}, {NOTE, "", "", "vol64 per428 ofs0", "", "", ""}},
        {"E9x needs a note", {{0, 1, 428, 0, 0}, {1, 0, 0, 0xE, 0x91}}, {NOTE, "", "", "", "", "", "", "", ""}},
        {"EC2 cuts on tick 2", {{0, 1, 428, 0xE, 0xC2}}, {NOTE, "", "vol0", "", "", ""}},
        {"EC9 cuts on the last tick", {{0, 1, 428, 0xE, 0xC9}}, {NOTE, "", "", "", "", "vol0", ""}},
        {"EC0 never cuts", {{0, 1, 428, 0xE, 0xC0}}, {NOTE, "", "", "", "", "", ""}},
        {"ED2 starts the note on tick 2",
         {{0, 1, 428, 0xE, 0xD2}},
         {"vol64 pan112 smp1", "", "vol64 per428 ofs0", "", "", "", ""}},
        {"ED9 starts the note on the last tick",
         {{0, 1, 428, 0xE, 0xD9}},
         {"vol64 pan112 smp1", "", "", "", "", "vol64 per428 ofs0", ""}},
        {"ED0 never starts the note", {{0, 1, 428, 0xE, 0xD0}}, {"vol64 pan112 smp1", "", "", "", "", "", ""}},
    });
}

// A cell on any channel of any pattern.
struct At {
    int pattern, row, ch, cmd, param;
};

Mod song(int npatterns, const std::vector<At> &cells)
{
    Mod mod(4, "M.K.", npatterns);
    mod.songlen = npatterns;
    for (const At &a : cells)
        mod.cell(a.pattern, a.row, a.ch, 0, 0, a.cmd, a.param);
    return mod;
}

// Consecutive equal positions collapsed into runs: {pos, row, ticks}.
struct Span {
    int32_t pos, row;
    int ticks;
    bool operator==(const Span &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Span &r)
{
    return o << "{" << r.pos << "," << r.row << " x" << r.ticks << "}";
}

std::vector<Span> runs(Mod mod, int ticks)
{
    auto bytes = mod.build();
    std::vector<Span> out;
    for (const Pos &p : positions(bytes, ticks)) {
        if (!out.empty() && out.back().pos == p.pos && out.back().row == p.row)
            out.back().ticks++;
        else
            out.push_back({p.pos, p.row, 1});
    }
    return out;
}

// The row each tick played (from the row pointer), consecutive repeats merged.
std::vector<int32_t> played_rows(Mod mod, int ticks)
{
    auto bytes = mod.build();
    install_recorder();
    EXPECT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    pt_init();
    std::vector<int32_t> out;
    for (int t = 0; t < ticks; t++) {
        pt_play();
        int32_t row = static_cast<int32_t>((pt_lineptr - pt_patterns[pt_curpattern]) / (4 * pt_channels));
        if (out.empty() || out.back() != row)
            out.push_back(row);
    }
    return out;
}

// The runs from the first one at (pos, row) on, `count` of them.
std::vector<Span> window(const std::vector<Span> &all, int32_t pos, int32_t row, size_t count)
{
    for (size_t i = 0; i < all.size(); i++)
        if (all[i].pos == pos && all[i].row == row)
            return std::vector<Span>(all.begin() + static_cast<long>(i),
                                     all.begin() + static_cast<long>(std::min(all.size(), i + count)));
    return {};
}

TEST(PtFlow, JumpsAndBreaks)
{
    struct Case {
        const char *name;
        std::vector<At> cells;
        Pos from;
        std::vector<Span> want;
    } cases[] = {
        {"B05 on row 10 of position 2: rest of the row, then position 5",
         {{2, 10, 0, 0xB, 5}},
         {2, 9},
         {{2, 9, 6}, {4, 63, 6}, {5, 0, 6}}},
        {"B00 leaves the position at -1 until the row ends",
         {{1, 0, 2, 0xB, 0}},
         {0, 63},
         {{0, 63, 6}, {-1, 63, 6}, {0, 0, 6}}},
        {"D32 continues at row 32 of the next position", {{3, 0, 3, 0xD, 0x32}}, {3, 63}, {{3, 63, 6}, {4, 32, 6}}},
        {"B05 then D12 on one row", {{0, 0, 0, 0xB, 5}, {0, 0, 1, 0xD, 0x12}}, {4, 63}, {{4, 63, 6}, {5, 12, 6}}},
        {"D12 then B05 on one row", {{0, 0, 0, 0xD, 0x12}, {0, 0, 1, 0xB, 5}}, {4, 63}, {{4, 63, 6}, {5, 12, 6}}},
        {"D70 (row 70) goes to row 0", {{0, 0, 0, 0xD, 0x70}}, {0, 63}, {{0, 63, 6}, {1, 0, 6}}},
        {"B past the song length restarts", {{0, 1, 0, 0xB, 0x60}}, {95, 63}, {{95, 63, 6}, {0, 0, 6}}},
    };
    for (const Case &c : cases) {
        auto all = runs(song(6, c.cells), 6 * 64 * 5);
        EXPECT_EQ(window(all, c.from.pos, c.from.row, c.want.size()), c.want) << c.name;
    }
}

TEST(PtFlow, SongEndContinuesAtRestart)
{
    // F01 on the first row: one tick per row, 64 ticks per position.
    std::vector<int32_t> order;
    Mod mod = song(3, {{0, 0, 0, 0xF, 1}});
    mod.restart = 1;
    for (const Span &r : runs(mod, 64 * 6))
        if (order.empty() || order.back() != r.pos)
            order.push_back(r.pos);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 1, 2, 1}));

    // Song length 0: the pattern at the restart position, over and over.
    Mod zero = song(3, {{2, 0, 0, 0xF, 1}});
    zero.songlen = 0;
    zero.restart = 2;
    auto all = runs(zero, 64 * 3 + 1);
    for (const Span &r : all)
        EXPECT_EQ(r.pos, 2);
    EXPECT_EQ(all.back(), (Span{2, 0, 1}));
    EXPECT_EQ(pt_curpattern, 2);
}

TEST(PtFlow, PatternLoop)
{
    // E60 on row 2, E62 on row 4: rows 2-4 play three times.
    EXPECT_EQ(played_rows(song(1, {{0, 0, 1, 0xF, 1}, {0, 2, 0, 0xE, 0x60}, {0, 4, 0, 0xE, 0x62}}), 12),
              (std::vector<int32_t>{0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 5}));
}

TEST(PtFlow, LoopsAndJumpsNeverLeaveThePattern)
{
    // A loop start recorded after a loop jump on the same row is -1; a later
    // loop to it would fetch row -1. It plays row 0 instead.
    EXPECT_EQ(
        played_rows(song(1, {{0, 0, 2, 0xF, 1}, {0, 1, 1, 0xE, 0x61}, {0, 3, 0, 0xE, 0x61}, {0, 3, 1, 0xE, 0x60}}), 13),
        (std::vector<int32_t>{0, 1, 0, 1, 2, 3, 0, 1, 0, 1, 2, 3, 4}));

    // A jump whose wrap a pattern loop cancels would fetch order entry -1 or
    // 254; the song goes on at the restart position.
    for (int target : {0x00, 0xFF}) {
        auto all = runs(song(2, {{0, 0, 2, 0xF, 1}, {0, 5, 0, 0xB, target}, {0, 5, 1, 0xE, 0x61}}), 8);
        EXPECT_EQ(all[6], (Span{0, 0, 1})) << target;
    }
}

TEST(PtFlow, PatternDelay)
{
    // EE2 in channel 0, A01 in channel 1: the row lasts 18 ticks; the ticks
    // where it would end make no call at all, the others keep sliding.
    Mod mod;
    mod.samples[1] = {100, 0, 64, 0, 0};
    mod.cell(0, 0, 0, 0, 0, 0xE, 0xE2);
    mod.cell(0, 0, 1, 1, 428, 0xA, 0x01);
    auto bytes = mod.build();
    install_recorder();
    ASSERT_EQ(pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    pt_init();
    std::vector<std::string> ch1;
    for (int t = 0; t < 19; t++) {
        calls.clear();
        pt_play();
        if (t < 18) {
            EXPECT_EQ(pt_rowcount, 0) << t;
        }
        ch1.push_back(channel_calls(calls, 1));
    }
    EXPECT_EQ(pt_rowcount, 1);
    EXPECT_EQ(ch1, (std::vector<std::string>{"vol64 pan144 smp1 per428 ofs0", "vol63", "vol62", "vol61", "vol60",
                                             "vol59", "-", "vol58", "vol57", "vol56", "vol55", "vol54", "-", "vol53",
                                             "vol52", "vol51", "vol50", "vol49", ""}));

    // EE1 and EE3 in two channels: the row is held three more times.
    auto all = runs(song(1, {{0, 0, 0, 0xE, 0xE1}, {0, 0, 1, 0xE, 0xE3}}), 30);
    EXPECT_EQ(all[0], (Span{0, 0, 24}));
}

TEST(PtFlow, SpeedAndTempo)
{
    run({{"F00 freezes the row: every tick is its first tick",
          {{0, 1, 428, 0xF, 0}},
          {NOTE, NOTE, NOTE, NOTE, NOTE, NOTE, NOTE, NOTE}}});
    EXPECT_EQ(pt_rowcount, 0);
    EXPECT_EQ(pt_vbcount, 0u);

    auto fast = runs(song(1, {{0, 0, 0, 0xF, 1}}), 5);
    EXPECT_EQ(fast, (std::vector<Span>{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}));

    auto tempo = runs(song(1, {{0, 0, 0, 0xF, 0x20}}), 12);
    EXPECT_EQ(tempo[0], (Span{0, 0, 6}));
    EXPECT_EQ(pt_bpmtempo, 32);
    EXPECT_EQ(pt_vbtempo, 6u);
}

} // namespace
