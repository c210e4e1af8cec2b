// Whole-file reading with a size limit.
#include "common/readfile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *readfile_errorstr;
static char readfile_msg[160];

// Sets readfile_errorstr to the message; returns null, for the caller to return.
static unsigned char *fail(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(readfile_msg, sizeof readfile_msg, fmt, args);
    va_end(args);
    readfile_errorstr = readfile_msg;
    return nullptr;
}

unsigned char *readfile(const char *path, size_t limit, size_t *length)
{
    readfile_errorstr = nullptr;
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return fail("cannot open: %s", std::strerror(errno));
    // Grows from 64 KiB; never beyond limit + 1 bytes, which is enough to
    // tell a file that is too long.
    size_t cap = limit < 65535 ? limit + 1 : 65536, len = 0;
    auto *buf = static_cast<unsigned char *>(std::malloc(cap));
    for (;;) {
        if (!buf) {
            std::fclose(f);
            return fail("out of memory");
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
        std::free(buf);
        return fail("cannot read: %s", std::strerror(err));
    }
    if (len > limit) {
        std::free(buf);
        if (limit % (1u << 20) == 0)
            return fail("file too large: more than %zu MiB", limit >> 20);
        return fail("file too large: more than %zu bytes", limit);
    }
    // Exactly as long as the file (one byte for an empty one), so that
    // memory checkers catch a read past its end.
    if (auto *exact = static_cast<unsigned char *>(std::realloc(buf, len ? len : 1)))
        buf = exact;
    *length = len;
    return buf;
}
