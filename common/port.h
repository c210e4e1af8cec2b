// The port: everything the engine needs from the platform it runs on, and
// nothing more. Each of the five ports defines these functions in its own
// files under platform/: the native demo on SDL (sdl/), the Windows demo
// (win32/), the web page (web/), the music alone in the page's audio worklet
// (web/worklet.cpp, which links only the audio part) and the tools' offline
// port (offline/); the three without an audio device share the null audio
// port (audio_null.cpp). The engine calls only these, never a platform
// library itself.
#pragma once

#include <cstdint>

// The audio callback: fills `len` bytes of `stream` with the next samples.
// The device calls it on a thread of its own.
using port_audio_callback = void (*)(void *userdata, uint8_t *stream, int len);

// --- Picture ---

// Shows the chunky buffer `buf` (VSCR_SIZE palette indices) through `pal`
// (256 surface pixel values, as port_maprgb gives them) in rows 20-219 of the
// frame surface, and puts it on screen when the surface is a window. Returns
// 1, or 0 when the surface cannot be written (port_error says why).
int port_present(const uint8_t *buf, const uint16_t *pal);

// The frame surface's pixel value for a colour, as the palette holds it.
uint16_t port_maprgb(uint8_t r, uint8_t g, uint8_t b);

// Makes the frame surface a 320x240 RGB565 surface in memory, with no window
// (frames rendered offline), all black; keeps one made before. Returns 1, or
// 0 (see port_error).
int port_offscreen();

// The frame surface as 320x240 RGB bytes, each channel's low bits zero
// (white is 248, 252, 248), as a 24-bit screen shows the 16-bit window.
void port_readscreen(uint8_t *rgb);

// --- Clock ---

// Milliseconds since the port started; wraps after about 49 days.
uint32_t port_ticks();

// --- Audio device ---

// Opens the audio device, paused: mono, `rate` samples a second, buffers of
// MZX_BUFFER samples (music/mzx.h). The sample format goes with the rate, as
// the mixer's two outputs do (sd_mix_mono): signed 16-bit at the demo's rate
// (MZX_OUTRATE) and above, unsigned 8-bit (128 the silence) at lower rates.
// The demo opens it at MZX_OUTRATE, for mix_newhand's 16-bit samples.
// `callback` fills every buffer once the device is unpaused. Returns 1, or 0
// when there is no device to open (port_error says why).
int port_audio_open(int rate, port_audio_callback callback);
// The device's name and the text of a failed open, for the driver table's
// sd_devicename and sd_errorstr.
extern const char port_audio_name[];
extern const char port_audio_failure[];
// Pauses (1) or runs (0) the device opened by port_audio_open.
void port_audio_pause(int pause_on);
// Holds off the callback between lock and unlock: whatever is written in
// between is seen by the next callback as a whole.
void port_audio_lock();
void port_audio_unlock();
// Closes the device; the callback does not run any more.
void port_audio_close();

// --- Silent device ---

// The stand-in for a missing audio device: calls `callback` with
// MZX_BUFFER-sample buffers at `rate` samples a second of wall time, so that the music keeps
// its pace in silence. On a platform with no threads it does nothing: the
// frame driver pulls the buffers itself (music/pace.h).
void port_silent_start(int rate, port_audio_callback callback);
// Stops the silent device (returns when its callback has finished); nothing
// happens when it is not running.
void port_silent_stop();

// --- Errors ---

// The reason for the latest failure of a port call, as the platform gives it.
const char *port_error();
