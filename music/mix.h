// Software mixer: up to 32 voices of signed 8-bit samples, nearest byte at a
// 32.32 position, mixed into mono 16-bit or 8-bit output.
#pragma once

#include <cstdint>

// The clock constant of the period-to-step conversion: K / period is a
// sample's playback rate in bytes per second.
constexpr uint32_t MIX_CLOCK = 3546836;
// Most output samples one sd_mix_mono call may write.
constexpr int MIX_MAXSAMPLES = 20480;

// A sample slot, as sd_mix_getsample registers it: the loader's bytes,
// played straight from the module buffer.
struct mix_sample {
    int8_t *data;        // signed 8-bit sample bytes (null: an empty slot)
    uint32_t length;     // bytes in the sample
    uint32_t loop_start; // first byte of the loop
    uint32_t loop_end;   // exclusive end of the loop, yet its byte is played
    int loop_flag;       // non-zero: the sample loops
};

// One voice (a channel of the module). The player writes mix_voices through
// the driver entries; the mixer takes each over into its shadow at the start
// of a mixing call and plays from the shadow.
struct mix_voice {
    int8_t *data;         // the sample being played (null: silent)
    int volume;           // 0-64, scaled by the main volume (mix_gain)
    uint32_t pos_frac;    // 32.32 position in the sample: the fraction
    uint32_t pos;         //   and the byte
    uint32_t step_frac;   // 32.32 bytes an output sample, from the period
    uint32_t step;        //   (mix_period_step): the fraction and the whole
    uint32_t loop_start;  // the sample's loop, copied at sd_mix_setsample;
    uint32_t loop_end;    //   0xFFFFFFFF as the end: loops for ever
    int loop_flag;        // non-zero: loops; cleared by an offset past the loop
    uint32_t length;      // bytes in the sample: a one-shot voice stops there
    int panning;          // 0-255, kept but not used by the mono mix
    int step_changed;     // set by a new period: the shadow takes the step
    int pos_changed;      // set by a new offset: the shadow takes the position
};
extern mix_sample mix_samples[32];
extern mix_voice mix_voices[32]; // written by the driver entries (player side)
extern mix_voice mix_shadow[32]; // the mixer's running copy
extern int32_t mix_buffer[MIX_MAXSAMPLES];
extern int mix_rate;
extern int mix_activechannels;
extern int mix_mainvolume;

int sd_mix_getsample(int slot, int8_t *data, uint32_t length, uint32_t loop_start, uint32_t loop_end, int loop_flag);
void sd_mix_selectchannel(int channel);
void sd_mix_setsample(int slot);
int sd_mix_setamigaperiod(int32_t period);
void sd_mix_setvolume(int volume);
void sd_mix_setpanning(int panning);
int sd_mix_setoffset(uint32_t offset);
void sd_mix_setmainvolume(int volume);
void sd_mix_setactivechannels(int count);

// Installs the nine sample and voice entries of the driver table.
void sd_mix_setfunctions();
// Sets the output rate and resets every voice and sample slot.
void sd_mix_init(int rate);
// Writes `count` (0..MIX_MAXSAMPLES) mono samples: signed 16-bit when `flag`
// is non-zero, else unsigned 8-bit with 128 as silence.
void sd_mix_mono(void *buffer, int count, int flag);

// Converts mix_buffer[0..count) into the output format, clipping (the last
// step of sd_mix_mono).
void mix_output(void *buffer, int count, int flag);
// The step for an Amiga period at the current mix_rate, as
// sd_mix_setamigaperiod sets it (integer part and 24-bit fraction << 8).
void mix_period_step(int32_t period, uint32_t *step, uint32_t *step_frac);
// The gain of a voice at the current main volume.
int32_t mix_gain(int volume);
