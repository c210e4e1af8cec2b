// Software mixer: voice state written by the driver entries, taken over into a
// shadow copy at each mixing call, and mixed with nearest-byte stepping.
#include "music/mix.h"
#include "music/mzx.h"

#include "common/fixed.h"
#include "music/sd.h"

#include <cmath>
#include <cstring>

mix_sample mix_samples[32];
mix_voice mix_voices[32];
mix_voice mix_shadow[32];
static mix_voice *mix_cur; // the voice sd_mix_selectchannel chose
int32_t mix_buffer[MIX_MAXSAMPLES];
int mix_rate = MZX_OUTRATE; // until sd_mix_init sets it
int mix_activechannels = 4;
int mix_mainvolume = 63;

int sd_mix_getsample(int slot, int8_t *data, uint32_t length, uint32_t loop_start, uint32_t loop_end, int loop_flag)
{
    mix_sample &s = mix_samples[slot];
    s.data = data;
    s.length = length;
    s.loop_start = loop_start;
    s.loop_end = loop_end;
    s.loop_flag = loop_flag;
    return 1;
}

void sd_mix_selectchannel(int channel)
{
    mix_cur = &mix_voices[channel];
}

// Position, step, volume and the flags stay: a new sample continues at the
// old position unless an offset follows.
void sd_mix_setsample(int slot)
{
    const mix_sample &s = mix_samples[slot];
    mix_cur->data = s.data;
    mix_cur->length = s.length;
    mix_cur->loop_start = s.loop_start;
    mix_cur->loop_end = s.loop_end;
    mix_cur->loop_flag = s.loop_flag;
}

void mix_period_step(int32_t period, uint32_t *step, uint32_t *step_frac)
{
    // Negative periods are outside the driver's range; they freeze the voice
    // like period 0 instead of producing an enormous step.
    if (period <= 0 || mix_rate <= 0) {
        *step = 0;
        *step_frac = 0;
        return;
    }
    *step = MIX_CLOCK / static_cast<uint32_t>(period) / static_cast<uint32_t>(mix_rate);
    double q = static_cast<double>(MIX_CLOCK) / (static_cast<double>(period) * static_cast<double>(mix_rate));
    double whole;
    double frac = std::modf(q, &whole);
    // 24 significant bits of fraction, the low 8 bits zero.
    constexpr int bits = 24;
    *step_frac = static_cast<uint32_t>(frac * (1 << bits)) << (FIX32_SHIFT - bits);
}

int sd_mix_setamigaperiod(int32_t period)
{
    mix_period_step(period, &mix_cur->step, &mix_cur->step_frac);
    mix_cur->step_changed = 1;
    return 1;
}

void sd_mix_setvolume(int volume)
{
    mix_cur->volume = volume;
}

void sd_mix_setpanning(int panning)
{
    mix_cur->panning = panning;
}

int sd_mix_setoffset(uint32_t offset)
{
    if (offset > mix_cur->loop_end)
        mix_cur->loop_flag = 0;
    if (offset < mix_cur->length) {
        mix_cur->pos = offset;
        mix_cur->pos_frac = 0;
        mix_cur->pos_changed = 1;
    }
    return 1;
}

void sd_mix_setmainvolume(int volume)
{
    mix_mainvolume = volume < 253 ? volume : 252;
}

void sd_mix_setactivechannels(int count)
{
    mix_activechannels = count;
}

void sd_mix_setfunctions()
{
    sd_getsample = sd_mix_getsample;
    sd_selectchannel = sd_mix_selectchannel;
    sd_setsample = sd_mix_setsample;
    sd_setamigaperiod = sd_mix_setamigaperiod;
    sd_setvolume = sd_mix_setvolume;
    sd_setpanning = sd_mix_setpanning;
    sd_setoffset = sd_mix_setoffset;
    sd_setmainvolume = sd_mix_setmainvolume;
    sd_setactivechannels = sd_mix_setactivechannels;
}

static void reset_voice(mix_voice &v)
{
    v = mix_voice{};
    v.panning = 127;
    v.step_changed = 1;
    v.pos_changed = 1;
}

void sd_mix_init(int rate)
{
    mix_rate = rate;
    for (int i = 0; i < 32; i++) {
        reset_voice(mix_voices[i]);
        reset_voice(mix_shadow[i]);
        mix_samples[i] = mix_sample{};
    }
}

// The divisor is 63, not 64: full volume at main volume 64 gives 129.
int32_t mix_gain(int volume)
{
    uint32_t p = static_cast<uint32_t>(mul32(mul32(255, volume), mix_mainvolume));
    return static_cast<int32_t>((p >> 7) / 63);
}

