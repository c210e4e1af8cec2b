// The start-up's console lines, shared by the frame drivers.
#include "platform/console.h"

#include "demo/timeline.h"
#include "effects/writeri.h"
#include "music/pt.h"

#include <cstdio>
#include <sys/stat.h>

const char *console_failed;
static char console_line[512];

void console_banner()
{
    std::puts("\n Zoot Ramble");
}

void console_failure(const char *file, const char *why, const char *hint)
{
    std::snprintf(console_line, sizeof console_line, "%s%s%s%s%s%s", file ? file : "", file ? ": " : "", why,
                  hint ? " (" : "", hint ? hint : "", hint ? ")" : "");
    console_failed = console_line;
    std::fflush(stdout);
    std::fprintf(stderr, "zoot: %s\n", console_line);
}

// Whether the working directory lacks its data/ folder: the usual cause of a
// missing asset is a demo started from elsewhere.
static bool data_missing()
{
    struct stat st;
    return stat("data", &st) != 0 || !S_ISDIR(st.st_mode);
}

int console_load(const char *hint)
{
    timeline_init();
    if (timeline_errorstr) {
        console_failure(timeline_errorfile, timeline_errorstr, hint && data_missing() ? hint : nullptr);
        return 0;
    }
    // stdout is not flushed first, as the start-up always had it.
    if (writeri_errorstr)
        std::fprintf(stderr, "zoot: %s\n", writeri_errorstr);
    return 1;
}

void console_music_failure()
{
    console_failure(music_errorfile, music_errorstr);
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
    if (const char *unreached = music_end_unreached(static_cast<int>(pt_songlen))) {
        std::fflush(stdout);
        std::fprintf(stderr, "zoot: warning: %s: %s\n", SCENE_MUSIC_FILE, unreached);
    }
    return 1;
}
