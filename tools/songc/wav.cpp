// Recorded instruments: a mono PCM WAV file (8, 16 or 24 bits) into an 8-bit MOD sample.
#include "song.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t le16(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8;
}
uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

} // namespace

std::vector<int8_t> song_wav_read(const std::string &path)
{
    auto fail = [&path](const std::string &why) -> void { throw song_error(path + ": " + why); };
    std::ifstream f(path, std::ios::binary);
    if (!f)
        fail(std::string("cannot open: ") + std::strerror(errno));
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        fail("not a RIFF WAVE file");
    int format = -1, channels = 0, bits = 0;
    const uint8_t *data = nullptr;
    size_t data_len = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t len = le32(b, at + 4);
        if (len > b.size() - at - 8)
            fail("truncated: chunk '" + std::string(b.begin() + at, b.begin() + at + 4) + "' runs past the end");
        if (!std::memcmp(&b[at], "fmt ", 4)) {
            if (len < 16)
                fail("truncated fmt chunk");
            format = le16(b, at + 8);
            channels = le16(b, at + 10);
            bits = le16(b, at + 22);
            if (format == 0xFFFE && len >= 40) // WAVE_FORMAT_EXTENSIBLE: the sub-format's first word
                format = le16(b, at + 32);
        } else if (!std::memcmp(&b[at], "data", 4)) {
            data = &b[at + 8];
            data_len = len;
        }
        at += 8 + len + (len & 1);
    }
    if (format < 0)
        fail("no fmt chunk");
    if (format != 1)
        fail("not integer PCM (format " + std::to_string(format) + ")");
    if (channels != 1)
        fail(std::to_string(channels) + " channels: a sample must be mono");
    if (bits != 8 && bits != 16 && bits != 24)
        fail(std::to_string(bits) + "-bit samples: use 8, 16 or 24 bits");
    if (!data)
        fail("no data chunk");
    size_t width = bits / 8;
    if (data_len % width)
        fail("truncated: the data chunk ends inside a sample");
    size_t n = data_len / width;
    if (n == 0)
        fail("no sound in it (empty data chunk)");
    if (n > 131068)
        fail(std::to_string(n) + " sample frames: a MOD sample holds at most 131068");
    std::vector<int8_t> out(n);
    for (size_t i = 0; i < n; i++) {
        const uint8_t *p = data + i * width;
        double v; // -1..1
        if (bits == 8)
            v = (p[0] - 128) / 128.0;
        else if (bits == 16)
            v = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0;
        else
            v = static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) / 2147483648.0;
        out[i] = static_cast<int8_t>(std::clamp(std::lround(v * 128), -128L, 127L));
    }
    return out;
}
