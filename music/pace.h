// Audio pacing for a platform with no audio thread (a web page): whoever
// drives the frames pulls the music's buffers by hand, either to queue them
// for the sound output or, without one, at the real-time pace; and it asks
// which music position belongs to the sample being heard, so that the
// picture follows the sound that is heard rather than the sound mixed ahead.
#pragma once

#include "music/mzx.h"

#include <cstdint>

extern int64_t pace_mixed; // samples mixed since pace_reset

// Starts the record from the music as it stands (after mzx_start, before the
// first buffer): no samples mixed, the current position kept as the one
// before the first tick. Installs the tick hook that records each tick's
// position.
void pace_reset();

// Mixes the next buffer of MZX_BUFFER samples through the audio callback and
// returns it (valid until the next call).
const int16_t *pace_mix();

// Mixes and drops exactly the first `sample` samples (a start later in the
// song), in as many calls as the buffer size needs; the buffers after it go
// on from there as if nothing had been skipped.
void pace_skip(int64_t sample);

// Mixes buffers and drops them until `sample` samples have been mixed (for a
// start with no sound output: the music then only steers the picture).
void pace_fill_to(int64_t sample);

// The music position of the tick that plays sample `sample` (counted from the
// first sample mixed): the position before the first tick for a sample below
// 0, the latest position for a sample not mixed yet. Ticks are exactly
// mzx_ticklength(rate) samples long from sample 0 on, so sample s belongs to
// tick s / length. Only the latest PACE_KEEP ticks are kept; an older sample gets the
// oldest kept tick's position.
constexpr int PACE_KEEP = 1024;
int32_t pace_position_at(int64_t sample);

// The first sample of the run of ticks, up to the one that plays `sample`,
// that all hold the same position: where the row being heard began to be
// heard (within the kept ticks). `sample` itself when no tick covers it.
int64_t pace_position_since(int64_t sample);

// The end of the demo is watched by the front end (mzx_watch), whose ticks
// count from the same sample 0 as these.
