// The audio callback's tick carry: every tick covers exactly 44100 / rate
// samples whatever the buffer size, and the worked table for 2048-sample
// buffers at 47 ticks per second.
#include "music/mix.h"
#include "music/mzx.h"
#include "music/pace.h"
#include "music/pt.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Stands in for the player's driver calls: at tick t voice 0 gets volume
// t + 1, so every output sample tells which tick it belongs to. The sample is
// a looped run of ones, so a sample's value is the gain of that volume.
int tick_count;

void volume_tick()
{
    sd_mix_selectchannel(0);
    sd_mix_setvolume(tick_count + 1);
    tick_count++;
}

struct Callback : ::testing::Test {
    std::vector<int8_t> ones = std::vector<int8_t>(64, 1);
    void SetUp() override
    {
        sd_mix_init(44100);
        sd_mix_setmainvolume(64);
        sd_mix_setactivechannels(1);
        sd_mix_getsample(1, ones.data(), 64, 0, 63, 1);
        sd_mix_selectchannel(0);
        sd_mix_setsample(1);
        sd_mix_setamigaperiod(428);
        sd_mix_setoffset(0);
        tick_count = 0;
        pt_channels = 0; // the player stays idle; volume_tick plays its part
        mzx_tickhook = volume_tick;
        mzx_carry = 0;
    }
    void TearDown() override
    {
        mzx_tickhook = nullptr;
        mzx_rate = 0;
        mzx_carry = 0;
    }
    // Renders `total` samples in buffers of `n`; returns each sample's tick.
    std::vector<int> render(int total, int n)
    {
        std::vector<int> gain_tick(200, -1);
        for (int t = 0; t < 64; t++)
            gain_tick[static_cast<size_t>(mix_gain(t + 1))] = t;
        std::vector<int> ticks;
        std::vector<int16_t> buf(static_cast<size_t>(n));
        while (static_cast<int>(ticks.size()) < total) {
            mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data()), n * 2);
            for (int16_t v : buf)
                ticks.push_back(gain_tick[static_cast<size_t>(v)]);
        }
        ticks.resize(static_cast<size_t>(total));
        return ticks;
    }
};

TEST_F(Callback, WorkedCarryTableFor2048SampleBuffers)
{
    ASSERT_EQ(mzx_start(47), 1); // no device open: only sets the rate
    struct {
        int carried;
        std::vector<int> starts; // buffer indices where new ticks begin
        int carry_after;
    } table[] = {
        {0, {0, 938, 1876}, 766}, {766, {766, 1704}, 594}, {594, {594, 1532}, 422},
        {422, {422, 1360}, 250},  {250, {250, 1188}, 78},  {78, {78, 1016, 1954}, 844},
    };
    std::vector<int16_t> buf(2048);
    for (auto &row : table) {
        EXPECT_EQ(mzx_carry, row.carried);
        int first = tick_count;
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data()), 4096);
        std::vector<int> starts;
        for (int k = 0; k < 2048; k++)
            if (k == 0 ? row.carried == 0 : buf[static_cast<size_t>(k)] != buf[static_cast<size_t>(k - 1)]) {
                starts.push_back(k);
            }
        EXPECT_EQ(starts, row.starts);
        EXPECT_EQ(tick_count - first, static_cast<int>(row.starts.size()));
        EXPECT_EQ(mzx_carry, row.carry_after);
    }
}

TEST_F(Callback, EveryTickCoversExactlyOneSpanForAnyBufferSize)
{
    struct {
        int rate, buffer;
    } cases[] = {
        {47, 2048}, {47, 938}, {47, 939},   {47, 937},
        {47, 100},  {47, 1},   {47, 44100}, {50, 882}, // buffers ending exactly on tick ends leave no carry
        {1, 2048},                                     // one tick of 44100 samples, mixed in several calls
        {7, 5000},
    };
    for (auto c : cases) {
        SetUp();
        ASSERT_EQ(mzx_start(c.rate), 1);
        int span = 44100 / c.rate;
        int total = span * 3 + 17;
        auto ticks = render(total, c.buffer);
        for (int k = 0; k < total; k++) {
            ASSERT_EQ(ticks[static_cast<size_t>(k)], k / span)
                << "rate " << c.rate << " buffer " << c.buffer << " sample " << k;
        }
        if (c.buffer % span == 0) {
            EXPECT_EQ(mzx_carry, 0);
        }
    }
}

