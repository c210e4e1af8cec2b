// Music start: opens audio, loads the module, starts playback and waits for
// the first row; and the same module made ready for rendering by hand.
#pragma once

#include <cstdint>
#include <string>

extern const char MUSIC_FILE[];        // the demo's module, relative to the working directory
constexpr int32_t MUSIC_TICKRATE = 47; // player ticks per second

// Opens audio, loads the module, starts playback and waits until the first
// row has played: music_launch(MUSIC_DEVICE), then music_started() until it
// holds.
void music_begin();

// Where the music's buffers go: to the audio device (the silent device's
// own thread when none opens), or to a caller that pulls them with the audio
// callback itself (a platform with no audio thread).
enum music_output { MUSIC_DEVICE, MUSIC_PULLED };

// The start-up of music_begin before its wait: prints "Music init... ", opens
// the output, reads the module (stopping the program with a message when it
// cannot), prints "done." and starts playback. May be called again to start
// the music over (the module read before is given back).
void music_launch(music_output output);

// One look of the wait for the first row: true once the position lies in
// 0..100. Stops the program with a message when the position has stood still
// for 8 s.
bool music_started();

// Makes the module at `path` ready to be rendered by calling mix_newhand by
// hand, with no audio device and no thread: the silent device's driver table,
// the module taken by the front end, the demo's tick rate and no carry. The
// buffers then come out exactly as the demo's device would get them. Returns
// 1, or 0 with the reason in `why`.
int music_open_offline(const char *path, std::string &why);

// The demo ends when the music reaches song position 25 (TIMELINE_END), so
// a module of fewer than 26 positions plays on for ever. For such a module
// the reason, "the module has 17 positions; the demo ends at song position
// 25, which it never reaches"; empty for a module long enough.
std::string music_end_unreached(int positions);
