// Offline capture: runs the demo on a virtual clock with no window and no
// sound card. Each frame's time is set from the frame rate, the audio
// callback is called by hand up to the sample heard at that time, and the
// same timeline and presentation draw into an RGB565 surface made without a
// display. A sound device keeps the music one to two buffers ahead of what
// is heard, so the live demo shows each row 46-93 ms early; a capture shows
// it with its sound, to the frame.
#pragma once

#include "demo/timeline.h"

#include <cstdint>
#include <vector>

extern int capture_fps;                    // frames per second of the virtual clock
extern int64_t capture_frames;             // frames drawn so far
extern int32_t capture_pos;                // music position the latest frame was drawn at
extern std::vector<int16_t> capture_audio; // every sample rendered so far, from the start of the song
// The end of the demo, the first tick played at SCENE_END or beyond, is
// watched by the front end (mzx_reached_at, mzx_reached_pos).

// Sets up a capture at `fps` frames per second: the frame surface in memory (port_offscreen), the
// timeline's assets and the demo's module, with the palette and the music at
// their start. Returns 1, or 0 (see capture_errorstr). May be called again
// to start over (the earlier assets are not freed).
int capture_open(int fps);

// Why the latest capture_open failed: the file the failure concerns
// ("data/ankels.cgm"; null for one that concerns no file) and the reason
// ("cannot open: No such file or directory"); both null after a success.
extern const char *capture_errorfile;
extern const char *capture_errorstr;

// Milliseconds on the demo clock of frame `frame`: frame * 1000 / fps,
// rounded down, as the port's clock would read it.
int32_t capture_ms(int64_t frame);

// Samples played by the time `ms` on the demo clock: ms * MZX_OUTRATE / 1000.
int64_t capture_samples_at(int64_t ms);

// Renders the audio up to and including the sample heard at the time `ms`
// (ms * MZX_OUTRATE / 1000), so that the music position read then is the one
// heard then. The samples are the same as in the device's MZX_BUFFER-sample
// buffers.
void capture_audio_to(int32_t ms);

// The sound heard over the frames drawn so far: the first capture_frames /
// fps seconds of capture_audio, rendered on to there. Returns the number of
// samples.
int64_t capture_sound();

// Draws the frame at `ms` with the music where it is, and presents the
// shown buffer into the surface. Returns 1 when the demo asked to end.
int capture_draw(int32_t ms);

// Draws the next frame: the audio is rendered up to its time, the music
// position is read, the timeline draws and the shown buffer is presented
// into the surface. Returns 1 when the demo asked to end with this frame
// (quit_flag). The first frame at or after the moment the render reached
// SCENE_END is drawn at that position, however far the song has gone on
// since, so that the capture ends there at any frame rate.
int capture_frame();

// Moves the clock and the music on, without drawing, until the position
// reaches `pos` (for measuring a scene without drawing the ones before it).
// Returns 0 when the song has not got there within an hour.
int capture_skip_to(int32_t pos);

// The presented surface as 320x240 RGB bytes: each RGB565 value with its low
// bits zero (white is 248, 252, 248), as a 24-bit screen shows the demo's
// 16-bit window.
void capture_rgb(uint8_t *rgb);
