// Software mixer: period-to-step and gain tables, output conversion, and the
// life of a voice (looping, parking, offsets, take-over between calls).
#include "music/mix.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A fresh mixer at 44100 Hz, main volume 64, one active voice.
struct Mixer : ::testing::Test {
    void SetUp() override
    {
        sd_mix_init(44100);
        sd_mix_setmainvolume(64);
        sd_mix_setactivechannels(1);
    }
    // Registers `data` in slot 1 and puts it on voice 0 at volume `vol`,
    // period `period`, starting at `offset`.
    void play(std::vector<int8_t> &data, uint32_t loop_start, uint32_t loop_end, int loop_flag, int vol, int32_t period,
              uint32_t offset = 0)
    {
        sd_mix_getsample(1, data.data(), static_cast<uint32_t>(data.size()), loop_start, loop_end, loop_flag);
        sd_mix_selectchannel(0);
        sd_mix_setsample(1);
        sd_mix_setvolume(vol);
        sd_mix_setamigaperiod(period);
        sd_mix_setoffset(offset);
    }
    // Mixes n samples of 16-bit output.
    std::vector<int16_t> mix(int n)
    {
        std::vector<int16_t> out(static_cast<size_t>(n) + 1, 0x5555);
        sd_mix_mono(out.data(), n, 1);
        EXPECT_EQ(out[static_cast<size_t>(n)], 0x5555) << "wrote past the count";
        out.pop_back();
        return out;
    }
    // Mixes one sample at a time and returns the byte index played each time.
    std::vector<uint32_t> positions(int n)
    {
        std::vector<uint32_t> pos;
        for (int k = 0; k < n; k++) {
            mix(1);
            pos.push_back(mix_shadow[0].pos);
        }
        return pos;
    }
};

// A ramp of distinct bytes: byte i is (i % 251) - 125, so a played byte tells
// its index within 251.
std::vector<int8_t> ramp(size_t n)
{
    std::vector<int8_t> d(n);
    for (size_t i = 0; i < n; i++)
        d[i] = static_cast<int8_t>(static_cast<int>(i % 251) - 125);
    return d;
}

TEST(MixStep, PeriodToStepAt44100)
{
    sd_mix_init(44100);
    struct {
        int32_t period;
        uint32_t step, frac;
    } cases[] = {
        {428, 0, 807083520},            // about 0.187914 bytes per output sample
        {80, 1, 22930688},              // just above one byte
        {856, 0, 403541760}, {0, 0, 0}, // frozen
        {-5, 0, 0},                     // outside the range: frozen rather than a wild step
        {1, 80, 1834467072},            // 3546836 / 44100 = 80.427...
    };
    for (auto c : cases) {
        uint32_t step = 99, frac = 99;
        mix_period_step(c.period, &step, &frac);
        EXPECT_EQ(step, c.step) << "period " << c.period;
        EXPECT_EQ(frac, c.frac) << "period " << c.period;
        EXPECT_EQ(frac & 0xFF, 0u) << "24-bit fraction";
    }
}

TEST(MixStep, SetAmigaPeriodFlagsTheVoice)
{
    sd_mix_init(22050);
    sd_mix_selectchannel(3);
    mix_voices[3].step_changed = 0;
    EXPECT_EQ(sd_mix_setamigaperiod(428), 1);
    EXPECT_EQ(mix_voices[3].step, 0u);
    EXPECT_EQ(mix_voices[3].step_frac, 1614167296u); // about twice the step at half the rate
    EXPECT_EQ(mix_voices[3].step_changed, 1);
}

TEST(MixGain, VolumeTimesMainVolumeOver63)
{
    struct {
        int main, vol, gain;
    } cases[] = {
        {64, 64, 129}, {63, 64, 127}, {252, 64, 510}, {1, 1, 0}, {64, 0, 0}, {64, 255, 516},
    };
    for (auto c : cases) {
        sd_mix_setmainvolume(c.main);
        EXPECT_EQ(mix_gain(c.vol), c.gain) << "main " << c.main << " vol " << c.vol;
    }
}

TEST(MixGain, MainVolumeCapsAt252)
{
    struct {
        int given, stored;
    } cases[] = {{0, 0}, {64, 64}, {252, 252}, {253, 252}, {1000, 252}};
    for (auto c : cases) {
        sd_mix_setmainvolume(c.given);
        EXPECT_EQ(mix_mainvolume, c.stored);
    }
}

