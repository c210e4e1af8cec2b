// The palette presentation of the chunky buffer into an SDL surface, and
// what both SDL ports (native, web) take from SDL alike: the clock and the
// error text.
#include "platform/sdl/video.h"

#include "common/port.h"
#include "demo/palette.h" // rgb565_to_rgba
#include "platform/present.h"

SDL_Surface *scr;

// The rows at the surface's real pitch: 16-bit pixels natively, 32-bit ones
// on the web.
void vscr_present(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal)
{
    present_rows(surface->pixels, surface->pitch, buf, pal);
}

void vscr_present_rgba(SDL_Surface *surface, const uint8_t *buf, const uint16_t *pal)
{
    uint32_t pal32[256];
    for (int i = 0; i < 256; i++)
        pal32[i] = rgb565_to_rgba(pal[i]);
    present_rows(surface->pixels, surface->pitch, buf, pal32);
}

uint32_t port_ticks()
{
    return SDL_GetTicks();
}

const char *port_error()
{
    return SDL_GetError();
}
