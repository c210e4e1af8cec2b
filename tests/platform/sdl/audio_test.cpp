// The SDL audio device and the silent device: the format rule, what a
// successful open gives (a driver table that plays through the mixer, the
// music's callback on the device's thread) and what a failed one leaves, and
// the silent device's pace.
#include "music/dsp16.h"
#include "music/mix.h"
#include "music/mzx.h"
#include "music/pt.h"
#include "music/sd.h"
#include "platform/sdl/audio.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <atomic>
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
    sd_errorstr = nullptr;
    sd_devicename = "";
}

// A filled table drives the mixer: sd_init prepares it for the device's rate,
// and a sample registered, selected and started through the table is heard
// at the volume set through it.
void expect_table_plays(int rate)
{
    sd_init();
    EXPECT_EQ(mix_rate, rate) << "sd_init passes the rate last opened";
    static int8_t level[64];
    for (auto &b : level)
        b = 100;
    EXPECT_EQ(sd_getsample(1, level, 64, 0, 63, 1), 1);
    sd_setmainvolume(64);
    sd_setactivechannels(1);
    sd_selectchannel(0);
    sd_setsample(1);
    EXPECT_EQ(sd_setamigaperiod(428), 1);
    sd_setvolume(64);
    sd_setpanning(200);
    EXPECT_EQ(sd_setoffset(0), 1);
    EXPECT_EQ(mix_voices[0].panning, 200);
    int16_t out[256];
    sd_mix_mono(out, 256, 1);
    EXPECT_GT(out[0], 0) << "a looped sample of 100s plays";
    for (int16_t v : out)
        ASSERT_EQ(v, out[0]);
    sd_setvolume(0);
    sd_mix_mono(out, 256, 1);
    for (int16_t v : out)
        ASSERT_EQ(v, 0) << "volume 0 is silence";
    sd_setvolume(64);
    sd_setactivechannels(0);
    sd_mix_mono(out, 256, 1);
    for (int16_t v : out)
        ASSERT_EQ(v, 0) << "no active channel is silence";
}

TEST(SdlDevice, OpensMonoWithTheFormatOfItsRate)
{
    struct {
        int rate;
        Uint16 format;
    } cases[] = {{44099, AUDIO_U8}, {44100, AUDIO_S16LSB}, {48000, AUDIO_S16LSB}, {22050, AUDIO_U8}};
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dsp_callback = mix_newhand; // as the music front end registers it
    for (auto c : cases) {
        clear_table();
        sd_errorstr = "earlier";
        ASSERT_EQ(sd_dsp16_init(c.rate, 0, 0), 1) << SDL_GetError();
        EXPECT_EQ(dsp_spec.format, c.format) << c.rate;
        EXPECT_EQ(dsp_spec.freq, c.rate);
        EXPECT_EQ(dsp_spec.channels, 1);
        EXPECT_EQ(dsp_spec.samples, 2048);
        EXPECT_STREQ(sd_errorstr, "earlier") << "a successful open leaves the error text";
        EXPECT_STREQ(sd_devicename, "SDL audio");
        expect_table_plays(c.rate);
        sd_start();
        sd_secondhand();
        sd_stop();
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED) << "still paused after sd_start";
        sd_shutdown();
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    }
}

// Once unpaused, the device's thread plays the music's ticks; after
// sd_shutdown it plays none.
TEST(SdlDevice, RunsTheMusicCallbackUntilShutdown)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    clear_table();
    pt_channels = 0; // no module: the ticks drive nothing
    ASSERT_EQ(mzx_init(), 1) << SDL_GetError();
    mzx_carry = 0;
    static std::atomic<int> ticks;
    ticks = 0;
    mzx_tickhook = [] { ticks.fetch_add(1); };
    ASSERT_EQ(mzx_start(47), 1);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ticks.load() == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sd_shutdown();
    int played = ticks.load();
    EXPECT_GT(played, 0) << "no buffer came from the callback";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ticks.load(), played) << "a tick after the device closed";
    mzx_tickhook = nullptr;
    mzx_rate = 0;
    mzx_carry = 0;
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
    sd_errorstr = nullptr;
}

// Without an audio device the callback runs on the silent device's thread at
// 44100 samples per second of wall time, so the player keeps its tempo.
TEST(SilentDevice, FillsTheTableAndKeepsTheRealTimePace)
{
    clear_table();
    pt_channels = 0; // no module: the ticks drive nothing (other tests may have left one)
    ASSERT_EQ(mzx_init_silent(), 1);
    EXPECT_STREQ(sd_devicename, "silent");
    EXPECT_EQ(mix_mainvolume, 64);
    EXPECT_EQ(mix_rate, 44100);
    expect_table_plays(44100);
    sd_init();
    sd_setmainvolume(64);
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
