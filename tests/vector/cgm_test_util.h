// Helpers for the picture tests: loading from text and owning the result.
#pragma once

#include "vector/cgm.h"

#include <memory>
#include <string>

struct PicDeleter {
    void operator()(cgm_pic *p) const { cgm_free(p); }
};
using Pic = std::unique_ptr<cgm_pic, PicDeleter>;

inline Pic load_text(const std::string &text)
{
    return Pic(cgm_loadmem(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

// A file with the two-colour first table (1 = red, 2 = blue) and the given body.
inline Pic load_body(const std::string &body)
{
    return load_text("BEGMF 'test';\ncolrtable 0\n 255 0 0\n 0 0 255;\n" + body);
}
