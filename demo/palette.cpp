// Palette entries, mapped once through the video surface's pixel format.
#include "demo/palette.h"

#include "platform/sdl/video.h"

uint16_t pal16[256];

void pal_set(int index, int r, int g, int b)
{
    pal16[index & 0xFF] = video_maprgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}
