// The offline port of the tools: frames go to a 320x240 RGB565 surface in
// memory and never to a window, and no audio device opens (the null audio
// port, platform/audio_null.cpp: a tool pulls the sound itself), so a tool
// loads no window or sound library. The surface gives the bytes that the
// native port's offscreen surface gives.
#include "common/port.h"
#include "platform/frame565.h"

#include <chrono>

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

const char *port_error()
{
    return "no audio device offline";
}