TEST(MixOutput, SixteenAndEightBitConversion)
{
    struct {
        int32_t sum;
        int16_t s16;
        uint8_t u8;
    } cases[] = {
        {0, 0, 128},          {-1, -1, 127},        {512, 512, 129},      {65023, 32767, 254},
        {65024, 32767, 255},  {700000, 32767, 255}, {-65024, -32768, 1},  {-65025, -32768, 0},
        {-900000, -32768, 0}, {32767, 32767, 191},  {-32768, -32768, 64},
    };
    for (auto c : cases) {
        mix_buffer[0] = c.sum;
        int16_t s16 = 0;
        uint8_t u8 = 0;
        mix_output(&s16, 1, 1);
        mix_output(&u8, 1, 0);
        EXPECT_EQ(s16, c.s16) << "sum " << c.sum;
        EXPECT_EQ(u8, c.u8) << "sum " << c.sum;
    }
}

TEST_F(Mixer, FourFullScaleVoicesClip)
{
    std::vector<int8_t> loud(64, 127);
    sd_mix_setactivechannels(4);
    sd_mix_getsample(1, loud.data(), 64, 0, 63, 1);
    for (int c = 0; c < 4; c++) {
        sd_mix_selectchannel(c);
        sd_mix_setsample(1);
        sd_mix_setvolume(64);
        sd_mix_setamigaperiod(428);
        sd_mix_setoffset(0);
    }
    auto out = mix(8);
    EXPECT_EQ(mix_buffer[0], 65532); // 4 x 127 x 129
    for (int16_t v : out)
        EXPECT_EQ(v, 32767);
    uint8_t u8[8];
    sd_mix_mono(u8, 8, 0);
    EXPECT_EQ(u8[7], 255);
}

TEST_F(Mixer, FirstSampleAfterOffsetZero)
{
    auto data = ramp(1000);
    play(data, 0, 0, 0, 64, 428);
    EXPECT_EQ(mix(1)[0], data[0] * 129) << "step below 1 plays byte 0";
    play(data, 0, 0, 0, 64, 80);
    EXPECT_EQ(mix(1)[0], data[1] * 129) << "step above 1 plays byte 1";
}

TEST_F(Mixer, LoopPlaysTheLoopEndByteThenGoesToLoopStartPlusOne)
{
    auto data = ramp(400);
    play(data, 100, 300, 1, 1, 428, 290); // gain 2 at main volume 64, volume 1
    auto pos = positions(200);
    std::vector<uint32_t> seen;
    for (uint32_t p : pos)
        if (seen.empty() || seen.back() != p)
            seen.push_back(p);
    ASSERT_GE(seen.size(), 20u);
    std::vector<uint32_t> want;
    for (uint32_t p = 290; p <= 300; p++)
        want.push_back(p);
    for (uint32_t p = 101; want.size() < seen.size(); p++)
        want.push_back(p);
    EXPECT_EQ(seen, want);
}

TEST_F(Mixer, OneShotParksAtByteZeroUntilANewPeriodOrOffset)
{
    auto data = ramp(1000);
    data[0] = 7;
    play(data, 0, 0, 0, 64, 80, 990); // step just above 1
    auto out = mix(40);
    // Bytes 991..999, then the very sample that passes the end plays byte 0.
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(out[static_cast<size_t>(k)], data[static_cast<size_t>(991 + k)] * 129) << k;
    for (size_t k = 9; k < out.size(); k++)
        ASSERT_EQ(out[k], 903) << k;
    EXPECT_EQ(mix_shadow[0].pos, 0u);
    EXPECT_EQ(mix_shadow[0].step | mix_shadow[0].step_frac, 0u);
    EXPECT_EQ(mix(5), std::vector<int16_t>(5, 903)) << "parked across calls";

    // Volume 0 silences it without moving it.
    sd_mix_setvolume(0);
    EXPECT_EQ(mix(5), std::vector<int16_t>(5, 0));
    sd_mix_setvolume(64);
    EXPECT_EQ(mix(2), std::vector<int16_t>(2, 903));

    // A new period alone plays the sample again from its start.
    sd_mix_setamigaperiod(80);
    out = mix(3);
    EXPECT_EQ(out[0], data[1] * 129);
    EXPECT_EQ(out[1], data[2] * 129);

    // A new offset moves it.
    sd_mix_setoffset(500);
    EXPECT_EQ(mix(1)[0], data[501] * 129);
}

