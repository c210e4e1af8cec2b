// cgm_render against cairo filling the same triangles, antialiasing off, into
// an 8-bit (A8) surface of 320x200, measured side by side in one run; and the
// same picture's outlines.
#include "vector/cgm.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The demo's champagne picture: 30 primitives, 570 triangles.
const char *const PICTURE = ZOOT_SOURCE_DIR "/data/bottles.cgm";

cgm_pic *fills_only()
{
    static cgm_pic *pic = [] {
        cgm_pic *p = cgm_load(PICTURE);
        if (!p) {
            std::fprintf(stderr, "%s: %s\n", PICTURE, cgm_errorstr);
            std::exit(1);
        }
        // Triangles only, so that both sides do the same work.
        for (cgm_prim *q = p->prims; q; q = q->next)
            q->flags &= ~CGM_OUTLINE;
        return p;
    }();
    return pic;
}

void place()
{
    px = 0;
    py = 0;
    skale = 100; // as the picture scenes draw it
}

struct Tri {
    double x[3], y[3];
    double alpha;
};

// The same triangles through xform_default, as cairo pixel coordinates (pixel
// p spans p .. p + 1; quarter-pixel q = 4p is its centre).
std::vector<std::vector<Tri>> cairo_triangles()
{
    place();
    std::vector<std::vector<Tri>> prims;
    for (const cgm_prim *p = fills_only()->prims; p; p = p->next) {
        std::vector<Tri> tris;
        for (int t = 0; t < p->ntris; t++) {
            Tri tri;
            for (int k = 0; k < 3; k++) {
                int32_t ox, oy;
                xform_default(p->tris[6 * t + 2 * k], p->tris[6 * t + 2 * k + 1], &ox, &oy);
                tri.x[k] = ox / 4.0 + 0.5;
                tri.y[k] = oy / 4.0 + 0.5;
            }
            tri.alpha = (p->fill & 0xFF) / 255.0;
            tris.push_back(tri);
        }
        prims.push_back(tris);
    }
    return prims;
}

int triangle_count()
{
    int n = 0;
    for (const cgm_prim *p = fills_only()->prims; p; p = p->next)
        n += p->ntris;
    return n;
}

void BM_cgm_render(benchmark::State &state)
{
    static uint8_t buf[320 * 200];
    cgm_pic *pic = fills_only();
    place();
    for (auto _ : state) {
        cgm_render(pic, buf, xform_default);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = triangle_count();
}
BENCHMARK(BM_cgm_render);

// The same polygons drawn as outlines only (600 segments), the given number
// of pixels wide: the line stepping that outlines and line drawings share.
void BM_cgm_outlines(benchmark::State &state)
{
    static uint8_t buf[320 * 200];
    static cgm_pic *pic = [] {
        cgm_pic *p = cgm_load(PICTURE);
        if (!p) {
            std::fprintf(stderr, "%s: %s\n", PICTURE, cgm_errorstr);
            std::exit(1);
        }
        return p;
    }();
    int segments = 0;
    for (cgm_prim *q = pic->prims; q; q = q->next) {
        q->flags = CGM_OUTLINE;
        q->width = static_cast<int32_t>(state.range(0));
        segments += q->npoints - 1;
    }
    place();
    for (auto _ : state) {
        cgm_render(pic, buf, xform_default);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = segments;
}
BENCHMARK(BM_cgm_outlines)->Arg(1)->Arg(3);

struct CairoA8 {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 320, 200);
    cairo_t *cr = cairo_create(surface);
    CairoA8()
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    }
    ~CairoA8()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// One path and one fill per triangle, as cgm_render fills them.
void BM_cairo_fill_each_triangle(benchmark::State &state)
{
    auto prims = cairo_triangles();
    CairoA8 c;
    for (auto _ : state) {
        for (const auto &tris : prims)
            for (const Tri &t : tris) {
                cairo_set_source_rgba(c.cr, 0, 0, 0, t.alpha);
                cairo_move_to(c.cr, t.x[0], t.y[0]);
                cairo_line_to(c.cr, t.x[1], t.y[1]);
                cairo_line_to(c.cr, t.x[2], t.y[2]);
                cairo_close_path(c.cr);
                cairo_fill(c.cr);
            }
        cairo_surface_flush(c.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_cairo_fill_each_triangle);

// Cairo's better case: all triangles of a primitive (one colour) in one path.
void BM_cairo_fill_per_primitive(benchmark::State &state)
{
    auto prims = cairo_triangles();
    CairoA8 c;
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
    for (auto _ : state) {
        for (const auto &tris : prims) {
            if (tris.empty())
                continue;
            cairo_set_source_rgba(c.cr, 0, 0, 0, tris[0].alpha);
            for (const Tri &t : tris) {
                cairo_move_to(c.cr, t.x[0], t.y[0]);
                cairo_line_to(c.cr, t.x[1], t.y[1]);
                cairo_line_to(c.cr, t.x[2], t.y[2]);
                cairo_close_path(c.cr);
            }
            cairo_fill(c.cr);
        }
        cairo_surface_flush(c.surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_cairo_fill_per_primitive);

} // namespace

BENCHMARK_MAIN();
