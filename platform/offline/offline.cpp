// The offline port of the tools: frames go to a 320x240 RGB565 surface in
// memory and never to a window, no audio device opens and the silent device
// never runs (a tool pulls the sound itself), so a tool loads no window or
// sound library. The surface gives the bytes that the native port's
// offscreen surface gives.
#include "common/port.h"
#include "demo/palette.h"
#include "platform/present.h"

#include <chrono>
#include <cstring>

const char port_audio_name[] = "no audio";
const char port_audio_failure[] = "no audio device offline";

static uint16_t frame[SCREEN_W * SCREEN_H];
static const int FRAME_PITCH = SCREEN_W * static_cast<int>(sizeof frame[0]);

int port_present(const uint8_t *buf, const uint16_t *pal)
{
    present_rows(frame, FRAME_PITCH, buf, pal);
    return 1;
}

uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
    return rgb565(r, g, b);
}

int port_offscreen()
{
    std::memset(frame, 0, sizeof frame);
    return 1;
}

void port_readscreen(uint8_t *rgb)
{
    for (uint16_t v : frame) {
        uint32_t px = rgb565_to_rgba(v);
        *rgb++ = static_cast<uint8_t>(px);
        *rgb++ = static_cast<uint8_t>(px >> 8);
        *rgb++ = static_cast<uint8_t>(px >> 16);
    }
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
