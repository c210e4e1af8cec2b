// Music start: opens audio, reads the module, starts playback and tells when
// the first row has played; and the offline set-up of the same module for
// rendering by hand.
#include "demo/music_start.h"

#include "demo/timeline.h"

#include "music/mzx.h"
#include "music/pt.h"
#include "common/port.h"
#include "common/readfile.h"

#include <cstdio>
#include <cstdlib>

// How long the position may stand still before the first row counts as lost.
static constexpr uint32_t START_TIMEOUT_MS = 8000;

// Holds the module for the whole run: the patterns are decoded in place and
// the mixer plays the samples straight from it. Freed only when the loader
// refuses it or another module is taken in its place.
static uint8_t *music_buf;

const char *music_errorfile;
const char *music_errorstr;
const char *music_nodevice;
// The music start's own messages (music_errorstr, music_end_unreached,
// music_nodevice point here when they are not the loader's).
static char music_msg[160], music_endmsg[160], music_nodevicemsg[160];

// Notes a failure: the file it concerns (null when none) and why. Returns 0.
static int music_fail(const char *file, const char *why)
{
    music_errorfile = file;
    music_errorstr = why;
    return 0;
}

const char *music_end_unreached(int positions)
{
    const int last = SCENE_END / 100;
    if (positions > last)
        return nullptr;
    std::snprintf(music_endmsg, sizeof music_endmsg,
                  "the module has %d %s; the demo ends at song position %d, which it never reaches", positions,
                  positions == 1 ? "position" : "positions", last);
    return music_endmsg;
}

// Reads the module at `path` and hands it to the front end (opened
// beforehand). Returns 1, or 0 with the file and the reason noted.
static int music_take(const char *path)
{
    // A module taken before is given back: the device set-up before this
    // call has reset the mixer, so nothing plays from it any more.
    std::free(music_buf);
    size_t length = 0;
    music_buf = readfile(path, MUSIC_MAX_FILE, &length);
    if (!music_buf)
        return music_fail(path, readfile_errorstr);
    if (!mzx_get(music_buf, static_cast<uint32_t>(length))) {
        std::snprintf(music_msg, sizeof music_msg, "not a playable module: %s", pt_errorstr ? pt_errorstr : "rejected");
        // Nothing plays from a refused module: its buffer goes.
        std::free(music_buf);
        music_buf = nullptr;
        return music_fail(path, music_msg);
    }
    return 1;
}

int music_open_offline(const char *path)
{
    music_errorfile = music_errorstr = nullptr;
    // The silent device fills the driver table; its thread is never started.
    mzx_init_silent();
    if (!music_take(path))
        return 0;
    mzx_rate = MUSIC_TICKRATE;
    mzx_carry = 0;
    return 1;
}

// The wait for the first row: the position seen last and since when.
static int32_t wait_last;
static uint32_t wait_since;

int music_launch(music_output output)
{
    music_errorfile = music_errorstr = music_nodevice = nullptr;
    // No audio device: the music still drives the scenes, in silence. A
    // caller that pulls the buffers itself needs no device at all.
    bool pulled = output == MUSIC_PULLED;
    bool silent = pulled || !mzx_init();
    if (silent)
        mzx_init_silent();
    if (!music_take(SCENE_MUSIC_FILE))
        return 0;
    if (silent && !pulled) {
        // Kept here: the port's error text changes with its next failure.
        std::snprintf(music_nodevicemsg, sizeof music_nodevicemsg, "%s", port_error());
        music_nodevice = music_nodevicemsg;
    }
    mzx_carry = 0; // a start over begins with a whole tick, as the first start does
    mzx_watch(SCENE_END);
    mzx_start(MUSIC_TICKRATE);
    wait_last = mzx_position();
    wait_since = port_ticks();
    return 1;
}

int music_started()
{
    // The position reads -37 (far above 100 as an unsigned number) until the
    // first tick has played.
    int32_t pos = mzx_position();
    if (static_cast<uint32_t>(pos) <= 100)
        return 1;
    uint32_t now = port_ticks();
    if (pos != wait_last) {
        wait_last = pos;
        wait_since = now;
    } else if (now - wait_since > START_TIMEOUT_MS) {
        std::snprintf(music_msg, sizeof music_msg, "the music did not start: position stayed at %d for %u s",
                      static_cast<int>(pos), static_cast<unsigned>(START_TIMEOUT_MS / 1000));
        music_fail(nullptr, music_msg);
        return -1;
    }
    return 0;
}
