// The port of the engine's unit tests: no window and no audio device.
// Colours map as on a 5-6-5 surface (what the native window has on the usual
// displays), the clock is the process's steady clock, an audio device never
// opens and the silent device never runs, so the tests drive the audio
// callback themselves.
#include "common/port.h"
#include "demo/palette.h"

#include <chrono>

const char port_audio_name[] = "no audio";
const char port_audio_failure[] = "no audio error";

int port_present(const uint8_t *, const uint16_t *)
{
    return 1;
}

uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
    return rgb565(r, g, b);
}

int port_offscreen()
{
    return 0;
}

void port_readscreen(uint8_t *) {}

uint32_t port_ticks()
{
    static const auto start = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<uint32_t>(ms.count());
}

int port_audio_open(int, port_audio_callback)
{
    return 0;
}

void port_audio_pause(int) {}
void port_audio_lock() {}
void port_audio_unlock() {}
void port_audio_close() {}

void port_silent_start(int, port_audio_callback) {}
void port_silent_stop() {}

const char *port_error()
{
    return "no platform in the engine's tests";
}
