// Frame buffers and the palette presentation of the chunky buffer.
#include "platform/sdl/video.h"

#include "demo/palette.h"
#include "demo/timeline.h"

SDL_Surface *scr;
uint8_t vscr[VSCR_SIZE];
uint8_t vscr2[VSCR_SIZE];
uint8_t *vscr_show = vscr;
int32_t frame_ms;
int quit_flag;

void frame_step(int32_t ms)
{
    vscr_show = vscr;
    frame_ms = ms;
    timeline_frame();
}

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

void vscr_present(SDL_Surface *surface, const uint8_t *buf)
{
    present_through(surface, buf, pal16);
}

uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

uint16_t video_maprgb(uint8_t r, uint8_t g, uint8_t b)
{
#ifdef __EMSCRIPTEN__
    return rgb565(r, g, b);
#else
    return static_cast<uint16_t>(SDL_MapRGB(scr->format, r, g, b));
#endif
}

uint32_t rgb565_to_rgba(uint16_t v)
{
    uint32_t r = (v >> 11) << 3, g = ((v >> 5) & 0x3F) << 2, b = (v & 0x1F) << 3;
    return r | g << 8 | b << 16 | 0xFF000000u;
}

void vscr_present_rgba(SDL_Surface *surface, const uint8_t *buf)
{
    uint32_t pal32[256];
    for (int i = 0; i < 256; i++)
        pal32[i] = rgb565_to_rgba(pal16[i]);
    present_through(surface, buf, pal32);
}
