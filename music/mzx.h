// Music front end: opens audio, takes the module, starts playback, owns the
// audio callback that interleaves player ticks and mixing, and publishes the
// music position.
#pragma once

#include <cstdint>

constexpr int32_t MZX_OUTRATE = 44100; // output samples per second

extern int32_t mzx_rate;  // player ticks per second
extern int32_t mzx_carry; // samples of the last started tick still to be mixed

// Opens the audio device (paused) and prepares the mixer; 1, or 0 when
// the device cannot be opened (nothing may then go through the driver table).
int mzx_init();
// The same with the silent device, for a machine without audio output: the
// callback then runs on a thread of its own at the real-time pace. Returns 1.
int mzx_init_silent();
// Takes a module of `length` bytes (kept alive and unchanged while it plays)
// and resets the player; 0 when the loader rejects it (see pt_errorstr).
int mzx_get(uint8_t *module, uint32_t length);
// Starts playback at `rate` ticks per second; a rate below 1 or above the
// output rate (a tick shorter than one sample) is refused (0).
int mzx_start(int32_t rate);
// Song position x 100 + row, as the player held it after its latest tick;
// -37 between mzx_get and the first tick. Safe from any thread.
int32_t mzx_position();

// Publishes pos as the music position, as the audio thread does after each
// tick. For tests and tools that drive the timeline without playing the
// music; calling it while the music plays races with the audio thread's
// own updates.
void mzx_setposition(int32_t pos);

// The audio callback: fills `len` bytes of signed 16-bit mono samples.
void mix_newhand(void *userdata, uint8_t *stream, int len);

// Called on the audio thread after each player tick, when set (before
// playback starts); the offline renderer uses it to find the song's end.
extern void (*mzx_tickhook)();