TEST_F(Mixer, SetOffsetRules)
{
    auto data = ramp(1000);
    // Equal to or beyond the length: the position stays; beyond the loop end
    // too, the voice stops looping.
    play(data, 100, 300, 1, 64, 428, 50);
    mix(1);
    sd_mix_setoffset(1000);
    EXPECT_EQ(mix_voices[0].loop_flag, 0);
    EXPECT_EQ(mix(1)[0], data[50] * 129) << "position kept";

    play(data, 100, 300, 1, 64, 428, 50);
    sd_mix_setoffset(300); // not beyond the loop end: keeps looping
    EXPECT_EQ(mix_voices[0].loop_flag, 1);

    // Beyond the loop end but inside the sample: restarts there, plays once.
    play(data, 100, 300, 1, 64, 80, 0);
    sd_mix_setoffset(990);
    auto out = mix(20);
    EXPECT_EQ(out[0], data[991] * 129);
    EXPECT_EQ(out[19], data[0] * 129) << "parked at byte 0, not looped";
}

TEST_F(Mixer, NewSampleWithoutOffsetKeepsThePosition)
{
    auto a = ramp(1000);
    std::vector<int8_t> b(1000);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = static_cast<int8_t>(-a[i]);
    play(a, 0, 0, 0, 64, 428, 600);
    mix(10);
    uint32_t pos = mix_shadow[0].pos;
    sd_mix_getsample(2, b.data(), 1000, 0, 0, 0);
    sd_mix_setsample(2);
    int16_t v = mix(1)[0];
    EXPECT_GE(mix_shadow[0].pos, pos);
    EXPECT_EQ(v, b[mix_shadow[0].pos] * 129);
    EXPECT_NEAR(mix_shadow[0].pos, 602, 1);
}

TEST_F(Mixer, PeriodZeroFreezesTheVoice)
{
    auto data = ramp(1000);
    play(data, 0, 0, 0, 64, 0, 321);
    EXPECT_EQ(mix(50), std::vector<int16_t>(50, static_cast<int16_t>(data[321] * 129)));
    EXPECT_EQ(mix_shadow[0].pos, 321u);
}

TEST_F(Mixer, SilentVoicesAndZeroGain)
{
    auto data = ramp(1000);
    // Volume 0: skipped, does not advance.
    play(data, 0, 0, 0, 0, 80, 100);
    EXPECT_EQ(mix(30), std::vector<int16_t>(30, 0));
    EXPECT_EQ(mix_shadow[0].pos, 100u);
    // Volume 1 at main volume 1: gain 0, advances but adds nothing.
    sd_mix_setmainvolume(1);
    sd_mix_setvolume(1);
    EXPECT_EQ(mix(30), std::vector<int16_t>(30, 0));
    EXPECT_EQ(mix_shadow[0].pos, 130u);
}

TEST_F(Mixer, ChangesApplyAtTheNextCallAndInactiveVoicesWait)
{
    auto data = ramp(1000);
    play(data, 0, 0, 0, 64, 428, 0);
    std::vector<int16_t> out(4);
    sd_mix_mono(out.data(), 0, 1); // a count of 0 still takes the changes over
    EXPECT_EQ(mix_voices[0].pos_changed, 0);
    EXPECT_EQ(mix_voices[0].step_changed, 0);
    // Voice 1 is set up while only voice 0 is active.
    sd_mix_selectchannel(1);
    sd_mix_setsample(1);
    sd_mix_setvolume(64);
    sd_mix_setamigaperiod(80);
    sd_mix_setoffset(700);
    mix(100);
    EXPECT_EQ(mix_voices[1].pos_changed, 1) << "pending while inactive";
    EXPECT_EQ(mix_shadow[1].length, 0u);
    sd_mix_setactivechannels(2);
    sd_mix_selectchannel(0);
    sd_mix_setvolume(0);
    EXPECT_EQ(mix(1)[0], data[701] * 129) << "voice 1 starts at its pending offset";
}

