// The scene timeline: loads the demo's assets and draws each frame's scene,
// chosen by the music position.
#pragma once

#include "demo/scenes.h"
#include "effects/drawing.h"
#include "vector/cgm.h"

#include <cstdint>

// The scenes, in playing order, are the rows of the scene table
// (demo/scenes.h); each owns the music positions from its first position up
// to the next scene's (the last one, all from 2300 on).
//
// The scene (0-9) whose window holds `pos`; -1 for a position below 0, which
// the music only has before its first tick.
int timeline_scene(int32_t pos);

// The start slot of scene `s`, or of its second half: the slots follow the
// scenes in playing order, a second half right after its scene.
int timeline_slot(int s, bool second_half);
// frame_ms of each slot's first frame; -1 until the scene (or its second
// half) has run. Never reset after timeline_init, so a scene entered again
// keeps its first start.
extern int32_t scene_start[SCENE_SLOTS];
// First segment a drawing scene hands to drawing() this frame.
extern int32_t draw_prev;
// The picture the credits scene draws (stompi, then slappy).
extern const cgm_pic *credit_pic;
// Scratch for the texts built per frame.
extern char textbuf[200];
// The texts written on the latest frame, each as its row in the scene table
// (scenes[scene].texts[text]) and what was written, at most one a text.
struct timeline_text_shown {
    int scene, text;
    const char *written;
};
extern int timeline_shown_count;
extern timeline_text_shown timeline_shown[SCENE_MAX_TEXTS];
// The picture the latest frame placed last (null when it placed none).
extern const cgm_pic *timeline_placed;

// Null when timeline_init loaded every asset; otherwise the first one that
// could not be opened or that its loader rejected ("data/ankels.cgm"), where
// the loading stopped, and the loader's reason ("cannot open: No such file or
// directory"). The demo cannot run without it and stops before opening its
// window. (A font that cannot be read is not an error: texts then draw as
// solid blocks.)
extern const char *timeline_errorfile;
extern const char *timeline_errorstr;

// The closing scene's fade: colours 1-99 of `pic` go from the background
// colour `back` to their own over TIMELINE_FADE_MS, each handed to `set`
// (entry, r, g, b at 8 bits, as pal_set takes them) for scene time `ms`.
constexpr int32_t TIMELINE_FADE_MS = 5000;
void timeline_fade(const cgm_pic *pic, const scene_colour &back, int32_t ms,
                   void (*set)(int index, int r, int g, int b));

// Loads the assets and prepares the effects; prints nothing (a bad font
// leaves its warning in writeri_errorstr), opens no window.
void timeline_init();

// Reads the music position once and draws the frame of the scene whose
// window holds it into vscr (vscr2 via vscr_show); runs the scene's set-up on
// its first frame, may change the palette, and sets quit_flag at SCENE_END.
void timeline_frame();
