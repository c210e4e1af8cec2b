// The presentation into SDL surfaces: the 16-bit window's rows at any
// pitch, and the web's RGBA canvas, whose RGB565 colours worked out by hand,
// widened to RGBA bytes, give the picture the native 16-bit window shows.
#include "common/port.h"
#include "demo/palette.h"
#include "platform/sdl/video.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

SDL_Surface *surface565()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, RGB565_RED, RGB565_GREEN, RGB565_BLUE, 0);
}

TEST(PresentRgba, Rgb565IsWhatSdlMapsOnA565Surface)
{
    SDL_Surface *s = surface565();
    ASSERT_NE(s, nullptr);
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
    struct {
        uint16_t v;
        uint8_t r, g, b;
    } cases[] = {
        {0x0000, 0, 0, 0},   {0xFFFF, 248, 252, 248}, {0xF800, 248, 0, 0},
        {0x07E0, 0, 252, 0}, {0x001F, 0, 0, 248},     {0x8410, 128, 128, 128},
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
    std::memset(native->pixels, 0, size_t(native->pitch) * SCREEN_H);
    std::memset(web->pixels, 0, size_t(web->pitch) * SCREEN_H);
    static uint8_t buf[VSCR_SIZE];
    for (int i = 0; i < VSCR_SIZE; i++)
        buf[i] = uint8_t(i * 7 + i / 320);
    for (int i = 0; i < 256; i++)
        pal16[i] = rgb565(uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * i));
    vscr_present(native, buf, pal16);
    vscr_present_rgba(web, buf, pal16);
    const SDL_PixelFormat *f = native->format;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            uint32_t v = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(native->pixels) + y * native->pitch)[x];
            const uint8_t *w = static_cast<uint8_t *>(web->pixels) + y * web->pitch + x * 4;
            bool picture = y >= SCREEN_TOP && y < SCREEN_TOP + VSCR_H;
            ASSERT_EQ(w[0], ((v & f->Rmask) >> f->Rshift) << f->Rloss) << x << "," << y;
            ASSERT_EQ(w[1], ((v & f->Gmask) >> f->Gshift) << f->Gloss) << x << "," << y;
            ASSERT_EQ(w[2], ((v & f->Bmask) >> f->Bshift) << f->Bloss) << x << "," << y;
            ASSERT_EQ(w[3], picture ? 255 : 0) << x << "," << y;
        }
    SDL_FreeSurface(native);
    SDL_FreeSurface(web);
}

// A 16-bit RGB565 software surface like the window's; no display needed.
struct Surface565 {
    SDL_Surface *s;
    explicit Surface565(int pitch_pixels = SCREEN_W)
    {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, pitch_pixels, SCREEN_H, 16, RGB565_RED, RGB565_GREEN, RGB565_BLUE, 0);
    }
    ~Surface565() { SDL_FreeSurface(s); }
};

// Chunky row r lands on surface row r + 20, whatever the surface's pitch;
// rows 0-19 and 220-239 are not written.
TEST(PresentTest, RowsTwentyToTwoHundredNineteen)
{
    for (int pitch_pixels : {SCREEN_W, SCREEN_W + 16}) {
        Surface565 surface(pitch_pixels);
        SDL_Surface *s = surface.s;
        std::memset(s->pixels, 0xAB, static_cast<size_t>(s->pitch) * SCREEN_H);
        for (int i = 0; i < 256; i++)
            pal16[i] = static_cast<uint16_t>(i * 257);
        std::vector<uint8_t> buf(VSCR_SIZE);
        for (int i = 0; i < VSCR_SIZE; i++)
            buf[i] = static_cast<uint8_t>(i * 7 + i / 320);
        vscr_present(s, buf.data(), pal16);
        for (int y = 0; y < SCREEN_H; y++) {
            auto *row = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(s->pixels) + y * s->pitch);
            for (int x = 0; x < SCREEN_W; x++) {
                uint16_t want = (y < 20 || y >= 220) ? 0xABAB : pal16[buf[(y - 20) * 320 + x]];
                ASSERT_EQ(row[x], want) << "pitch " << s->pitch << " at (" << x << "," << y << ")";
            }
        }
    }
    std::memset(pal16, 0, sizeof pal16);
}

} // namespace

namespace {

// Offline frames: a surface in memory, black at first, that a frame is
// presented into (with nothing to flip) and read back as a 24-bit screen
// shows the window.
TEST(SdlWindow, OffscreenFrameReadsBackAsTheWindowShowsIt)
{
    ASSERT_EQ(port_offscreen(), 1) << port_error();
    std::memset(pal16, 0, sizeof pal16);
    pal_set(1, 255, 150, 150);
    pal_set(2, 255, 255, 255);
    static uint8_t buf[VSCR_SIZE];
    std::memset(buf, 1, sizeof buf);
    buf[VSCR_SIZE - 1] = 2;
    ASSERT_EQ(port_present(buf, pal16), 1);
    std::vector<uint8_t> rgb(SCREEN_W * SCREEN_H * 3);
    port_readscreen(rgb.data());
    auto at = [&](int x, int y) {
        const uint8_t *p = &rgb[(size_t(y) * SCREEN_W + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 0})) << "the border stays black";
    EXPECT_EQ(at(0, SCREEN_TOP), (std::vector<int>{248, 148, 144}));
    EXPECT_EQ(at(SCREEN_W - 1, SCREEN_TOP + VSCR_H - 1), (std::vector<int>{248, 252, 248}));
    EXPECT_EQ(at(0, SCREEN_TOP + VSCR_H), (std::vector<int>{0, 0, 0}));
    // Made again: the same surface, black again.
    ASSERT_EQ(port_offscreen(), 1);
    port_readscreen(rgb.data());
    EXPECT_EQ(at(0, SCREEN_TOP), (std::vector<int>{0, 0, 0}));
    std::memset(pal16, 0, sizeof pal16);
}

} // namespace
