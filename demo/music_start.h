// Music start: opens audio, loads the module, starts playback and waits for
// the first row; and the same module made ready for rendering by hand.
#pragma once

#include <cstdint>
#include <string>

extern const char MUSIC_FILE[];         // the demo's module, relative to the working directory
constexpr int32_t MUSIC_TICKRATE = 47;  // player ticks per second

void music_begin();

// Makes the module at `path` ready to be rendered by calling mix_newhand by
// hand, with no audio device and no thread: the silent device's driver table,
// the module taken by the front end, the demo's tick rate and no carry. The
// buffers then come out exactly as the demo's device would get them. Returns
// 1, or 0 with the reason in `why`.
int music_open_offline(const char *path, std::string &why);
