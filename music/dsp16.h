// Output devices that fill the sound driver table: the SDL audio device, and a
// silent stand-in that runs the audio callback on a thread of its own at the
// real-time pace when no audio device can be opened.
#pragma once

#include <SDL/SDL.h>

extern int dsp_rate;            // output rate given to the last device opened
extern SDL_AudioSpec dsp_spec;  // what the SDL device asked SDL for

void sd_dsp16_initmixer();
void sd_dsp16_secondhand();
void sd_dsp16_start();
void sd_dsp16_stop();
void sd_dsp16_shutdown();

// The silent device: fills the table like sd_dsp16_init and always succeeds.
// sd_silent_pause(0) starts the thread that calls the audio callback with
// 2048-sample buffers, `rate` samples per second of wall time; sd_shutdown
// stops it.
int sd_silent_init(int rate, int, int);
void sd_silent_pause(int pause_on);
