// Song timing: plays a built module through the demo's own loader and player
// and notes the tick at which each position starts.
#include "song.h"

#include "music/pt.h"
#include "music/sd.h"

#include <set>

namespace {

// The row starts seen so far: the player selects channel 0 before it plays
// a row's cells on the row's first tick, while pt_songpos and pt_rowcount
// still name the row it fetched (a jump or break on that row changes them
// only afterwards).
song_times *times;
int64_t tick_now;
int32_t last_pos;
std::set<int32_t> started;

void note_row_start(int channel)
{
    if (channel != 0 || pt_vbcount != 0 || times->end >= 0 || pt_songpos == last_pos)
        return;
    last_pos = pt_songpos;
    if (!started.insert(pt_songpos).second) {
        times->end = tick_now; // back at a position played before: the first pass is over
        return;
    }
    times->starts.push_back({pt_songpos, tick_now});
}

// The driver table the player sends its voice commands to, kept aside while
// the song is timed.
struct driver_table {
    int (*getsample)(int, int8_t *, uint32_t, uint32_t, uint32_t, int) = sd_getsample;
    void (*selectchannel)(int) = sd_selectchannel;
    void (*setsample)(int) = sd_setsample;
    int (*setamigaperiod)(int32_t) = sd_setamigaperiod;
    void (*setvolume)(int) = sd_setvolume;
    void (*setpanning)(int) = sd_setpanning;
    int (*setoffset)(uint32_t) = sd_setoffset;
    void (*setactivechannels)(int) = sd_setactivechannels;
    void restore() const
    {
        sd_getsample = getsample;
        sd_selectchannel = selectchannel;
        sd_setsample = setsample;
        sd_setamigaperiod = setamigaperiod;
        sd_setvolume = setvolume;
        sd_setpanning = setpanning;
        sd_setoffset = setoffset;
        sd_setactivechannels = setactivechannels;
    }
};

} // namespace

song_times song_play(std::vector<uint8_t> module, int64_t max_ticks)
{
    song_times out;
    driver_table saved;
    sd_getsample = [](int, int8_t *, uint32_t, uint32_t, uint32_t, int) { return 1; };
    sd_selectchannel = note_row_start;
    sd_setsample = [](int) {};
    sd_setamigaperiod = [](int32_t) { return 1; };
    sd_setvolume = [](int) {};
    sd_setpanning = [](int) {};
    sd_setoffset = [](uint32_t) { return 1; };
    sd_setactivechannels = [](int) {};
    times = &out;
    last_pos = -1;
    started.clear();
    if (module.size() > UINT32_MAX || !pt_takemod(module.data(), static_cast<uint32_t>(module.size()))) {
        saved.restore();
        throw song_error(std::string("the player refuses the module: ") +
                         (module.size() > UINT32_MAX ? "too large" : pt_errorstr));
    }
    pt_init();
    for (tick_now = 0; tick_now < max_ticks && out.end < 0; tick_now++)
        pt_play();
    saved.restore();
    pt_channels = 0; // the module's buffer goes away with this function
    times = nullptr;
    return out;
}
