// The demo's module through the demo's own loader, player and mixer: every
// position in order, the length the timeline expects, and the loudness targets.
#include "demo/music_start.h"
#include "music/mix.h"
#include "music/mzx.h"
#include "music/pt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The title songc writes into the module: the score's `title` line.
std::string score_title()
{
    std::ifstream score(ZOOT_SOURCE_DIR "/data/bigtune.score");
    std::string line;
    while (std::getline(score, line))
        if (line.rfind("title ", 0) == 0) {
            size_t a = line.find_first_not_of(" \t", 5), b = line.find_last_not_of(" \t\r");
            return a == std::string::npos ? "" : line.substr(a, b + 1 - a);
        }
    return "";
}

// The module's title, its unprintable bytes as '?'.
std::string module_title(const std::vector<uint8_t> &mod, size_t n)
{
    std::string t;
    for (size_t i = 0; i < 20 && i < n && mod[i]; i++)
        t += std::isprint(mod[i]) ? static_cast<char>(mod[i]) : '?';
    return t;
}

TEST(Bigtune, PlaysEveryPositionAtTheRightLevel)
{
    std::FILE *f = std::fopen(ZOOT_SOURCE_DIR "/data/bigtune.mod", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> mod(1000000);
    size_t n = std::fread(mod.data(), 1, mod.size(), f);
    std::fclose(f);
    // A module of one's own in its place (a title other than the score's) is
    // not the soundtrack this test measures.
    std::string title = module_title(mod, n), score = score_title();
    if (title != score)
        GTEST_SKIP() << "data/bigtune.mod was not built by songc from data/bigtune.score (its title is \"" << title
                     << "\", the score's \"" << score
                     << "\"): this test measures the demo's own soundtrack (an 8CHN module of 26 positions or "
                        "more, under 500 KB, position 25 starting 195 to 215 s in, -16 to -12 dB RMS)";
    ASSERT_LT(n, 512000u); // under about 500 KB

    sd_mix_setfunctions();
    sd_mix_init(MZX_OUTRATE);
    sd_mix_setmainvolume(64);
    ASSERT_EQ(pt_takemod(mod.data(), static_cast<uint32_t>(n)), 1) << pt_errorstr;
    EXPECT_EQ(pt_channels, 8u);
    EXPECT_EQ(std::string(pt_modid), "8CHN");
    ASSERT_GE(pt_songlen, 26);
    pt_init();

    // One tick of output samples, as in the demo's audio callback.
    constexpr int kTick = mzx_ticklength(MUSIC_TICKRATE);
    int16_t out[kTick];
    std::vector<int> order;       // positions in the order they start
    std::vector<long> first_tick; // tick at which each starts
    double sum = 0;
    long count = 0, clipped = 0;
    for (long tick = 0; tick < MUSIC_TICKRATE * 300L; tick++) {
        pt_play();
        if (order.empty() || pt_songpos != order.back()) {
            if (!order.empty() && pt_songpos < order.back())
                break; // wrapped to the restart position: the song is over
            order.push_back(pt_songpos);
            first_tick.push_back(tick);
        }
        sd_mix_mono(out, kTick, 1);
        for (int16_t v : out) {
            sum += static_cast<double>(v) * v;
            clipped += (v == 32767 || v == -32768);
        }
        count += kTick;
    }
    std::vector<int> want(pt_songlen);
    for (int i = 0; i < pt_songlen; i++)
        want[i] = i;
    EXPECT_EQ(order, want);
    // The demo ends when position 25 starts: about 3.4 minutes in.
    ASSERT_GT(first_tick.size(), 25u);
    double end_s = first_tick[25] * kTick / static_cast<double>(MZX_OUTRATE);
    EXPECT_GT(end_s, 195.0);
    EXPECT_LT(end_s, 215.0);

    double rms_db = 10 * std::log10(sum / count / (32768.0 * 32768.0));
    EXPECT_GE(rms_db, -16.0);
    EXPECT_LE(rms_db, -12.0);
    EXPECT_LT(static_cast<double>(clipped) / count, 0.001) << clipped << " clipped samples";
}

} // namespace
