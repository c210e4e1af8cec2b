// Shared pieces of the command-line tools: the progress bar on stderr, the
// pixel enlarger and the PNG and WAV writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Redraws "[#####     ]  42% 1:23" on stderr: the share done/total and a
// time in seconds; `extra` is appended when given.
void progress_bar(double done, double total, double seconds, const char *extra = nullptr);

// Writes 8-bit RGB rows (3 bytes a pixel, width * 3 bytes a row) as a PNG,
// tagged as sRGB (perceptual) when `srgb`. Returns "" or the reason it
// failed. The same pixels give the same bytes.
std::string write_png(const std::string &path, const uint8_t *rgb, int width, int height, bool srgb = false);

// Writes 16-bit mono samples as a WAV file at `rate`; "" or the reason.
std::string write_wav(const std::string &path, const int16_t *samples, int64_t count, int rate);

// The same written piece by piece, for sound too long to hold at once:
// wav_open, wav_append as the samples come, wav_close (also after a failed
// append). Each gives "" or the reason; the bytes are write_wav's.
struct wav_file {
    void *sf = nullptr;
};
std::string wav_open(wav_file &w, const std::string &path, int rate);
std::string wav_append(wav_file &w, const int16_t *samples, int64_t count);
std::string wav_close(wav_file &w);

// RGB rows (3 bytes a pixel) with every pixel as a zoom x zoom block, into
// `out` (width * zoom by height * zoom pixels), as the tools write enlarged
// frames: no smoothing, so the demo's pixels stay sharp.
void enlarge(const uint8_t *rgb, int width, int height, int zoom, std::vector<uint8_t> &out);
