// The audio port of a platform with no audio device to open: the tools'
// offline port, the web page and the page's audio worklet. There the caller
// pulls the music's buffers itself (a tool renders them, the page queues
// them for the browser through the frame driver, music/pace.h, and the
// worklet calls the audio callback one buffer at a time), so the device
// never opens and the silent device has nothing to start or stop.
#include "common/port.h"

const char port_audio_name[] = "no audio";
const char port_audio_failure[] = "no audio device";

int port_audio_open(int, port_audio_callback)
{
    return 0;
}

void port_audio_pause(int) {}
void port_audio_lock() {}
void port_audio_unlock() {}
void port_audio_close() {}

void port_silent_start(int, port_audio_callback) {}
void port_silent_stop() {}
