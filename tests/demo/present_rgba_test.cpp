// The web presentation: RGB565 colours worked out by hand, widened to RGBA
// bytes, give the picture the native 16-bit window shows.
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <cstring>

namespace {

// The tests build on one another: rgb565 is held against SDL_MapRGB, rgb565_to_rgba against bytes
// worked out by hand, and then both presenters draw one indexed buffer through the same pal16 for
// comparison. The masks here put red in the top five bits, green in the middle six and blue in the
// low five. The caller checks the returned surface for null and frees it.
SDL_Surface *surface565()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, 0xF800, 0x07E0, 0x001F, 0);
}

TEST(PresentRgba, Rgb565IsWhatSdlMapsOnA565Surface)
{
    SDL_Surface *s = surface565();
    ASSERT_NE(s, nullptr);
    // Red and green reach 255; blue stops at 252, which has the same top five bits.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7)
                ASSERT_EQ(rgb565(uint8_t(r), uint8_t(g), uint8_t(b)),
                          SDL_MapRGB(s->format, uint8_t(r), uint8_t(g), uint8_t(b)))
                    << r << "," << g << "," << b;
    SDL_FreeSurface(s);
}

TEST(PresentRgba, WidensEachChannelWithItsLowBitsZero)
{
    // 0x8410 holds 16, 32 and 16, and 16 << 3 = 32 << 2 = 128.
    struct {
        uint16_t v;
        uint8_t r, g, b;
    } cases[] = {
        {0x0000, 0, 0, 0},     {0xFFFF, 248, 252, 248}, {0xF800, 248, 0, 0},
        {0x07E0, 0, 252, 0},   {0x001F, 0, 0, 248},     {0x8410, 128, 128, 128},
    };
    for (const auto &c : cases) {
        uint32_t px = rgb565_to_rgba(c.v);
        uint8_t bytes[4];
        std::memcpy(bytes, &px, 4); // the canvas's byte order: R, G, B, A
        EXPECT_EQ(bytes[0], c.r) << std::hex << c.v;
        EXPECT_EQ(bytes[1], c.g) << std::hex << c.v;
        EXPECT_EQ(bytes[2], c.b) << std::hex << c.v;
        EXPECT_EQ(bytes[3], 255) << std::hex << c.v;
    }
}

// Every palette entry in use, the picture in rows 20-219 and the borders left
// alone: the RGBA surface shows what the 16-bit one shows, channel by channel.
TEST(PresentRgba, ShowsTheSamePictureAsThe16BitWindow)
{
    SDL_Surface *native = surface565();
    SDL_Surface *web = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    ASSERT_NE(native, nullptr);
    ASSERT_NE(web, nullptr);
    // Borders must start at zero on both surfaces, or the comparison below would read leftover
    // pixels there.
    std::memset(native->pixels, 0, size_t(native->pitch) * SCREEN_H);
    std::memset(web->pixels, 0, size_t(web->pitch) * SCREEN_H);
    static uint8_t buf[VSCR_SIZE];
    // As 7 is odd, 256 neighbouring pixels in a row take all 256 indices.
    for (int i = 0; i < VSCR_SIZE; i++)
        buf[i] = uint8_t(i * 7 + i / 320);
    for (int i = 0; i < 256; i++)
        pal16[i] = rgb565(uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * i));
    vscr_present(native, buf);
    vscr_present_rgba(web, buf);
    const SDL_PixelFormat *f = native->format;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
            uint32_t v = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(native->pixels) + y * native->pitch)[x];
            const uint8_t *w = static_cast<uint8_t *>(web->pixels) + y * web->pitch + x * 4;
            bool picture = y >= SCREEN_TOP && y < SCREEN_TOP + VSCR_H;
            // The loss is 8 minus the channel's width, so a full red of 31 becomes 31 << 3 = 248.
            ASSERT_EQ(w[0], ((v & f->Rmask) >> f->Rshift) << f->Rloss) << x << "," << y;
            ASSERT_EQ(w[1], ((v & f->Gmask) >> f->Gshift) << f->Gloss) << x << "," << y;
            ASSERT_EQ(w[2], ((v & f->Bmask) >> f->Bshift) << f->Bloss) << x << "," << y;
            // Alpha 0 in the borders shows that the presenter wrote nothing there.
            ASSERT_EQ(w[3], picture ? 255 : 0) << x << "," << y;
        }
    SDL_FreeSurface(native);
    SDL_FreeSurface(web);
}

} // namespace