TEST_F(Callback, RefusesRatesWithoutAWholeSampleATick)
{
    ASSERT_EQ(mzx_start(47), 1);
    EXPECT_EQ(mzx_start(0), 0);
    EXPECT_EQ(mzx_start(-3), 0);
    EXPECT_EQ(mzx_start(44101), 0); // a tick of 0 samples would never end a buffer
    EXPECT_EQ(mzx_rate, 47);
    ASSERT_EQ(mzx_start(44100), 1); // one tick per sample
    auto ticks = render(5, 5);
    EXPECT_EQ(ticks, (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace

namespace {

// A 4-channel module of `positions` order entries, all pattern 0, whose first
// row sets speed 1 (one tick per row) and starts a short looped sample.
std::vector<uint8_t> one_tick_rows_module(int positions)
{
    std::vector<uint8_t> m(1084, 0);
    m[20 + 22] = 0, m[20 + 23] = 16; // sample 1: 16 words
    m[20 + 25] = 64;                 // volume
    m[20 + 29] = 16;                 // loop length 16 words
    for (int s = 1; s < 31; s++)
        m[20 + s * 30 + 29] = 1;
    m[950] = static_cast<uint8_t>(positions);
    std::memcpy(&m[1080], "M.K.", 4);
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    pattern[0] = 0x01, pattern[1] = 0xAC, pattern[2] = 0x1F, pattern[3] = 0x01; // sample 1, period 428, F01
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; i++)
        m.push_back(static_cast<uint8_t>(i * 4));
    return m;
}

void one_buffer(int samples)
{
    std::vector<int16_t> buf(static_cast<size_t>(samples));
    mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data()), samples * 2);
}

TEST(FrontEnd, PositionIsPublishedAfterEachTick)
{
    auto module = one_tick_rows_module(13);
    ASSERT_EQ(mzx_init_silent(), 1);
    ASSERT_EQ(mzx_get(module.data(), static_cast<uint32_t>(module.size())), 1);
    EXPECT_EQ(mzx_position(), -37) << "one tick before row 0";
    mzx_rate = 47; // set directly: mzx_start would start the silent device's thread
    mzx_carry = 0;
    one_buffer(938);
    EXPECT_EQ(mzx_position(), 0) << "row 0 of position 0";
    for (int t = 0; t < 12 * 64 + 5; t++)
        one_buffer(938);
    EXPECT_EQ(mzx_position(), 1205) << "row 5 of position 12";
    EXPECT_EQ(mzx_position(), pt_songpos * 100 + pt_rowcount);
    mzx_rate = 0;
}

TEST(FrontEnd, RejectedModuleLeavesPositionZeroAndSilence)
{
    std::vector<uint8_t> junk(3000, 0);
    ASSERT_EQ(mzx_init_silent(), 1);
    EXPECT_EQ(mzx_get(junk.data(), static_cast<uint32_t>(junk.size())), 0);
    EXPECT_EQ(mzx_position(), 0);
    mzx_rate = 47;
    mzx_carry = 0;
    std::vector<int16_t> buf(2048, 123);
    for (int i = 0; i < 3; i++) {
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(buf.data()), 4096);
        EXPECT_EQ(buf, std::vector<int16_t>(2048, 0));
    }
    EXPECT_EQ(mzx_position(), 0);
    mzx_rate = 0;
    mzx_carry = 0;
}

// Pacing by hand: the position of the tick that plays a given sample, while
// the published position runs ahead with the mixing. Rows of one tick make
// tick k row k.
TEST(Pace, PositionOfTheSampleBeingHeard)
{
    auto module = one_tick_rows_module(13);
    ASSERT_EQ(mzx_init_silent(), 1);
    ASSERT_EQ(mzx_get(module.data(), static_cast<uint32_t>(module.size())), 1);
    mzx_rate = 47; // set directly: mzx_start would start the silent device's thread
    mzx_carry = 0;
    pace_reset();
    EXPECT_EQ(pace_position_at(0), -37) << "nothing mixed yet";
    for (int b = 0; b < 40; b++)
        pace_mix(); // 81920 samples: ticks 0..87 begun
    EXPECT_EQ(pace_mixed, 40 * MZX_BUFFER);
    EXPECT_EQ(mzx_position(), 100 + 23) << "published: the latest tick, row 87";
    const struct {
        int64_t sample;
        int32_t pos;
    } cases[] = {
        {-1, -37}, // before the first sample
        {0, 0},
        {937, 0}, // tick 0 is row 0
        {938, 1},
        {938 * 63, 63},      // ...
        {938 * 64, 100},     // row 0 of position 1
        {938 * 87 + 5, 123}, // the last tick begun, mixed only in part
        {1000000, 123},      // not mixed yet: the latest tick
    };
    for (const auto &c : cases)
        EXPECT_EQ(pace_position_at(c.sample), c.pos) << "sample " << c.sample;
    EXPECT_EQ(pace_position_since(938 * 5 + 100), 938 * 5) << "row 5 is heard from its tick on";
    EXPECT_EQ(pace_position_since(500000), 500000) << "not mixed yet";

    pace_fill_to(40 * MZX_BUFFER + 1);
    EXPECT_EQ(pace_mixed, 41 * MZX_BUFFER) << "whole buffers, up to the sample asked for";
    pace_fill_to(10);
    EXPECT_EQ(pace_mixed, 41 * MZX_BUFFER) << "nothing more when it is already there";
    mzx_tickhook = nullptr;
    mzx_rate = 0;
    mzx_carry = 0;
}

