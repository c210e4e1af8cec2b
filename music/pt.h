// MOD module loader and pattern player (shared state with the music front end).
#pragma once

#include <cstdint>

extern int32_t pt_songpos;
extern int32_t pt_rowcount;
extern const char *pt_errorstr;

// Takes a module of `length` bytes in writable memory, decoding its patterns
// in place and registering its samples through the driver table. Returns 1, or
// 0 with pt_errorstr set. The buffer must stay alive and unchanged while the
// module plays.
int pt_takemod(uint8_t *module, uint32_t length);

// Resets the playing state to one tick before row 0 of position 0.
void pt_init();

// Plays one tick.
int pt_play();
