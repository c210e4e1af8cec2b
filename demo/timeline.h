// The scene timeline: loads the demo's assets and draws each frame's scene,
// chosen by the music position.
#pragma once

#include "demo/scenes.h"
#include "effects/drawing.h"
#include "vector/cgm.h"

#include <cstdint>

// The start slots in scene_start: one per scene, in playing order, with the
// credits' second half after the credits.
enum scene_slot {
    SLOT_OPENING,
    SLOT_TITLE,
    SLOT_DRAWING,
    SLOT_SCROLLER,
    SLOT_FISHSTARS,
    SLOT_GREETINGS,
    SLOT_DANCER,
    SLOT_FISHRINGS,
    SLOT_CREDITS,
    SLOT_CREDITS2,
    SLOT_CLOSING,
    SCENE_SLOTS
};

// The scenes, in playing order, are the rows of the scene table
// (demo/scenes.h); each owns the music positions from its first position up
// to the next scene's (the last one, all from 2300 on).
constexpr int TIMELINE_SCENES = SCENE_COUNT;
// The music position that ends the demo: row 0 of song position 25.
constexpr int32_t TIMELINE_END = SCENE_END;
// The scene (0-9) whose window holds `pos`; -1 for a position below 0, which
// the music only has before its first tick.
int timeline_scene(int32_t pos);

// frame_ms of each scene's first frame; -1 until the scene has run. Never reset
// after timeline_init, so a scene entered again keeps its first start.
extern int32_t scene_start[SCENE_SLOTS];
// First segment a drawing scene hands to drawing() this frame.
extern int32_t draw_prev;
// The picture the credits scene draws (stompi, then slappy).
extern const cgm_pic *credit_pic;
// Scratch for the texts built per frame.
extern char textbuf[200];
// The names the greetings scene types in, one every 3600 ms: its text's
// words in the scene table.
constexpr int GREETINGS_COUNT = SCENE_MAX_WORDS;
extern const char *const *const greetings;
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

// Loads the assets and prepares the effects; prints nothing (a bad font
// leaves its warning in writeri_errorstr), opens no window.
void timeline_init();

// Reads the music position once and draws the frame of the scene whose
// window holds it into vscr (vscr2 via vscr_show); runs the scene's set-up on
// its first frame, may change the palette, and sets quit_flag at TIMELINE_END.
void timeline_frame();
