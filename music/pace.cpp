// Audio pacing without an audio thread: buffers pulled by hand, and the music
// position of each tick kept so that the position of any recent sample can be
// looked up.
#include "music/pace.h"

#include "music/mzx.h"

#include <cstdint>

int64_t pace_mixed;

static int16_t pace_buf[MZX_BUFFER];
static int32_t pace_ticks_pos[PACE_KEEP]; // position after tick k, at k % PACE_KEEP
static int64_t pace_ticks;                // ticks played since pace_reset
static int32_t pace_before;               // position before the first tick

static void pace_tick()
{
    pace_ticks_pos[pace_ticks % PACE_KEEP] = mzx_position();
    pace_ticks++;
}

void pace_reset()
{
    pace_mixed = 0;
    pace_ticks = 0;
    pace_before = mzx_position();
    mzx_tickhook = pace_tick;
}

const int16_t *pace_mix()
{
    mix_newhand(nullptr, reinterpret_cast<uint8_t *>(pace_buf), static_cast<int>(sizeof pace_buf));
    pace_mixed += MZX_BUFFER;
    return pace_buf;
}

void pace_skip(int64_t sample)
{
    while (pace_mixed < sample) {
        int64_t n = sample - pace_mixed < MZX_BUFFER ? sample - pace_mixed : MZX_BUFFER;
        mix_newhand(nullptr, reinterpret_cast<uint8_t *>(pace_buf), static_cast<int>(n * 2));
        pace_mixed += n;
    }
}

void pace_fill_to(int64_t sample)
{
    while (pace_mixed < sample)
        pace_mix();
}

int32_t pace_position_at(int64_t sample)
{
    if (sample < 0 || pace_ticks == 0 || mzx_rate < 1)
        return pace_before;
    int64_t tick = sample / mzx_ticklength(mzx_rate);
    if (tick >= pace_ticks)
        tick = pace_ticks - 1;
    if (tick < pace_ticks - PACE_KEEP)
        tick = pace_ticks - PACE_KEEP;
    return pace_ticks_pos[tick % PACE_KEEP];
}

int64_t pace_position_since(int64_t sample)
{
    if (sample < 0 || pace_ticks == 0 || mzx_rate < 1)
        return sample;
    int64_t span = mzx_ticklength(mzx_rate);
    int64_t tick = sample / span;
    if (tick >= pace_ticks)
        return sample;
    int64_t oldest = pace_ticks > PACE_KEEP ? pace_ticks - PACE_KEEP : 0;
    if (tick < oldest)
        return sample;
    int32_t pos = pace_ticks_pos[tick % PACE_KEEP];
    while (tick > oldest && pace_ticks_pos[(tick - 1) % PACE_KEEP] == pos)
        tick--;
    return tick * span;
}
