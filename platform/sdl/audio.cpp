// The native port's audio device: SDL audio, mono, MZX_BUFFER-sample buffers, its
// callback run on SDL's audio thread.
#include "platform/sdl/audio.h"

#include "common/port.h"
#include "music/mzx.h"
#include "platform/os.h"

SDL_AudioSpec dsp_spec;
const char port_audio_name[] = "SDL audio";
const char port_audio_failure[] = "SDL audio error";

// SDL_OpenAudio with stderr sent to /dev/null: the sound libraries below SDL
// print to stderr while probing (ALSA's lines when there is no sound card, the
// disk writer's banner), whereas the outcome is reported through the result
// and SDL_GetError. Runs at start-up, before any other thread writes there.
// The stop signals are blocked meanwhile, so that SDL's audio thread starts
// with them blocked and they keep reaching the main thread.
static int open_quietly()
{
    sigset_t old;
    os_block_stopsignals(&old);
    int muted = os_mute_stderr();
    int result = SDL_OpenAudio(&dsp_spec, nullptr);
    os_unmute_stderr(muted);
    os_restore_signals(&old);
    return result;
}

int port_audio_open(int rate, port_audio_callback callback)
{
    dsp_spec.freq = rate;
    // The mixer's 8-bit output goes with the rates below the demo's.
    dsp_spec.format = rate >= MZX_OUTRATE ? AUDIO_S16LSB : AUDIO_U8;
    dsp_spec.channels = 1;
    dsp_spec.samples = MZX_BUFFER;
    dsp_spec.callback = callback;
    dsp_spec.userdata = nullptr;
    // No obtained spec: SDL converts for the hardware if it has to.
    return open_quietly() < 0 ? 0 : 1;
}

void port_audio_pause(int pause_on)
{
    SDL_PauseAudio(pause_on);
}

void port_audio_lock()
{
    SDL_LockAudio();
}

void port_audio_unlock()
{
    SDL_UnlockAudio();
}

void port_audio_close()
{
    SDL_CloseAudio();
}