// The mixer's run-length loop against the plain per-sample algorithm, over
// random voices near their loop and end boundaries.
TEST_F(Mixer, MatchesThePerSampleAlgorithm)
{
    std::mt19937 rng(1234);
    std::vector<int8_t> data(4096);
    for (auto &b : data)
        b = static_cast<int8_t>(rng());
    for (int trial = 0; trial < 300; trial++) {
        sd_mix_init(44100);
        sd_mix_setmainvolume(static_cast<int>(rng() % 253));
        sd_mix_setactivechannels(3);
        mix_voice model[3];
        for (int c = 0; c < 3; c++) {
            uint32_t len = 1 + rng() % 3000;
            uint32_t ls = rng() % len;
            uint32_t le = ls + rng() % (4095 - ls);
            int loop = static_cast<int>(rng() % 2);
            sd_mix_getsample(c, data.data(), len, ls, le, loop);
            sd_mix_selectchannel(c);
            sd_mix_setsample(c);
            sd_mix_setvolume(static_cast<int>(rng() % 70));
            static const int32_t periods[] = {0, 1, 28, 80, 113, 428, 856, 3424};
            sd_mix_setamigaperiod(periods[rng() % 8]);
            sd_mix_setoffset(rng() % (len + 10));
            if (rng() % 4 == 0) // a position beyond the loop, as a sample change can leave it
                mix_voices[c].pos = le + rng() % 50;
            if (rng() % 3 == 0) { // steps that land exactly on the boundaries
                mix_voices[c].step = rng() % 4;
                mix_voices[c].step_frac = rng() % 2 ? 0x80000000u : 0;
            }
            model[c] = mix_voices[c];
        }
        int n = 1 + static_cast<int>(rng() % 3000);
        std::vector<int32_t> want(static_cast<size_t>(n), 0);
        for (int c = 0; c < 3; c++) {
            mix_voice &v = model[c];
            if (v.length == 0 || v.volume == 0)
                continue;
            int32_t g = mix_gain(v.volume);
            for (int k = 0; k < n; k++) {
                uint32_t f = v.pos_frac + v.step_frac;
                v.pos += v.step + (f < v.pos_frac ? 1 : 0);
                v.pos_frac = f;
                if (v.loop_flag) {
                    if (v.pos > v.loop_end)
                        v.pos = v.loop_start + 1;
                } else if (v.pos >= v.length) {
                    v.pos = 0;
                    v.step = 0;
                    v.step_frac = 0;
                }
                want[static_cast<size_t>(k)] += v.data[v.pos] * g;
            }
        }
        std::vector<int16_t> out(static_cast<size_t>(n));
        sd_mix_mono(out.data(), n, 1);
        for (int k = 0; k < n; k++)
            ASSERT_EQ(mix_buffer[k], want[static_cast<size_t>(k)]) << "trial " << trial << " sample " << k;
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(mix_shadow[c].pos, model[c].pos) << trial;
            EXPECT_EQ(mix_shadow[c].pos_frac, model[c].pos_frac) << trial;
            EXPECT_EQ(mix_shadow[c].step, model[c].step) << trial;
        }
    }
}

TEST(MixInit, ResetsVoicesAndSlotsButKeepsCountAndMainVolume)
{
    int8_t b = 1;
    sd_mix_getsample(5, &b, 1, 0, 0, 0);
    sd_mix_setactivechannels(9);
    sd_mix_setmainvolume(40);
    mix_voices[2].volume = 33;
    mix_shadow[2].pos = 44;
    sd_mix_init(22050);
    EXPECT_EQ(mix_rate, 22050);
    EXPECT_EQ(mix_activechannels, 9);
    EXPECT_EQ(mix_mainvolume, 40);
    EXPECT_EQ(mix_samples[5].data, nullptr);
    for (const mix_voice *v : {&mix_voices[2], &mix_shadow[2]}) {
        EXPECT_EQ(v->volume, 0);
        EXPECT_EQ(v->pos, 0u);
        EXPECT_EQ(v->panning, 127);
        EXPECT_EQ(v->step_changed, 1);
        EXPECT_EQ(v->pos_changed, 1);
    }
}

} // namespace
