// The scene timeline: loads the demo's assets and draws each frame's scene.
#pragma once

// Loads the assets and prepares the effects; prints nothing, opens no window.
void timeline_init();

// Draws the current frame into vscr (or vscr2 via vscr_show); may change the
// palette and sets quit_flag at the end position.
void timeline_frame();
