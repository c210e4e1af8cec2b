// Fuzz target: a picture file read as the demo reads it, and every picture it
// accepts rendered at the sizes the scenes use, zoomed far past the buffer's
// edges, and through the star layers' rotating, projecting transform.
#include "effects/staraz.h"
#include "fuzz_file.h"
#include "vector/cgm.h"

#include <cstdint>
#include <cstring>

static uint8_t buf[320 * 200];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The colour map outlives a load: start each input from a fresh
    // process's, so that a finding reproduces from its file alone.
    std::memset(cgm_colmap, 0, sizeof cgm_colmap);
    cgm_pic *pic = cgm_load(fuzz_file(data, size));
    if (!pic) {
        // Every refusal carries its reason.
        if (!cgm_errorstr || !*cgm_errorstr)
            __builtin_trap();
        return 0;
    }
    if (pic->ncolors < 0 || pic->ncolors > 199 || pic->colors[0] != 0)
        __builtin_trap();
    for (const cgm_prim *p = pic->prims; p; p = p->next)
        if (p->npoints < 1 || p->npoints > 500 || p->ntris < 0 || (p->ntris > 0 && p->ntris > p->npoints - 2) ||
            p->fill < 0 || p->fill > 199 || p->line < 0 || p->line > 199)
            __builtin_trap();
    const int32_t placements[][3] = {{0, 0, 120}, {-900, 300, 4000}, {5, -7, 0}};
    for (const auto &pl : placements) {
        px = pl[0];
        py = pl[1];
        skale = pl[2];
        cgm_render(pic, buf, xform_default);
    }
    // Star layers: near and far, turned, and the fixed-size last layer.
    const struct {
        int32_t depth, layer, rot[2][2];
    } stars[] = {
        {0, 0, {{16384, 0}, {0, 16384}}},
        {999, 2, {{11585, -11585}, {11585, 11585}}},
        {500, 5, {{-16384, 0}, {0, -16384}}},
    };
    for (const auto &st : stars) {
        star_depth = st.depth;
        star_layer = st.layer;
        std::memcpy(star_rot, st.rot, sizeof star_rot);
        cgm_render(pic, buf, xform_star);
    }
    cgm_free(pic);
    return 0;
}
