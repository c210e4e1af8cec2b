// Palette entries, mapped once through the frame surface's pixel format.
#include "demo/palette.h"

#include "common/port.h"

uint16_t pal16[256];

void pal_set(int index, int r, int g, int b)
{
    pal16[index & 0xFF] = port_maprgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

uint32_t rgb565_to_rgba(uint16_t v)
{
    uint32_t r = (v >> 11) << 3, g = ((v >> 5) & 0x3F) << 2, b = (v & 0x1F) << 3;
    return r | g << 8 | b << 16 | 0xFF000000u;
}
