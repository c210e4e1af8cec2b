// Vector pictures: the CGM clear-text reader and the picture renderer.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t CGM_OUTLINE = 1; // draw points as connected segments
constexpr int32_t CGM_FILL = 2;    // fill tris

struct cgm_prim {
    int32_t flags;
    int32_t width; // outline width in pixels
    int32_t fill;  // picture colour index of the interior
    int32_t line;  // picture colour index of the outline
    int32_t ntris;
    int32_t npoints;
    int32_t *points; // npoints (x, y) pairs, normalised
    int32_t *tris;   // ntris x (x0, y0, x1, y1, x2, y2), normalised
    cgm_prim *next;
};

struct cgm_pic {
    uint32_t colors[200]; // 0x00RRGGBB by picture colour index; [0] is 0
    int32_t ncolors;
    uint32_t background;
    cgm_prim *prims; // drawing order
};

// Maps normalised picture coordinates to quarter-pixel buffer coordinates.
using xform_fn = void (*)(int32_t x, int32_t y, int32_t *ox, int32_t *oy);

// Placement read by xform_default: offsets from the centre in quarter pixels,
// and the picture's half side in pixels.
extern int32_t px, py, skale;

// Points in one polygon or polyline element: the most the reader takes.
constexpr int CGM_MAX_POINTS = 500;

// Maps a file colour index 0..99 to a picture colour index. Never cleared: an
// index a file does not define keeps what an earlier load left there.
constexpr int CGM_FILE_COLOURS = 100;
extern int32_t cgm_colmap[CGM_FILE_COLOURS];

// Why the last cgm_load or cgm_loadmem returned null (a file that cannot be
// read, or one that breaks a limit of the format); null after a success.
extern const char *cgm_errorstr;

// Longest picture file read, far above any real one: a longer or endless
// file is refused.
constexpr size_t CGM_MAX_FILE = 4u << 20;

// Called by the reader after each primitive it makes, when set, with the
// line of the file where the element's keyword stands; the tools use it to
// point at the elements of a picture.
extern void (*cgm_primhook)(const cgm_prim *prim, int32_t line);

// Reads a picture file; null (with cgm_errorstr set) when the file cannot be
// opened or read, is longer than CGM_MAX_FILE, does not start with BEGMF, or
// breaks a limit of the format.
cgm_pic *cgm_load(const char *path);
// The same reader over `size` bytes in memory (tests, benchmarks).
cgm_pic *cgm_loadmem(const uint8_t *data, size_t size);
// Frees a picture and its primitives. The demo keeps its pictures for the
// whole run; tools, tests and the fuzzers give them back.
void cgm_free(cgm_pic *pic);

// Ear-clips the polygon of n points (x, y pairs, reordered and shrunk in
// place) into tris, which has room for n - 2 triangles. Returns n - 2, or 0
// when a whole pass finds no ear: a collinear or self-intersecting outline,
// and also one whose clipping leaves collinear points behind (some L shapes
// do), which then loses its fill entirely. The content tools check their
// polygons with this same function.
int32_t cgm_triangulate(int32_t *points, int32_t n, int32_t *tris);

void cgm_render(const cgm_pic *pic, uint8_t *buf, xform_fn xform);
void xform_default(int32_t x, int32_t y, int32_t *ox, int32_t *oy);

// The renderer's steps, on quarter-pixel buffer coordinates.
void cgm_filltri(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void cgm_line(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint8_t colour);
