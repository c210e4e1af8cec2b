// Output devices that fill the sound driver table: the audio device, and a
// silent stand-in that runs the audio callback at the real-time pace when no
// audio device can be opened. Both go through the port (common/port.h).
#pragma once

#include "common/port.h"

extern int dsp_rate;                     // output rate given to the last device opened
extern port_audio_callback dsp_callback; // what the devices call for each buffer; set before opening one

// The silent device: fills the table like sd_dsp16_init, and cannot fail.
// sd_silent_pause(0) starts calling dsp_callback with MZX_BUFFER-sample
// buffers, `rate` samples per second of wall time (port_silent_start);
// sd_shutdown stops it.
void sd_silent_init(int rate);
void sd_silent_pause(int pause_on);
