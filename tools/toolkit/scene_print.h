// The scene table printed: for the content makers' page and for the checks
// written in other languages (zoot-capture --scene-table md|json).
#pragma once

#include <string>

// The table as Markdown, one row a scene, as docs/content.md shows it.
std::string scene_table_markdown();

// The whole table as JSON, with the music's timing that scripts measuring
// the demo's sound need: "end" (the position that ends the demo), "rate"
// (samples a second), "ticks_per_second", "tick" (samples a player tick),
// "buffer" (samples an audio buffer), "rule_skale" and "scenes".
std::string scene_table_json();
