// Fuzz target: a line drawing file read as the demo reads it, then drawn
// whole and in part.
#include "effects/drawing.h"
#include "fuzz_file.h"

#include <climits>
#include <cstdint>
#include <cstring>

static uint8_t fuzz_buf[64000];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    drawing_rec *rec = drawing_load(fuzz_file(data, size));
    if (!rec) {
        // A rejected file always says why.
        if (!drawing_errorstr || !*drawing_errorstr)
            __builtin_trap();
        return 0;
    }
    if (rec->nstrokes < 0 || rec->nstrokes > DRAWING_MAX_STROKES)
        __builtin_trap();
    drawing(fuzz_buf, rec, 0, INT_MAX, 2);
    drawing(fuzz_buf, rec, 3, 5, 7);
    drawing_free(rec);
    return 0;
}
