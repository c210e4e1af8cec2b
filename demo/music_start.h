// Music start: opens audio, loads the module, starts playback and waits for
// the first row.
#pragma once

void music_begin();
