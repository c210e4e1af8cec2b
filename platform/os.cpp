// Signal masks and stderr muting.
#include "platform/os.h"

#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

// Two save-and-restore pairs, one for the signal mask and one for stderr, where the first call's
// saved state must reach the second.
void os_block_stopsignals(sigset_t *old)
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, old);
}

void os_restore_signals(const sigset_t *old)
{
    pthread_sigmask(SIG_SETMASK, old, nullptr);
}

int os_mute_stderr()
{
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    if (saved < 0)
        return -1;
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    bool redirected = null_fd >= 0 && dup2(null_fd, STDERR_FILENO) >= 0;
    // Descriptor 2 now holds /dev/null by itself, so this one would only leak.
    if (null_fd >= 0)
        close(null_fd);
    if (!redirected) {
        close(saved);
        return -1;
    }
    return saved;
}

void os_unmute_stderr(int saved)
{
    if (saved < 0)
        return;
    // Text still buffered from the muted stretch must drain into /dev/null before the real stderr
    // returns.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}
