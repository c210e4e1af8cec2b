// The web port's sound: a page has no audio thread, so there is no device to
// open and the silent device has nothing to start or stop. The page pulls the
// music's buffers itself through the frame driver (music/pace.h) and queues
// them for the browser's sound output.
#include "common/port.h"

#include <SDL/SDL.h>

const char port_audio_name[] = "web audio";
const char port_audio_failure[] = "web audio error";

int port_audio_open(int, port_audio_callback)
{
    SDL_SetError("the page plays the sound itself");
    return 0;
}

void port_audio_pause(int) {}
void port_audio_lock() {}
void port_audio_unlock() {}
void port_audio_close() {}

void port_silent_start(int, port_audio_callback) {}
void port_silent_stop() {}
