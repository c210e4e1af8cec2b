// Music start: opens audio, loads the module, starts playback and tells when
// the first row has played; and the same module made ready for rendering by
// hand. Prints nothing: the frame driver says what happened.
#pragma once

#include "demo/scenes.h" // SCENE_MUSIC_FILE, the demo's module

#include <cstddef>
#include <cstdint>

constexpr int32_t MUSIC_TICKRATE = 47; // player ticks per second
// The largest module file read: far above any valid module (32 channels x
// 128 patterns and 31 samples of 128 KiB come to about 5 MiB), yet small
// enough to refuse a wrong file early.
constexpr size_t MUSIC_MAX_FILE = size_t{16} << 20;

// Where the music's buffers go: to the audio device (the silent device's
// own thread when none opens), or to a caller that pulls them with the audio
// callback itself (a platform with no audio thread).
enum music_output { MUSIC_DEVICE, MUSIC_PULLED };

// Why the latest music_launch, music_started or music_open_offline failed:
// the file the failure concerns ("data/bigtune.mod"; null for one that
// concerns no file) and the reason ("cannot open: No such file or
// directory", "not a playable module: ...", "the music did not start:
// position stayed at -37 for 8 s"); both null when none has.
extern const char *music_errorfile;
extern const char *music_errorstr;

// Why the audio device did not open at the latest music_launch, as the port
// said (the music then plays silently); null when it opened or was not asked
// for.
extern const char *music_nodevice;

// The start of the music: opens the output, reads the module and starts
// playback, watching for the end of the demo (mzx_watch(SCENE_END)).
// Returns 1, or 0 (see music_errorstr) when the module cannot be read or
// played. May be called again to start the music over (the module read
// before is given back).
int music_launch(music_output output);

// One look of the wait for the first row: 1 once the position lies in
// 0..100, 0 while it does not yet, -1 (with the reason in music_errorstr)
// when the position has stood still for 8 s.
int music_started();

// Makes the module at `path` ready to be rendered by calling mix_newhand by
// hand, with no audio device and no thread: the silent device's driver table,
// the module taken by the front end, the demo's tick rate and no carry. The
// buffers then come out exactly as the demo's device would get them. Returns
// 1, or 0 (see music_errorstr).
int music_open_offline(const char *path);

// The demo ends when the music reaches song position 25 (SCENE_END), so
// a module of fewer than 26 positions plays on for ever. For such a module
// the reason, "the module has 17 positions; the demo ends at song position
// 25, which it never reaches"; null for a module long enough.
const char *music_end_unreached(int positions);
