// The web port's picture (its clock and error text are SDL's, as natively:
// platform/sdl/video.cpp). The canvas is always 32-bit RGBA, whatever depth
// is asked for, and its SDL_MapRGB ignores the format: the palette holds
// RGB565 values worked out here, and each frame goes out through a 32-bit
// table widened from them.
#include "common/port.h"
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>

int port_present(const uint8_t *buf, const uint16_t *pal)
{
    // Unlocking is what copies the pixels to the canvas.
    SDL_LockSurface(scr);
    vscr_present_rgba(scr, buf, pal);
    SDL_UnlockSurface(scr);
    SDL_Flip(scr);
    return 1;
}

uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
    return rgb565(r, g, b);
}

// A page renders no frames offline.
int port_offscreen()
{
    SDL_SetError("no offline frames in a web page");
    return 0;
}

void port_readscreen(uint8_t *) {}
