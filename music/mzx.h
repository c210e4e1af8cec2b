// Music front end: opens audio, takes the module, starts playback, owns the
// audio callback that interleaves player ticks and mixing, and publishes the
// music position.
#pragma once

#include <cstdint>

constexpr int32_t MZX_OUTRATE = 44100; // output samples per second
// Samples in each buffer the audio device asks for, and the most that the
// offline renderers mix in one call (so that their sound is the device's).
constexpr int MZX_BUFFER = 2048;
// The longest stretch of a song that anything follows in one go (a search
// for a position, an offline render, a capture): one hour. A song that never
// gets where it is asked to loops, and this is where the search gives up.
constexpr int32_t MZX_MAX_SECONDS = 3600;

// Output samples in one player tick at `rate` ticks per second (938 at the
// demo's 47): every tick covers exactly this many, from the first on.
constexpr int32_t mzx_ticklength(int32_t rate)
{
    return MZX_OUTRATE / rate;
}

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

// A tick that a player elsewhere played at position `pos` (a web page's
// audio worklet runs its own copy of the player and mixer, and the page hands
// the position of each of its ticks over): published, counted by the end
// watcher and passed to the tick hook, as a tick played here is.
void mzx_played(int32_t pos);

// The audio callback: fills `len` bytes of signed 16-bit mono samples.
void mix_newhand(void *userdata, uint8_t *stream, int len);

// Called on the audio thread after each player tick, when set (before
// playback starts); the pacing of a platform with no audio thread records
// each tick's position with it, and the tools follow the song with it.
extern void (*mzx_tickhook)();

// The end watcher: notes the first tick that plays at position `pos` or
// beyond (the demo's end), with the first sample of that tick counted from
// the module's first tick (ticks of mzx_ticklength(mzx_rate) samples), and its
// position. The note stays however far the song goes on: a short last
// position can be over before the next frame looks. mzx_get clears it and
// watches nothing; mzx_watch clears it and watches `pos` (before playback
// starts, or from the thread that mixes).
void mzx_watch(int32_t pos);
// The first sample of the watched tick; -1 until it has played. Safe from
// any thread.
int64_t mzx_reached_at();
// The position of that tick (meaningful once mzx_reached_at is 0 or more).
int32_t mzx_reached_pos();
// The position a frame shows when the music stands at `pos` and the sample
// `heard` is being heard: once the watched tick has been heard, never below
// the watched position, so that the frame after the end shows the end even
// when the song has left it again since; otherwise `pos`.
int32_t mzx_endhold(int32_t pos, int64_t heard);
