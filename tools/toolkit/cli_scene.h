// The tools' --scene option: a scene of the table by name, among those a
// tool can show.
#pragma once

#include "cli.h"
#include "demo/scenes.h"

#include <string>

// Which scenes a tool takes, and how its refusal calls them ("a scene that
// draws a picture").
struct cli_scenes {
    bool (*fits)(const scene_def &);
    const char *what;
};

// The names of the scenes that fit, as the tools take them, in the table's
// order: "drawing, greetings".
std::string cli_scene_names(const cli_scenes &which);

// An option's `take` that reads a scene's name (either form) into `out` (its
// index in the table), or refuses it with cli_refuse, naming the scenes that
// fit.
cli_take cli_scene_option(const char *tool, const char *name, const cli_scenes &which, int *out);
