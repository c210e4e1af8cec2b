// The few operating-system services (POSIX) that the ports share: keeping the
// stop signals on the main thread, and muting stderr around library calls that
// print probing noise there.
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
