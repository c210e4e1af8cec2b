// Picture colours: a picture's colour table and its blended shades into pal16.
#include "demo/piccolors.h"

#include "demo/palette.h"

void pal_piccolors(const cgm_pic *pic, int r, int g, int b, int count, void (*set)(int index, int r, int g, int b))
{
    // colors has 200 entries and the shades end at entry 255: never read or
    // write past either, whatever count is.
    if (count > 127)
        count = 127;
    for (int i = 0; i < count; i++) {
        uint32_t c = pic->colors[i + 1];
        int R = (c >> 16) & 0xFF, G = (c >> 8) & 0xFF, B = c & 0xFF;
        set(1 + i, R, G, B);
        set(129 + i, (r + R) >> 1, (g + G) >> 1, (b + B) >> 1);
    }
}

void pal_frompic(const cgm_pic *pic, int r, int g, int b, int count)
{
    pal_piccolors(pic, r, g, b, count, pal_set);
}
