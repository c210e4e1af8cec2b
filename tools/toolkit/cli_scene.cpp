// The --scene option, read from the scene table.
#include "cli_scene.h"

// Lists and accepts scenes by the same test, `which.fits`, so a refusal names just the scenes the
// option would take; a refused name leaves `out` unchanged.
std::string cli_scene_names(const cli_scenes &which)
{
    std::string names;
    for (const scene_def &sc : scenes)
        if (which.fits(sc))
            names += (names.empty() ? "" : ", ") + scene_option_name(sc);
    return names;
}

cli_take cli_scene_option(const char *tool, const char *name, const cli_scenes &which, int *out)
{
    return [=](const std::string &v) {
        int s = scene_by_name(v);
        // The sign is tested first, as a negative index must not reach `scenes`.
        if (s >= 0 && which.fits(scenes[s]))
            return (*out = s), true;
        return cli_refuse(tool, name, v, std::string(which.what) + ": " + cli_scene_names(which));
    };
}
