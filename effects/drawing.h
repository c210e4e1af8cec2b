// Line drawings: strokes read from a text file and drawn segment by segment.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int DRAWING_MAX_STROKES = 1000;
// Longest drawing file read, far above any real one: a longer or endless file
// is refused.
constexpr size_t DRAWING_MAX_FILE = 4u << 20;

// A loaded drawing. Stroke k has npoints[k] points in points[k] as (x, y)
// pairs of quarter-pixel coordinates (2 * npoints[k] values).
struct drawing_rec {
    int32_t nstrokes;
    int16_t *points[DRAWING_MAX_STROKES];
    int32_t npoints[DRAWING_MAX_STROKES];
};

// Why the last drawing_load or drawing_load_mem returned null; null after a
// success.
extern const char *drawing_errorstr;

// Reads a drawing file: point counts, each followed by that many x y pairs in
// eighth pixels, and -1 after the last stroke. Returns null, with the reason
// in drawing_errorstr, if the file cannot be opened or read, is longer than
// DRAWING_MAX_FILE, or is malformed.
drawing_rec *drawing_load(const char *path);

// The same from size bytes in memory.
drawing_rec *drawing_load_mem(const char *data, size_t size);

// Frees a drawing (the demo keeps its drawings; tests, the fuzzer and the
// benchmarks free theirs).
void drawing_free(drawing_rec *rec);

// Draws the segments numbered first ... last (counting through all strokes,
// strokes of fewer than two points having none) two pixels thick.
void drawing(uint8_t *buffer, const drawing_rec *rec, int first, int last, int colour);

// Draws the segment seg = {x0, y0, x1, y1} (quarter pixels) n pixels thick,
// clipped to the 320x200 buffer.
void drawing_segment(uint8_t *buffer, const int32_t seg[4], int n, int colour);
