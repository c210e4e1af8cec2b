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
#include <string>

// How long the position may stand still before the first row counts as lost.
static constexpr uint32_t START_TIMEOUT_MS = 8000;

// Holds the module for the whole run: the patterns are decoded in place and
// the mixer plays the samples straight from it. Freed only when the loader
// refuses it or another module is taken in its place.
static uint8_t *music_buf;

const char *music_errorstr;
const char *music_nodevice;
static std::string music_errortext, music_nodevicetext;

static void music_fail(const std::string &why)
{
    music_errortext = why;
    music_errorstr = music_errortext.c_str();
}

std::string music_end_unreached(int positions)
{
    const int last = SCENE_END / 100;
    if (positions > last)
        return "";
    return "the module has " + std::to_string(positions) + (positions == 1 ? " position" : " positions") +
           "; the demo ends at song position " + std::to_string(last) + ", which it never reaches";
}

// Reads the whole file at `path`. Returns the buffer, or null with the reason
// in `why` ("cannot open: No such file or directory", "file too large: more
// than 16 MiB", ...).
static uint8_t *music_read(const char *path, uint32_t *length, std::string &why)
{
    char reason[160];
    size_t len = 0;
    uint8_t *buf = readfile(path, MUSIC_MAX_FILE, &len, reason, sizeof reason);
    if (!buf) {
        why = reason;
        return nullptr;
    }
    *length = static_cast<uint32_t>(len);
    return buf;
}

// Reads the module and hands it to the front end (opened beforehand).
static bool music_take(const char *path, std::string &why)
{
    // A module taken before is given back: the device set-up before this
    // call has reset the mixer, so nothing plays from it any more.
    std::free(music_buf);
    uint32_t length = 0;
    music_buf = music_read(path, &length, why);
    if (!music_buf)
        return false;
    if (!mzx_get(music_buf, length)) {
        why = std::string("not a playable module: ") + (pt_errorstr ? pt_errorstr : "rejected");
        // Nothing plays from a refused module: its buffer goes.
        std::free(music_buf);
        music_buf = nullptr;
        return false;
    }
    return true;
}

int music_open_offline(const char *path, std::string &why)
{
    // The silent device fills the driver table; its thread is never started.
    mzx_init_silent();
    if (!music_take(path, why))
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
    music_errorstr = music_nodevice = nullptr;
    // No audio device: the music still drives the scenes, in silence. A
    // caller that pulls the buffers itself needs no device at all.
    bool pulled = output == MUSIC_PULLED;
    bool silent = pulled || !mzx_init();
    if (silent)
        mzx_init_silent();
    std::string why;
    if (!music_take(SCENE_MUSIC_FILE, why)) {
        music_fail(std::string(SCENE_MUSIC_FILE) + ": " + why);
        return 0;
    }
    if (silent && !pulled) {
        music_nodevicetext = port_error();
        music_nodevice = music_nodevicetext.c_str();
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
        music_fail("the music did not start: position stayed at " + std::to_string(pos) + " for " +
                   std::to_string(START_TIMEOUT_MS / 1000) + " s");
        return -1;
    }
    return 0;
}
