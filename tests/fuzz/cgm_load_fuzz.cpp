// Fuzz target: the CGM reader on arbitrary bytes, and the renderer on every
// picture it accepts (at the size the scenes use and zoomed far past the
// buffer's edges).
#include "vector/cgm.h"

#include <cstdint>
#include <cstring>

static uint8_t buf[320 * 200];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cgm_pic *pic = cgm_loadmem(data, size);
    if (!pic) {
        // Every refusal carries its reason.
        if (!cgm_errorstr || !*cgm_errorstr)
            __builtin_trap();
        return 0;
    }
    if (pic->ncolors < 0 || pic->ncolors > 199 || pic->colors[0] != 0)
        __builtin_trap();
    for (const cgm_prim *p = pic->prims; p; p = p->next)
        if (p->npoints < 1 || p->npoints > 500 || p->ntris < 0 || (p->ntris > 0 && p->ntris > p->npoints - 2))
            __builtin_trap();
    const int32_t placements[][3] = {{0, 0, 120}, {-900, 300, 4000}, {5, -7, 0}};
    for (const auto &pl : placements) {
        px = pl[0];
        py = pl[1];
        skale = pl[2];
        cgm_render(pic, buf, xform_default);
    }
    cgm_free(pic);
    return 0;
}
