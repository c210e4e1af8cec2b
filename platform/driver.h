// The start-up's music step and the frame loop of the ports whose frames
// come from a blocking loop (the native demo, the Windows demo), written once
// here. Each port supplies its clock and presentation (common/port.h) and the
// three functions below; how it opens its window and shows a failure stays
// its own.
#pragma once

#include <cstdint>

// Handles the port's pending events; returns 1 when the viewer has asked to
// end the demo (a key released), else 0.
int port_events();
// Returns 1 once a stop request (Ctrl-C) has arrived, else 0.
int port_stopped();
// Sleeps about `ms` milliseconds.
void port_sleep(uint32_t ms);

// The start-up's music step: opens audio, reads the module, starts playback
// and waits, without sleeping, until the first row has played, saying so on
// the console (console_music_launch). Returns 1, or 0 after the failure's
// line.
int music_begin();

// The demo clock's start and the frame loop, one iteration per frame: the
// events (quit_flag), the frame (frame_show) at the clock's time, then the
// end when the demo or the viewer asked for it or a stop request came;
// otherwise a sleep until the next frame is due (frame_wait). Returns 1 when
// the demo has ended, 0 when a frame could not be presented (port_error says
// why).
int driver_loop();
