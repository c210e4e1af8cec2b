// Picture colours: a picture's colour table and its blended shades into pal16.
#include "demo/piccolors.h"

#include "demo/palette.h"
#include "common/port.h"

void pal_frompic(const cgm_pic *pic, int r, int g, int b, int count)
{
    // colors has 200 entries and the shades end at entry 255: never read or
    // write past either, whatever count is.
    if (count > 127)
        count = 127;
    for (int i = 0; i < count; i++) {
        uint32_t c = pic->colors[i + 1];
        int R = (c >> 16) & 0xFF, G = (c >> 8) & 0xFF, B = c & 0xFF;
        pal16[1 + i] = port_maprgb(static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B));
        pal16[129 + i] = port_maprgb(static_cast<uint8_t>((r + R) >> 1), static_cast<uint8_t>((g + G) >> 1),
                                     static_cast<uint8_t>((b + B) >> 1));
    }
}