// The watched position is remembered from its first tick on: here the song's
// last tick (position 12, row 63, tick 831), which is long gone from the
// kept ticks when it is looked at after the song has come round again.
TEST(Pace, WatchedPositionOnceReached)
{
    auto module = one_tick_rows_module(13);
    ASSERT_EQ(mzx_init_silent(), 1);
    ASSERT_EQ(mzx_get(module.data(), static_cast<uint32_t>(module.size())), 1);
    mzx_rate = 47;
    mzx_carry = 0;
    pace_reset();
    mzx_watch(1263);
    pace_fill_to(938 * 831 - MZX_BUFFER);
    EXPECT_EQ(mzx_reached_at(), -1) << "tick 831 not begun";
    pace_fill_to(938 * 2000);
    EXPECT_EQ(mzx_reached_at(), 938 * 831);
    EXPECT_EQ(mzx_reached_pos(), 1263);
    EXPECT_NE(pace_position_at(938 * 831), 1263) << "no longer among the kept ticks";
    // A frame shows the end once it has been heard, though the song has left it.
    EXPECT_EQ(mzx_endhold(5, 938 * 831 - 1), 5) << "not heard yet";
    EXPECT_EQ(mzx_endhold(5, 938 * 831), 1263);
    EXPECT_EQ(mzx_endhold(1300, 938 * 831), 1300) << "beyond the end already";
    mzx_watch(1300);
    pace_fill_to(938 * 3000);
    EXPECT_EQ(mzx_reached_at(), -1) << "never reached";
    ASSERT_EQ(mzx_get(module.data(), static_cast<uint32_t>(module.size())), 1);
    EXPECT_EQ(mzx_reached_at(), -1);
    mzx_tickhook = nullptr;
    mzx_rate = 0;
    mzx_carry = 0;
}

// A start later in the song: skipping an odd number of samples leaves the
// buffers after it as they are in a run from the start. And ticks played
// elsewhere (an audio worklet's, handed over by position) make the same
// record and end note as ticks played here.
TEST(Pace, SkippedStartAndTicksPlayedElsewhere)
{
    const auto module = one_tick_rows_module(13);
    std::vector<uint8_t> playing;
    auto launch = [&] {
        playing = module; // the loader decodes the patterns in place: a fresh copy each time
        ASSERT_EQ(mzx_init_silent(), 1);
        ASSERT_EQ(mzx_get(playing.data(), static_cast<uint32_t>(playing.size())), 1);
        mzx_rate = 47;
        mzx_carry = 0;
        pace_reset();
        mzx_watch(1263);
    };
    const int64_t skip = 938 * 100 + 17;
    launch();
    std::vector<int16_t> whole;
    while (static_cast<int64_t>(whole.size()) < skip + 4 * MZX_BUFFER) {
        const int16_t *b = pace_mix();
        whole.insert(whole.end(), b, b + MZX_BUFFER);
    }
    launch();
    pace_skip(skip);
    EXPECT_EQ(pace_mixed, skip);
    EXPECT_EQ(pace_position_at(skip), 100 + 36) << "tick 100: position 1, row 36";
    for (int b = 0; b < 3; b++) {
        const int16_t *buf = pace_mix();
        EXPECT_TRUE(std::equal(buf, buf + MZX_BUFFER, whole.begin() + skip + b * MZX_BUFFER)) << "buffer " << b;
    }

    launch();
    pace_fill_to(938 * 900);
    const int64_t reached = mzx_reached_at();
    std::vector<int32_t> here;
    for (int64_t t = 0; t < 900; t++)
        here.push_back(pace_position_at(t * 938));
    ASSERT_EQ(reached, 938 * 831);
    launch();
    for (int32_t t = 0; t < 900; t++)
        mzx_played(t % 832 / 64 * 100 + t % 832 % 64); // the song's 13 positions of 64 one-tick rows, then again
    EXPECT_EQ(mzx_reached_at(), reached);
    EXPECT_EQ(mzx_reached_pos(), 1263);
    for (int64_t t = 0; t < 900; t += 7)
        EXPECT_EQ(pace_position_at(t * 938), here[static_cast<size_t>(t)]) << "tick " << t;
    mzx_tickhook = nullptr;
    mzx_rate = 0;
    mzx_carry = 0;
}

} // namespace
