// Whole-file reading with a size limit.
#include "common/readfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

unsigned char *readfile(const char *path, size_t limit, size_t *length, char *why, size_t whysize)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::snprintf(why, whysize, "cannot open: %s", std::strerror(errno));
        return nullptr;
    }
    // Grows from 64 KiB; never beyond limit + 1 bytes, which is enough to
    // tell a file that is too long.
    size_t cap = limit < 65535 ? limit + 1 : 65536, len = 0;
    auto *buf = static_cast<unsigned char *>(std::malloc(cap));
    for (;;) {
        if (!buf) {
            std::fclose(f);
            std::snprintf(why, whysize, "out of memory");
            return nullptr;
        }
        len += std::fread(buf + len, 1, cap - len, f);
        if (len < cap || len > limit)
            break;
        size_t grown_cap = cap > limit / 2 ? limit + 1 : cap * 2;
        auto *grown = static_cast<unsigned char *>(std::realloc(buf, grown_cap));
        if (!grown)
            std::free(buf);
        buf = grown;
        cap = grown_cap;
    }
    int err = errno;
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        std::snprintf(why, whysize, "cannot read: %s", std::strerror(err));
        std::free(buf);
        return nullptr;
    }
    if (len > limit) {
        if (limit % (1u << 20) == 0)
            std::snprintf(why, whysize, "file too large: more than %zu MiB", limit >> 20);
        else
            std::snprintf(why, whysize, "file too large: more than %zu bytes", limit);
        std::free(buf);
        return nullptr;
    }
    // Exactly as long as the file (one byte for an empty one), so that
    // memory checkers catch a read past its end.
    if (auto *exact = static_cast<unsigned char *>(std::realloc(buf, len ? len : 1)))
        buf = exact;
    *length = len;
    return buf;
}
