// The music's start and the frame loop of the blocking ports.
#include "platform/driver.h"

#include "common/port.h"
#include "demo/frame.h"
#include "demo/music_start.h"
#include "platform/console.h"
#include "platform/present.h"

#include <cstdio>

// Polls the music's start, where zero means keep waiting and a negative result is a failure
// printed here, then paces frames against port_ticks.
int music_begin()
{
    if (!console_music_launch(MUSIC_DEVICE))
        return 0;
    int started;
    while ((started = music_started()) == 0) {
    }
    if (started < 0) {
        console_music_failure();
        return 0;
    }
    return 1;
}

int driver_loop()
{
    std::fflush(stdout);
    uint32_t clock_start = port_ticks();
    uint32_t frames = 0;
    for (;;) {
        quit_flag = port_events();
        if (!frame_show(static_cast<int32_t>(port_ticks() - clock_start)))
            return 0;
        if (quit_flag || port_stopped())
            return 1;
        // frame_wait also advances the frame count: with three frames shown at 10 ms, the next is
        // due at 25 ms, so this sleeps 15.
        if (uint32_t wait = frame_wait(port_ticks() - clock_start, &frames))
            port_sleep(wait);
    }
}
