// The few operating-system services (POSIX) that the engine and the ports
// share: reading a whole file, keeping the stop signals on the main thread,
// and muting stderr around library calls that print probing noise there.
#pragma once

#include <csignal>

// Blocks SIGINT and SIGTERM on the calling thread and stores the previous
// mask in `old`. A thread started while they are blocked inherits the block,
// so the kernel delivers them to the main thread only.
void os_block_stopsignals(sigset_t *old);
// Puts back the mask saved by os_block_stopsignals.
void os_restore_signals(const sigset_t *old);

// Sends stderr to /dev/null until os_unmute_stderr; returns what to hand to
// it (-1 when stderr could not be redirected; unmuting then does nothing).
// For start-up only, before other threads write to stderr.
int os_mute_stderr();
void os_unmute_stderr(int saved);

// Reads the whole file at `path` into a malloc'd buffer that the caller frees
// (never null on success, even for an empty file). A file longer than `limit`
// bytes, or one that never ends (a link to /dev/zero), is refused after
// limit + 1 bytes. Returns null on failure with the reason in `why`:
// "cannot open: <system's reason>", "cannot read: <system's reason>",
// "file too large: more than 16 MiB", "out of memory".
unsigned char *os_readfile(const char *path, size_t limit, size_t *length, char *why, size_t whysize);
