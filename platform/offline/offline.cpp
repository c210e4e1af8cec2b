// The offline port of the tools: frames go to a 320x240 RGB565 surface in
// memory and never to a window, no audio device opens and the silent device
// never runs (a tool pulls the sound itself), so a tool loads no window or
// sound library. The surface gives the bytes that the native port's
// offscreen surface gives.
#include "common/port.h"
#include "platform/frame565.h"

#include <chrono>

const char port_audio_name[] = "no audio";
const char port_audio_failure[] = "no audio device offline";

int port_present(const uint8_t *buf, const uint16_t *pal)
{
    frame565_present(buf, pal);
    return 1;
}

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
    return "no audio device offline";
}
