// MOD module loader and pattern player (shared state with the music front end).
#pragma once

#include <cstdint>

// ---- Loader (pt_load.cpp) ----

// Sample headers, indexed by sample number 1..31 (index 0 stays 0). Lengths and
// loop fields in bytes; pt_loope is the loop length.
extern int32_t pt_slen[32];
extern uint8_t pt_finetune[32];
extern int32_t pt_svol[32];
extern int32_t pt_loops[32];
extern int32_t pt_loope[32];

extern uint8_t pt_songlen;
extern int32_t pt_repstart;
extern uint8_t pt_order[128];
extern char pt_modid[5];
extern uint32_t pt_channels; // 0: no module loaded
extern uint8_t pt_lastpattern;
// First decoded cell of each pattern, inside the caller's buffer. A decoded
// cell is 4 bytes: sample (0 = none), note index (84 = none), command, parameter.
extern uint8_t *pt_patterns[128];

extern int32_t pt_songpos;
extern int32_t pt_rowcount;
extern const char *pt_errorstr;

// Decoded-cell constants.
constexpr int PT_NONOTE = 84;

// Takes a module of `length` bytes in writable memory, decoding its patterns
// in place and registering its samples through the driver table. Returns 1, or
// 0 with pt_errorstr set (null after a success). The buffer must stay alive
// and unchanged while the module plays.
int pt_takemod(uint8_t *module, uint32_t length);

// ---- Player (pt_play.cpp) ----

// Song state.
extern uint32_t pt_vbcount;
extern uint32_t pt_vbtempo;
extern int32_t pt_bpmtempo;
extern int32_t pt_firstline;
extern uint8_t *pt_lineptr;
extern int32_t pt_curpattern;

// Per-channel state.
extern int32_t pt_cursample[32];
extern int32_t pt_curnote[32];
extern int32_t pt_curperiod[32];
extern int32_t pt_curvol[32];
extern int32_t pt_curfine[32];
extern int32_t pt_curtarget[32];
extern int32_t pt_tporta[32];
extern int32_t pt_glissando[32];
extern int32_t pt_vibc[32], pt_vibd[32], pt_vibs[32];
extern int32_t pt_trmc[32], pt_trmd[32], pt_trms[32];
extern int32_t pt_pan[32];
extern int32_t pt_pattloop[32];
extern int32_t pt_pattloopstart[32];
extern int32_t pt_pattdelay[32];
extern uint8_t pt_defpan[32];

// Period table: row = finetune (0..7, then -8..-1 as 8..15), entries 0..83
// seven octaves of falling periods, entry 84 repeats entry 83.
extern uint16_t pt_periodtable[16][85];
constexpr int32_t PT_PERIOD_MIN = 27;
constexpr int32_t PT_PERIOD_MAX = 3628;

// Waveforms: sine, ramp, square, random; one cycle of 64 entries each.
extern int16_t pt_sinetable[64];
extern int16_t pt_ramptable[64];
extern int16_t pt_squaretable[64];
extern int16_t pt_randtable[64];
extern int16_t *const pt_waveforms[4];
// One vibrato and one tremolo waveform for all channels together.
extern int16_t *pt_vibratotable;
extern int16_t *pt_tremolotable;

// Resets the playing state, glissando switches included, to one tick before
// row 0 of position 0. The default panning (pt_defpan) and the current
// panning are kept.
void pt_init();

// Plays one tick.
int pt_play();
