// Palette entries, mapped once through the frame surface's pixel format.
#include "demo/palette.h"

#include "common/port.h"

uint16_t pal16[256];

void pal_set(int index, int r, int g, int b)
{
    pal16[index & 0xFF] = port_maprgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}
