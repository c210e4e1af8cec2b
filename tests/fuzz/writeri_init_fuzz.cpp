// Fuzz target: loading a font file as the demo loads it and drawing a text
// with it. The input is a 14-byte header (x, y, time as 32-bit little-endian
// values, centre, colour), a length byte and that many text bytes; the rest is
// the font file (a whole one is 122,880 bytes).
#include "effects/writeri.h"
#include "fuzz_file.h"

#include <cstdint>
#include <cstring>
#include <string>

static uint8_t fuzz_buf[64000];

static int32_t le32(const uint8_t *p)
{
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 15)
        return 0;
    const int32_t x = le32(data), y = le32(data + 4), time = le32(data + 8);
    const int centre = data[12] & 1, colour = data[13];
    size_t len = data[14];
    if (len > size - 15)
        len = size - 15;
    const std::string text(reinterpret_cast<const char *>(data + 15), len); // may hold NULs
    const uint8_t *font = data + 15 + len;
    writeri_init(fuzz_file(font, size - 15 - len));
    writeri(fuzz_buf, x, y, text.c_str(), centre, time, colour);
    return 0;
}
