// Reading a whole file into memory with a size limit: the one file access of
// the engine's loaders, plain stdio.
#pragma once

#include <cstddef>

// Reads the whole file at `path` into a malloc'd buffer that the caller frees
// (never null on success, even for an empty file). A file longer than `limit`
// bytes, or one that never ends (a link to /dev/zero), is refused after
// limit + 1 bytes. Returns null on failure with the reason in `why`:
// "cannot open: <system's reason>", "cannot read: <system's reason>",
// "file too large: more than 16 MiB", "out of memory".
unsigned char *readfile(const char *path, size_t limit, size_t *length, char *why, size_t whysize);