// Takes over the player's changes: everything but the running position and
// step, which only a new offset or period replaces.
static void take_over(int i)
{
    mix_voice &v = mix_voices[i];
    mix_voice &s = mix_shadow[i];
    uint32_t pos = s.pos, pos_frac = s.pos_frac, step = s.step, step_frac = s.step_frac;
    s = v;
    if (v.pos_changed) {
        v.pos_changed = 0;
    } else {
        s.pos = pos;
        s.pos_frac = pos_frac;
    }
    if (v.step_changed) {
        v.step_changed = 0;
    } else {
        s.step = step;
        s.step_frac = step_frac;
    }
}

// Adds n samples of one voice at gain g (wrapping: only an out-of-range
// volume could make the sum overflow). The position is held as one 64-bit
// 32.32 number; between the end/loop checks the voice runs through spans in
// which no check can fire, which gives exactly the per-sample result.
static void mix_one(mix_voice &s, int32_t g, int32_t *out, int n)
{
    const int8_t *data = s.data;
    uint64_t p = (static_cast<uint64_t>(s.pos) << FIX32_SHIFT) | s.pos_frac;
    uint64_t d = (static_cast<uint64_t>(s.step) << FIX32_SHIFT) | s.step_frac;
    int k = 0;
    while (k < n) {
        // The first position at which the check fires: beyond the loop end
        // for a looping voice, at the length for a one-shot voice.
        bool never = false;
        uint64_t limit = 0;
        if (s.loop_flag) {
            if (s.loop_end == 0xFFFFFFFFu)
                never = true;
            else
                limit = static_cast<uint64_t>(s.loop_end + 1) << FIX32_SHIFT;
        } else {
            limit = static_cast<uint64_t>(s.length) << FIX32_SHIFT;
        }
        // Samples that certainly stay below the limit.
        uint64_t safe;
        if (never)
            safe = static_cast<uint64_t>(n - k);
        else if (d == 0)
            safe = p >= limit ? 0 : static_cast<uint64_t>(n - k);
        else if (p >= limit || limit - p <= d)
            safe = 0;
        else
            safe = (limit - p - 1) / d;
        int run = safe < static_cast<uint64_t>(n - k) ? static_cast<int>(safe) : n - k;
        if (run == 0) {
        } else if (d == 0) {
            // Frozen or parked: the same byte for the whole run.
            int32_t add = data[static_cast<uint32_t>(p >> FIX32_SHIFT)] * g;
            for (int i = 0; i < run; i++)
                out[k + i] = add32(out[k + i], add);
        } else {
            for (int i = 0; i < run; i++) {
                p += d;
                out[k + i] = add32(out[k + i], data[static_cast<uint32_t>(p >> FIX32_SHIFT)] * g);
            }
        }
        k += run;
        if (k >= n)
            break;
        // One sample with the check.
        p += d;
        uint32_t pos = static_cast<uint32_t>(p >> FIX32_SHIFT);
        if (s.loop_flag) {
            if (pos > s.loop_end)
                pos = s.loop_start + 1; // the overshoot is dropped
        } else if (pos >= s.length) {
            pos = 0;
            d = 0;
        }
        p = (static_cast<uint64_t>(pos) << FIX32_SHIFT) | static_cast<uint32_t>(p);
        out[k] = add32(out[k], data[pos] * g);
        k++;
    }
    s.pos = static_cast<uint32_t>(p >> FIX32_SHIFT);
    s.pos_frac = static_cast<uint32_t>(p);
    s.step = static_cast<uint32_t>(d >> FIX32_SHIFT);
    s.step_frac = static_cast<uint32_t>(d);
}

void mix_output(void *buffer, int count, int flag)
{
    if (flag) {
        int16_t *out = static_cast<int16_t *>(buffer);
        for (int k = 0; k < count; k++) {
            int32_t v = mix_buffer[k];
            out[k] = static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
        }
    } else {
        // Shift 9, not 8: the 8-bit output is half as loud as the 16-bit one.
        uint8_t *out = static_cast<uint8_t *>(buffer);
        for (int k = 0; k < count; k++) {
            int32_t v = mix_buffer[k] >> 9;
            v = v < -128 ? -128 : v > 127 ? 127 : v;
            out[k] = static_cast<uint8_t>(v + 128);
        }
    }
}

void sd_mix_mono(void *buffer, int count, int flag)
{
    int active = mix_activechannels;
    for (int i = 0; i < active; i++)
        take_over(i);
    std::memset(mix_buffer, 0, sizeof(int32_t) * static_cast<size_t>(count));
    for (int i = 0; i < active; i++) {
        mix_voice &s = mix_shadow[i];
        if (s.length == 0 || s.volume == 0)
            continue; // a skipped voice does not advance
        mix_one(s, mix_gain(s.volume), mix_buffer, count);
    }
    mix_output(buffer, count, flag);
}
