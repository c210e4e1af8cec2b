// Music front end: device start-up, module hand-over, the audio callback with
// its tick carry across buffers, and the published music position.
#include "music/mzx.h"

#include "music/dsp16.h"
#include "music/mix.h"
#include "music/pt.h"
#include "music/sd.h"

#include "common/port.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

int32_t mzx_rate;
int32_t mzx_carry;
void (*mzx_tickhook)();

// The one value the audio thread shares with the main thread: the position
// after the latest tick, stored as a whole so that a reader never pairs the
// row of one tick with the song position of another.
static std::atomic<int32_t> mzx_pos;
static bool mzx_silent;

// The end watcher. The audio thread counts the ticks and notes the watched
// one; the main thread reads the note.
static int64_t mzx_ticks; // ticks played since mzx_get
static int32_t mzx_watched = INT32_MAX;
static std::atomic<int64_t> mzx_reached{-1};
static std::atomic<int32_t> mzx_reachedpos;
static_assert(std::atomic<int64_t>::is_always_lock_free);

static void publish_position()
{
    mzx_pos.store(pt_songpos * 100 + pt_rowcount, std::memory_order_release);
}

static void prepare_device()
{
    sd_init();
    sd_setmainvolume(64);
    sd_start();
}

int mzx_init()
{
    dsp_callback = mix_newhand;
    if (!sd_dsp16_init(MZX_OUTRATE, 0, 0))
        return 0;
    mzx_silent = false;
    prepare_device();
    return 1;
}

int mzx_init_silent()
{
    dsp_callback = mix_newhand;
    sd_silent_init(MZX_OUTRATE);
    mzx_silent = true;
    prepare_device();
    return 1;
}

int mzx_get(uint8_t *module, uint32_t length)
{
    pt_rowcount = 0;
    pt_songpos = 0;
    publish_position();
    mzx_ticks = 0;
    mzx_watch(INT32_MAX);
    if (!pt_takemod(module, length))
        return 0;
    pt_init();
    publish_position();
    return 1;
}

int mzx_start(int32_t rate)
{
    // A tick must last at least one output sample.
    if (rate < 1 || rate > MZX_OUTRATE)
        return 0;
    if (mzx_silent) {
        mzx_rate = rate;
        sd_silent_pause(0);
    } else {
        // Taking the audio lock orders everything set up so far (module,
        // samples, player state) before the first callback, which the audio
        // device runs under the same lock.
        port_audio_lock();
        mzx_rate = rate;
        port_audio_unlock();
        port_audio_pause(0);
    }
    return 1;
}

int32_t mzx_position()
{
    return mzx_pos.load(std::memory_order_acquire);
}

void mzx_setposition(int32_t pos)
{
    mzx_pos.store(pos, std::memory_order_release);
}

void mzx_watch(int32_t pos)
{
    mzx_watched = pos;
    mzx_reached.store(-1, std::memory_order_release);
}

int64_t mzx_reached_at()
{
    return mzx_reached.load(std::memory_order_acquire);
}

int32_t mzx_reached_pos()
{
    return mzx_reachedpos.load(std::memory_order_acquire);
}

int32_t mzx_endhold(int32_t pos, int64_t heard)
{
    int64_t at = mzx_reached_at();
    if (at >= 0 && heard >= at && pos < mzx_watched)
        return mzx_reached_pos();
    return pos;
}

// After each tick: counts it, and notes the first one at the watched
// position or beyond.
static void watch_tick(int32_t pos)
{
    if (pos >= mzx_watched && mzx_reached.load(std::memory_order_relaxed) < 0) {
        mzx_reachedpos.store(pos, std::memory_order_relaxed);
        mzx_reached.store(mzx_ticks * mzx_ticklength(mzx_rate), std::memory_order_release);
    }
    mzx_ticks++;
}

// What follows every tick, played here or elsewhere.
static void after_tick(int32_t pos)
{
    mzx_pos.store(pos, std::memory_order_release);
    watch_tick(pos);
    if (mzx_tickhook)
        mzx_tickhook();
}

void mzx_played(int32_t pos)
{
    after_tick(pos);
}

// Mixes n samples with no player tick between them, in as many mixer calls as
// its buffer limit needs (the split changes nothing in the output).
static void mix_span(int16_t *out, int n)
{
    while (n > 0) {
        int m = std::min(n, MIX_MAXSAMPLES);
        sd_mix_mono(out, m, 1);
        out += m;
        n -= m;
    }
}

void mix_newhand(void *, uint8_t *stream, int len)
{
    int16_t *buffer = reinterpret_cast<int16_t *>(stream);
    int n = len / 2;
    if (mzx_rate < 1 || mzx_rate > MZX_OUTRATE) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    int span = mzx_ticklength(mzx_rate);
    int done = 0;
    // The rest of the tick begun in an earlier buffer (all of this buffer if
    // the buffer is shorter than that rest).
    if (mzx_carry > 0) {
        done = std::min(mzx_carry, n);
        mix_span(buffer, done);
        mzx_carry -= done;
    }
    // Each tick covers exactly span samples; the last one may run on into the
    // next buffer.
    while (done < n) {
        pt_play();
        after_tick(pt_songpos * 100 + pt_rowcount);
        int m = std::min(span, n - done);
        mix_span(buffer + done, m);
        done += m;
        mzx_carry = span - m;
    }
}
