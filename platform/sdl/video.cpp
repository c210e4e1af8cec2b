// The palette presentation of the chunky buffer into an SDL surface.
#include "platform/sdl/video.h"

#include "demo/palette.h" // rgb565_to_rgba

SDL_Surface *scr;

// Each chunky pixel through `table` into surface rows 20-219 at the surface's
// real pitch: 16-bit pixels natively, 32-bit ones on the web.
template <typename Pixel>
static void present_through(SDL_Surface *surface, const uint8_t *buf, const Pixel *table)
{
    auto *base = static_cast<uint8_t *>(surface->pixels) + SCREEN_TOP * surface->pitch;
    for (int r = 0; r < VSCR_H; r++) {
        auto *dst = reinterpret_cast<Pixel *>(base + r * surface->pitch);
        const uint8_t *src = buf + r * VSCR_W;
        for (int c = 0; c < VSCR_W; c++)
            dst[c] = table[src[c]];
    }
}

void vscr_present(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal)
{
    present_through(surface, buf, pal);
}

void vscr_present_rgba(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal)
{
    uint32_t pal32[256];
    for (int i = 0; i < 256; i++)
        pal32[i] = rgb565_to_rgba(pal[i]);
    present_through(surface, buf, pal32);
}
