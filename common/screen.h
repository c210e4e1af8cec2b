// The chunky screen: its size, the window it is shown in, and the buffers and
// frame state that the scenes and the frame loop share. No platform here.
#pragma once

#include "common/fixed.h"

#include <cstdint>

constexpr int VSCR_W = 320;
constexpr int VSCR_H = 200;
constexpr int VSCR_SIZE = VSCR_W * VSCR_H;
constexpr int VSCR_XMAX = VSCR_W - 1;
constexpr int VSCR_YMAX = VSCR_H - 1;
// The buffer's centre in quarter pixels, where the point transforms put the
// origin.
constexpr int32_t VSCR_QCX = VSCR_W / 2 * QPIX_ONE;
constexpr int32_t VSCR_QCY = VSCR_H / 2 * QPIX_ONE;
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int SCREEN_TOP = 20; // chunky row r is surface row r + 20

extern uint8_t vscr[VSCR_SIZE];
extern uint8_t vscr2[VSCR_SIZE];
extern uint8_t *vscr_show;
extern int32_t frame_ms;
extern int quit_flag;
