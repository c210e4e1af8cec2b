// Reading a whole file into memory with a size limit: the one file access of
// the engine's loaders, plain stdio.
#pragma once

#include <cstddef>

// Why the latest readfile failed: "cannot open: <system's reason>", "cannot
// read: <system's reason>", "file too large: more than 16 MiB", "out of
// memory"; null after a success. Points into readfile's own buffer, which
// the next failure writes over: a loader points its own error text here
// rather than copying it.
extern const char *readfile_errorstr;

// Reads the whole file at `path` into a malloc'd buffer that the caller frees
// (never null on success, even for an empty file). A file longer than `limit`
// bytes, or one that never ends (a link to /dev/zero), is refused after
// limit + 1 bytes. Returns null on failure (see readfile_errorstr).
unsigned char *readfile(const char *path, size_t limit, size_t *length);
