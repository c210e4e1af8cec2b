// Recorded instruments: a mono PCM WAV file (8, 16 or 24 bits), read through
// libsndfile, into an 8-bit MOD sample.
#include "song.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

uint32_t le16(const uint8_t *p)
{
    return p[0] | p[1] << 8;
}
uint32_t le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Why libsndfile refused a file, told by its RIFF chunks where they show it
// (the library names only the first thing it tripped over); its own words
// otherwise.
std::string refusal(std::FILE *f, const char *library_says)
{
    uint8_t h[12];
    if (std::fseek(f, 0, SEEK_END) != 0)
        return library_says;
    long size = std::ftell(f);
    std::rewind(f);
    if (std::fread(h, 1, 12, f) != 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    bool fmt = false, data = false;
    for (long at = 12; at + 8 <= size;) {
        if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(h, 1, 8, f) != 8)
            break;
        uint32_t len = le32(h + 4);
        if (len > static_cast<uint64_t>(size - at - 8))
            return "truncated: chunk '" + std::string(reinterpret_cast<char *>(h), 4) + "' runs past the end";
        fmt |= std::memcmp(h, "fmt ", 4) == 0;
        data |= std::memcmp(h, "data", 4) == 0;
        at += 8 + static_cast<long>(len) + (len & 1);
    }
    if (!fmt)
        return "no fmt chunk";
    if (!data)
        return "no data chunk";
    return std::string("libsndfile cannot read it: ") + library_says;
}

// The bytes of a chunk as libsndfile found it; empty when there is none.
std::vector<uint8_t> chunk(SNDFILE *sf, const char *id, uint32_t &declared)
{
    SF_CHUNK_INFO info{};
    std::strcpy(info.id, id);
    info.id_size = static_cast<unsigned>(std::strlen(id));
    SF_CHUNK_ITERATOR *it = sf_get_chunk_iterator(sf, &info);
    declared = 0;
    if (!it || sf_get_chunk_size(it, &info) != SF_ERR_NO_ERROR)
        return {};
    declared = info.datalen;
    if (std::strcmp(id, "data") == 0)
        return {}; // only its length is wanted: the frames come from sf_readf_int
    std::vector<uint8_t> bytes(info.datalen);
    info.data = bytes.data();
    if (sf_get_chunk_data(it, &info) != SF_ERR_NO_ERROR)
        return {};
    return bytes;
}

} // namespace

std::vector<int8_t> song_wav_read(const std::string &path)
{
    auto fail = [&path](const std::string &why) -> void { throw song_error(path + ": " + why); };
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        fail(std::string("cannot open: ") + std::strerror(errno));
    // libsndfile gets a descriptor of its own, since it closes the one it is
    // given when it refuses the file, and the refusal is explained from `f`.
    SF_INFO info{};
    int fd = dup(fileno(f.get()));
    if (fd < 0)
        fail(std::string("cannot open: ") + std::strerror(errno));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> sf(sf_open_fd(fd, SFM_READ, &info, SF_TRUE), sf_close);
    if (!sf)
        fail(refusal(f.get(), sf_strerror(nullptr)));
    int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64)
        fail("not a RIFF WAVE file");

    // The format tag and the bits a sample as the file gives them: libsndfile
    // reads 12-bit samples as 16-bit words, and names encodings its own way.
    uint32_t fmt_len = 0, data_len = 0;
    std::vector<uint8_t> fmt = chunk(sf.get(), "fmt ", fmt_len);
    chunk(sf.get(), "data", data_len);
    int subtype = info.format & SF_FORMAT_SUBMASK;
    bool integer = subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_16 ||
                   subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
    int format = integer ? 1 : 0;
    int bits = subtype == SF_FORMAT_PCM_16   ? 16
               : subtype == SF_FORMAT_PCM_24 ? 24
               : subtype == SF_FORMAT_PCM_32 ? 32
                                             : 8;
    if (fmt.size() >= 16) {
        format = static_cast<int>(le16(fmt.data()));
        bits = static_cast<int>(le16(fmt.data() + 14));
        if (format == 0xFFFE && fmt.size() >= 26) // WAVE_FORMAT_EXTENSIBLE: the sub-format's first word
            format = static_cast<int>(le16(fmt.data() + 24));
    }
    if (!integer || format != 1)
        fail("not integer PCM (format " + std::to_string(format) + ")");
    if (info.channels != 1)
        fail(std::to_string(info.channels) + " channels: a sample must be mono");
    if (bits != 8 && bits != 16 && bits != 24)
        fail(std::to_string(bits) + "-bit samples: use 8, 16 or 24 bits");
    // libsndfile plays what is there of a cut file; a sample must be whole.
    uint32_t width = static_cast<uint32_t>(bits / 8);
    if (data_len % width)
        fail("truncated: the data chunk ends inside a sample");
    if (data_len / width > static_cast<uint64_t>(info.frames))
        fail("truncated: chunk 'data' runs past the end");
    sf_count_t n = info.frames;
    if (n == 0)
        fail("no sound in it (empty data chunk)");
    if (n > 131068)
        fail(std::to_string(n) + " sample frames: a MOD sample holds at most 131068");
    // Integer PCM comes as 32-bit words, the file's bits at the top.
    std::vector<int32_t> pcm(static_cast<size_t>(n));
    if (sf_readf_int(sf.get(), pcm.data(), n) != n)
        fail(std::string("truncated: ") + sf_strerror(sf.get()));
    std::vector<int8_t> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); i++) {
        double v = pcm[i] / 2147483648.0; // -1..1
        out[i] = static_cast<int8_t>(std::clamp(std::lround(v * 128), -128L, 127L));
    }
    return out;
}
