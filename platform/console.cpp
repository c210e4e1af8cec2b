// The start-up's console lines, shared by the frame drivers.
#include "platform/console.h"

#include "effects/writeri.h"
#include "music/pt.h"

#include <cstdio>
#include <string>

void console_font_warning()
{
    // stdout is not flushed first, as the start-up always had it.
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
}

void console_music_failure()
{
    std::fflush(stdout);
    std::fprintf(stderr, "zoot: %s\n", music_errorstr);
}

int console_music_launch(music_output output)
{
    std::printf("Music init... ");
    std::fflush(stdout);
    if (!music_launch(output)) {
        std::puts("failed.");
        console_music_failure();
        return 0;
    }
    std::puts("done.");
    if (music_nodevice) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: no audio device (%s); the music plays silently\n", music_nodevice);
    }
    // A module too short to reach the end plays on until the viewer ends it.
    std::string unreached = music_end_unreached(static_cast<int>(pt_songlen));
    if (!unreached.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: warning: %s: %s\n", SCENE_MUSIC_FILE, unreached.c_str());
    }
    return 1;
}
