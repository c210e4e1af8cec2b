// Fuzz target: reading a line drawing from memory, then drawing all of it.
#include "effects/drawing.h"

#include <climits>
#include <cstdint>
#include <cstring>

static uint8_t fuzz_buf[64000];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    drawing_rec *rec = drawing_load_mem(reinterpret_cast<const char *>(data), size);
    if (!rec) {
        // A rejected file always says why.
        if (!drawing_errorstr || !*drawing_errorstr)
            __builtin_trap();
        return 0;
    }
    drawing(fuzz_buf, rec, 0, INT_MAX, 2);
    drawing(fuzz_buf, rec, 3, 5, 7);
    drawing_free(rec);
    return 0;
}
