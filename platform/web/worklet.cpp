// The music on a web page's audio thread: the player and mixer alone, built
// into a small standalone WebAssembly module that the page's audio worklet
// (page/zoot-worklet.js) instantiates from bytes. The worklet mixes the
// buffers here and tells the page the position of every tick it plays.
//
// Its audio port is the null one (platform/audio_null.cpp): the worklet calls
// the audio callback (mix_newhand) itself, one MZX_BUFFER-sample buffer at a
// time, as an audio device would.
#include "common/port.h"
#include "music/mzx.h"

#include <cstdint>
#include <cstdlib>

static uint8_t *wl_mod; // the module, kept while it plays
static uint32_t wl_modlen;
static int16_t wl_buf[MZX_BUFFER];
// Positions of the ticks begun since the worklet last asked (at most one a
// sample, so a buffer's worth always fits).
static int32_t wl_ticks[MZX_BUFFER + 1];
static int32_t wl_nticks;

static void wl_tick()
{
    if (wl_nticks <= MZX_BUFFER)
        wl_ticks[wl_nticks++] = mzx_position();
}

extern "C" {

int wl_rate()
{
    return MZX_OUTRATE;
}

int wl_buffer()
{
    return MZX_BUFFER;
}

// Room for a module of `length` bytes, which the worklet copies in before
// wl_start; null when there is no memory for it.
uint8_t *wl_module(uint32_t length)
{
    std::free(wl_mod);
    wl_mod = static_cast<uint8_t *>(std::malloc(length ? length : 1));
    wl_modlen = wl_mod ? length : 0;
    return wl_mod;
}

// Takes the module and starts it at `rate` ticks per second; 0 when the
// loader refuses it or the rate.
int wl_start(int32_t rate)
{
    mzx_init_silent();
    if (!wl_mod || !mzx_get(wl_mod, wl_modlen))
        return 0;
    mzx_carry = 0;
    mzx_tickhook = wl_tick;
    wl_nticks = 0;
    return mzx_start(rate);
}

// Mixes the next n samples (MZX_BUFFER at most: a device's buffer, or less
// to skip to a given sample) and returns them.
const int16_t *wl_mix(int32_t n)
{
    if (n < 0)
        n = 0;
    if (n > MZX_BUFFER)
        n = MZX_BUFFER;
    mix_newhand(nullptr, reinterpret_cast<uint8_t *>(wl_buf), n * 2);
    return wl_buf;
}

// The positions of the ticks begun since the last call to wl_ticksdone, and
// how many.
const int32_t *wl_ticklist()
{
    return wl_ticks;
}

int32_t wl_tickcount()
{
    return wl_nticks;
}

void wl_ticksdone()
{
    wl_nticks = 0;
}

} // extern "C"
