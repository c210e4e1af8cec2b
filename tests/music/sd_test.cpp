// The SDL audio device: the format rule, what a successful and a failed open
// install, and the silent device's table and pace.
#include "music/dsp16.h"
#include "music/mix.h"
#include "music/mzx.h"
#include "music/pt.h"
#include "music/sd.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void clear_table()
{
    sd_init = sd_secondhand = sd_start = sd_stop = sd_shutdown = nullptr;
    sd_getsample = nullptr;
    sd_selectchannel = nullptr;
    sd_setsample = nullptr;
    sd_setamigaperiod = nullptr;
    sd_setvolume = sd_setpanning = nullptr;
    sd_setoffset = nullptr;
    sd_setmainvolume = sd_setactivechannels = nullptr;
    sd_errorstr = "";
    sd_devicename = "";
}

TEST(SdlDevice, OpensMonoWithTheFormatOfItsRate)
{
    struct {
        int rate;
        Uint16 format;
    } cases[] = {{44099, AUDIO_U8}, {44100, AUDIO_S16LSB}, {48000, AUDIO_S16LSB}, {22050, AUDIO_U8}};
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto c : cases) {
        clear_table();
        sd_errorstr = "earlier";
        ASSERT_EQ(sd_dsp16_init(c.rate, 0, 0), 1) << SDL_GetError();
        EXPECT_EQ(dsp_spec.format, c.format) << c.rate;
        EXPECT_EQ(dsp_spec.freq, c.rate);
        EXPECT_EQ(dsp_spec.channels, 1);
        EXPECT_EQ(dsp_spec.samples, 2048);
        EXPECT_EQ(dsp_spec.callback, mix_newhand);
        EXPECT_STREQ(sd_errorstr, "earlier") << "a successful open leaves the error text";
        EXPECT_STREQ(sd_devicename, "SDL audio");
        EXPECT_EQ(sd_init, sd_dsp16_initmixer);
        EXPECT_EQ(sd_shutdown, sd_dsp16_shutdown);
        EXPECT_EQ(sd_getsample, sd_mix_getsample);
        EXPECT_EQ(sd_setactivechannels, sd_mix_setactivechannels);
        EXPECT_EQ(sd_setoffset, sd_mix_setoffset);

        sd_init();
        EXPECT_EQ(mix_rate, c.rate) << "sd_init passes the rate last opened";
        sd_start();
        sd_secondhand();
        sd_stop();
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED) << "still paused after sd_start";
        sd_shutdown();
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    }
}

TEST(SdlDevice, FailedOpenInstallsNothing)
{
    clear_table();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(sd_dsp16_init(44100, 0, 0), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_STREQ(sd_errorstr, "SDL audio error");
    EXPECT_STREQ(sd_devicename, "");
    EXPECT_EQ(sd_init, nullptr);
    EXPECT_EQ(sd_shutdown, nullptr);
    EXPECT_EQ(sd_getsample, nullptr);
    EXPECT_EQ(sd_setmainvolume, nullptr);
    sd_errorstr = "";
}

// Without an audio device the callback runs on the silent device's thread at
// 44100 samples per second of wall time, so the player keeps its tempo.
TEST(SilentDevice, FillsTheTableAndKeepsTheRealTimePace)
{
    clear_table();
    pt_channels = 0; // no module: the ticks drive nothing (other tests may have left one)
    ASSERT_EQ(mzx_init_silent(), 1);
    EXPECT_EQ(sd_init, sd_dsp16_initmixer);
    EXPECT_EQ(sd_setvolume, sd_mix_setvolume);
    EXPECT_EQ(mix_mainvolume, 64);
    EXPECT_EQ(mix_rate, 44100);
    mzx_carry = 0;
    static std::atomic<int> ticks;
    ticks = 0;
    mzx_tickhook = [] { ticks.fetch_add(1); };
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(mzx_start(47), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    sd_shutdown();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mzx_tickhook = nullptr;
    // 47 ticks a second; buffers of 2048 samples make it come in steps of 2-3.
    double expected = seconds * 44100.0 / 938.0;
    // Loose below (a busy machine may hold the thread back for a while, and
    // the thread only catches up when it runs again); tight above: the
    // callback must not run ahead of the clock.
    EXPECT_GE(ticks.load(), expected * 0.4 - 3);
    EXPECT_LE(ticks.load(), expected + 4);
    mzx_rate = 0;
    mzx_carry = 0;
}

} // namespace
