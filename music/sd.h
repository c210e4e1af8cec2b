// The sound driver table: the only way from the module loader and the pattern
// player to the audio output. An output device fills these pointers when it is
// opened; all start empty.
#pragma once

#include <cstdint>

extern void (*sd_init)();
extern void (*sd_secondhand)();
extern void (*sd_start)();
extern void (*sd_stop)();
extern void (*sd_shutdown)();
extern int (*sd_getsample)(int slot, int8_t *data, uint32_t length, uint32_t loop_start, uint32_t loop_end,
                           int loop_flag);
extern void (*sd_selectchannel)(int channel);
extern void (*sd_setsample)(int slot);
extern int (*sd_setamigaperiod)(int32_t period);
extern void (*sd_setvolume)(int volume);
extern void (*sd_setpanning)(int panning);
extern int (*sd_setoffset)(uint32_t offset);
extern void (*sd_setmainvolume)(int volume);
extern void (*sd_setactivechannels)(int count);

extern const char *sd_errorstr;
extern const char *sd_devicename;

// Opens the audio device (mono, MZX_BUFFER-sample buffers) at the given rate
// and fills the table; returns 1, or 0 with sd_errorstr set (a success
// leaves it as it was: null until an open has failed). The last two are
// ignored.
int sd_dsp16_init(int rate, int, int);
