// The native port's picture: the 16-bit window (or a surface in memory for
// offline rendering), colours mapped through its format.
#include "common/port.h"
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <cstring>

int port_present(const uint8_t *buf, const uint16_t *pal)
{
    if (SDL_LockSurface(scr) < 0)
        return 0;
    vscr_present(scr, buf, pal);
    SDL_UnlockSurface(scr);
    // A surface in memory has nothing to flip to.
    if (scr == SDL_GetVideoSurface())
        SDL_Flip(scr);
    return 1;
}

uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>(SDL_MapRGB(scr->format, r, g, b));
}

int port_offscreen()
{
    // An RGB565 software surface, as the 16-bit window is on the usual
    // displays; creating it needs no video driver.
    if (!scr) {
        scr = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, RGB565_RED, RGB565_GREEN, RGB565_BLUE, 0);
        if (!scr)
            return 0;
    }
    std::memset(scr->pixels, 0, static_cast<size_t>(scr->pitch) * SCREEN_H);
    return 1;
}

void port_readscreen(uint8_t *rgb)
{
    const SDL_PixelFormat *f = scr->format;
    for (int y = 0; y < SCREEN_H; y++) {
        const auto *row =
            reinterpret_cast<const uint16_t *>(static_cast<const uint8_t *>(scr->pixels) + y * scr->pitch);
        for (int x = 0; x < SCREEN_W; x++) {
            uint32_t v = row[x];
            *rgb++ = static_cast<uint8_t>(((v & f->Rmask) >> f->Rshift) << f->Rloss);
            *rgb++ = static_cast<uint8_t>(((v & f->Gmask) >> f->Gshift) << f->Gloss);
            *rgb++ = static_cast<uint8_t>(((v & f->Bmask) >> f->Bshift) << f->Bloss);
        }
    }
}
