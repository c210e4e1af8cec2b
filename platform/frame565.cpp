// The in-memory RGB565 frame, and the port functions that only need it:
// colour mapping, the offscreen start and reading the frame back.
#include "platform/frame565.h"

#include "common/port.h"
#include "demo/palette.h"
#include "platform/present.h"

#include <cstring>

uint16_t frame565[SCREEN_W * SCREEN_H];

void frame565_present(const uint8_t *buf, const uint16_t *pal)
{
    present_rows(frame565, SCREEN_W * static_cast<int>(sizeof frame565[0]), buf, pal);
}

uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
    return rgb565(r, g, b);
}

int port_offscreen()
{
    std::memset(frame565, 0, sizeof frame565);
    return 1;
}

void port_readscreen(uint8_t *rgb)
{
    for (uint16_t v : frame565) {
        uint32_t px = rgb565_to_rgba(v);
        *rgb++ = static_cast<uint8_t>(px);
        *rgb++ = static_cast<uint8_t>(px >> 8);
        *rgb++ = static_cast<uint8_t>(px >> 16);
    }
}
