// The SDL audio device behind port_audio_open: what it last asked SDL for.
#pragma once

#include <SDL/SDL.h>

extern SDL_AudioSpec dsp_spec; // filled by port_audio_open and handed to SDL_OpenAudio
