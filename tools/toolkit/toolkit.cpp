// Progress bar, pixel enlarger, PNG writer (libpng) and WAV writer (libsndfile) of the tools.
#include "toolkit.h"

#include <png.h>
#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Shows progress on stderr, scales up RGB pixels and writes PNG and WAV files for the command-line
// tools. The writers return an empty string on success or a reason as text, and leave it to the
// caller to report it. Sound passes through one libsndfile handle kept in wav_file: wav_open sets
// it, wav_append writes to it and wav_close releases it, and write_wav runs the same three steps
// on a single buffer.
void progress_bar(double done, double total, double seconds, const char *extra)
{
    const int width = 40;
    // A total of 0 or less shows an empty bar instead of dividing by it. The clamp keeps fill
    // within 0..40, so neither field width below goes negative.
    double share = total > 0 ? done / total : 0;
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    int fill = static_cast<int>(width * share);
    int secs = static_cast<int>(seconds);
    // The precision cuts the 40 hashes to fill, and the padded empty string supplies the rest.
    // With done 1 of 4 and 83 seconds this prints 10 hashes, 30 spaces, 25% and 1:23.
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %d:%02d%s%s", fill, "########################################",
                 width - fill, "", static_cast<int>(100 * share), secs / 60, secs % 60, extra ? " " : "",
                 extra ? extra : "");
    std::fflush(stderr);
}

std::string write_png(const std::string &path, const uint8_t *rgb, int width, int height, bool srgb)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return std::string("cannot write: ") + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failed allocations, because info is also null when png is.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return "out of memory";
    }
    // libpng reports errors by jumping back to this point, so it must be set before the first call
    // that can fail. The jump skips the rest of the function, hence the cleanup here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return "cannot write: PNG encoding failed";
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The sRGB tag is part of the header information, so it has to be set before png_write_info.
    if (srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The error flag must be read before fclose, after which f is no longer valid. fclose comes
    // first in the test below so that it runs in either case; it can also fail itself while
    // flushing.
    bool bad = std::ferror(f);
    if (std::fclose(f) != 0 || bad)
        return std::string("cannot write: ") + std::strerror(errno);
    return "";
}

std::string wav_open(wav_file &w, const std::string &path, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    w.sf = sf_open(path.c_str(), SFM_WRITE, &info);
    // With no handle to ask, a null argument gives the error of the failed open.
    if (!w.sf)
        return std::string("cannot write: ") + sf_strerror(nullptr);
    return "";
}

std::string wav_append(wav_file &w, const int16_t *samples, int64_t count)
{
    SNDFILE *sf = static_cast<SNDFILE *>(w.sf);
    sf_count_t n = static_cast<sf_count_t>(count);
    // A short count means that part of the samples was not written, and is treated as a failure.
    if (sf_write_short(sf, samples, n) != n)
        return std::string("cannot write: ") + sf_strerror(sf);
    return "";
}

std::string wav_close(wav_file &w)
{
    SNDFILE *sf = static_cast<SNDFILE *>(w.sf);
    // The handle is cleared first, so closing again, or closing after a failed open, does nothing
    // and returns an empty string.
    w.sf = nullptr;
    if (sf && sf_close(sf) != 0)
        return "cannot write";
    return "";
}

std::string write_wav(const std::string &path, const int16_t *samples, int64_t count, int rate)
{
    wav_file w;
    std::string why = wav_open(w, path, rate);
    if (why.empty())
        why = wav_append(w, samples, count);
    // The file is closed even after a failed append. The earlier reason wins; the closing error is
    // returned only if all went well before.
    std::string closing = wav_close(w);
    return why.empty() ? closing : why;
}

// Builds the first output row of each block pixel by pixel, then copies it whole for the rest.
// zoom must be at least 1, and rgb must not point into out, which may be reallocated here. With
// width 2 and zoom 3 a row is 18 bytes, and the second pixel fills bytes 9 to 17.
void enlarge(const uint8_t *rgb, int width, int height, int zoom, std::vector<uint8_t> &out)
{
    const size_t w = static_cast<size_t>(width) * zoom, row = w * 3;
    out.resize(row * static_cast<size_t>(height) * zoom);
    for (int y = 0; y < height; y++) {
        uint8_t *o = &out[static_cast<size_t>(y) * zoom * row];
        const uint8_t *in = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; x++)
            for (int k = 0; k < zoom; k++)
                std::memcpy(o + (static_cast<size_t>(x) * zoom + k) * 3, in + x * 3, 3);
        // The other rows of the block repeat the first.
        for (int k = 1; k < zoom; k++)
            std::memcpy(o + k * row, o, row);
    }
}
