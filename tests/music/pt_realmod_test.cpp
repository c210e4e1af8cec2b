// Real modules nobody here wrote (Debian's tecnoballz-data and freedroid-data):
// each loads or is cleanly rejected, registers only bytes inside the file, and
// plays 20000 ticks with driver arguments in range and positions that follow
// the order table. Skipped when the packages are not installed.
#include "music/pt.h"
#include "music/sd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *const module_dirs[] = {"/usr/share/games/tecnoballz/musics", "/usr/share/games/freedroid/sound"};

// The module being checked, for the driver table's range checks.
const uint8_t *mod_begin, *mod_end;
// Kept at namespace scope because the driver callbacks capture nothing and so can reach only
// globals; emptied before each module.
std::vector<std::string> faults;

// A snapshot of the player's position, row, pattern and cell pointer, taken while ticking and
// checked after the run.
struct RowStart {
    int32_t pos, row, pattern;
    const uint8_t *line;
};
std::vector<RowStart> row_starts;

void fault(const std::string &what)
{
    // Ten are enough to diagnose a module; one bad value could otherwise repeat on thousands of
    // ticks.
    if (faults.size() < 10)
        faults.push_back(what);
}

void install_checking_table()
{
    sd_getsample = [](int slot, int8_t *data, uint32_t len, uint32_t ls, uint32_t le, int flag) {
        // With len 64 and no loop, the last byte read is 63; a loop end of 64 moves it to 64. A
        // len of 0 wraps here, but the check below faults it anyway.
        const uint8_t *p = reinterpret_cast<const uint8_t *>(data);
        // The mixer reads bytes 0 .. max(len - 1, loop end) of a slot.
        uint64_t last = len - 1;
        if (flag && le > last)
            last = le;
        if (slot < 1 || slot > 31 || len == 0 || p < mod_begin || p + last >= mod_end)
            fault("sample " + std::to_string(slot) + " outside the module");
        // The loop end may equal the length: for len 64, an end of 64 passes and 65 faults, as
        // does an empty loop with ls equal to le.
        if (flag && !(ls < le && le < len + 1))
            fault("sample " + std::to_string(slot) + " loop " + std::to_string(ls) + ".." + std::to_string(le));
        return 1;
    };
    sd_selectchannel = [](int c) {
        if (c < 0 || static_cast<uint32_t>(c) >= pt_channels)
            fault("channel " + std::to_string(c));
        // Recording only on channel 0 gives one entry per row start instead of one per channel.
        if (c == 0 && pt_vbcount == 0)
            row_starts.push_back({pt_songpos, pt_rowcount, pt_curpattern, pt_lineptr});
    };
    sd_setsample = [](int s) {
        if (s < 1 || s > 31)
            fault("sample " + std::to_string(s));
    };
    sd_setamigaperiod = [](int32_t p) {
        if (p < 0)
            fault("period " + std::to_string(p));
        return 1;
    };
    sd_setvolume = [](int v) {
        if (v < 0 || v > 255)
            fault("volume " + std::to_string(v));
    };
    sd_setpanning = [](int p) {
        if (p < 0 || p > 255)
            fault("panning " + std::to_string(p));
    };
    sd_setoffset = [](uint32_t) { return 1; };
    sd_setmainvolume = [](int) {};
    sd_setactivechannels = [](int n) {
        if (n < 1 || n > 32)
            fault("active channels " + std::to_string(n));
    };
}

std::vector<fs::path> real_modules()
{
    std::vector<fs::path> out;
    for (const char *dir : module_dirs) {
        // Passing an error code makes a missing directory yield an empty range instead of
        // throwing, so an absent package just adds no files.
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".mod")
                out.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// Position targets of the B commands in the row at `line`.
std::set<int32_t> jump_targets(const uint8_t *line)
{
    std::set<int32_t> out;
    // A target past the song's end counts as the restart position: with pt_songlen 20, parameter 5
    // gives 5 and parameter 30 gives pt_repstart.
    for (uint32_t c = 0; c < pt_channels; c++)
        if (line[c * 4 + 2] == 0xB)
            out.insert(line[c * 4 + 3] < pt_songlen ? line[c * 4 + 3] : pt_repstart);
    return out;
}

TEST(PtRealModules, LoadAndPlay20000Ticks)
{
    auto files = real_modules();
    if (files.empty())
        GTEST_SKIP() << "tecnoballz-data and freedroid-data are not installed";
    int loaded = 0, rejected = 0;
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The bounds and the table must be in place before loading, so that every sample
        // registration is checked against this file's bytes.
        mod_begin = bytes.data();
        mod_end = bytes.data() + bytes.size();
        faults.clear();
        install_checking_table();
        // The size test comes first so that a file shorter than the 17-character signature is not
        // read past its end.
        const bool xm = bytes.size() >= 17 && std::string(bytes.begin(), bytes.begin() + 17) == "Extended Module: ";
        if (!pt_takemod(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
            // Only an XM file may be refused; any other rejection fails the test.
            EXPECT_TRUE(xm) << "rejected: " << pt_errorstr;
            EXPECT_STREQ(pt_errorstr, "pt_takemod error: unknown module type!");
            EXPECT_EQ(pt_channels, 0u);
            rejected++;
            continue;
        }
        EXPECT_FALSE(xm) << "an XM file was taken";
        loaded++;
        pt_init();

        // Row starts, seen when channel 0 is selected on a first tick: the
        // row has just been fetched and no command has run yet.
        row_starts.clear();
        for (int t = 0; t < 20000; t++)
            pt_play();
        int rows_started = 0, positions = 0;
        const RowStart *prev = nullptr;
        for (const RowStart &r : row_starts) {
            // The pointer alone can't identify a repeat, since two positions that play the same
            // pattern share its row addresses.
            if (prev != nullptr && r.line == prev->line && r.pos == prev->pos)
                continue; // the same row again (speed 0, or a one-row loop)
            rows_started++;
            // These range checks stop the test before a bad value can index the tables below.
            ASSERT_GE(r.pos, 0);
            ASSERT_LT(r.pos, 128);
            ASSERT_EQ(r.pattern, pt_order[r.pos]);
            ASSERT_GE(r.row, 0);
            ASSERT_LT(r.row, 64);
            // Cells are 4 bytes, so with 4 channels row 10 starts 160 bytes into its pattern.
            ASSERT_EQ(r.line, pt_patterns[r.pattern] + r.row * pt_channels * 4);
            if (prev == nullptr) {
                EXPECT_EQ(r.pos, pt_songlen > 0 ? 0 : pt_repstart);
            } else if (r.pos != prev->pos) {
                positions++;
                // With length 20 and restart 0, 4 to 5 is a next step and 19 to 0 a wrap; any
                // other move needs a B command in the row just left.
                const bool next = r.pos == prev->pos + 1 && r.pos < pt_songlen;
                const bool wrap = r.pos == pt_repstart && prev->pos + 1 >= pt_songlen;
                const bool jump = jump_targets(prev->line).count(r.pos) != 0;
                EXPECT_TRUE(next || wrap || jump) << "position " << prev->pos << " -> " << r.pos;
            }
            prev = &r;
        }
        // That is 625 rows, the count if each row lasted 32 ticks; repeats skipped above don't
        // count.
        EXPECT_GT(rows_started, 20000 / 32);
        EXPECT_GT(positions, 0);
        // The message is evaluated only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
    // Without this, a run in which every file was rejected could pass.
    EXPECT_GT(loaded, 0);
    std::printf("%d modules played, %d rejected\n", loaded, rejected);
}

} // namespace
