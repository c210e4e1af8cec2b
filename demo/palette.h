// The 256-entry palette of 16-bit surface pixel values. Entries 0-127 are the
// drawing colours; entry i + 128 is the shade of entry i.
#pragma once

#include <cstdint>

extern uint16_t pal16[256];

// pal16[index] = the surface's pixel value for (r, g, b) (port_maprgb), low 8
// bits of each.
void pal_set(int index, int r, int g, int b);

// A colour as an RGB565 value: what a 5-6-5 surface's pixel value is.
constexpr uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Where red, green and blue lie in an RGB565 pixel: the masks of a 5-6-5
// surface or bitmap.
constexpr uint32_t RGB565_RED = 0xF800, RGB565_GREEN = 0x07E0, RGB565_BLUE = 0x001F;

// A colour 0xRRGGBB as the 16-bit screen shows it: the low bits a 5-6-5 pixel
// has no room for are zero (white is 248, 252, 248).
constexpr uint32_t rgb565_shown(uint32_t rgb)
{
    return rgb & 0xF8FCF8;
}

// RGB565 widened to the bytes R, G, B, 255 (as a little-endian 32-bit value),
// each channel's low bits zero, as a 24-bit screen shows the 16-bit window
// (white is 248, 252, 248).
constexpr uint32_t rgb565_to_rgba(uint16_t v)
{
    uint32_t r = (v >> 11) << 3, g = ((v >> 5) & 0x3F) << 2, b = (v & 0x1F) << 3;
    return r | g << 8 | b << 16 | 0xFF000000u;
}
