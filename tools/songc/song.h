// Song compiler: text score in, MOD module (31 samples, N channels) out.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Every fault in a score is reported as one of these, with "file:line: " in front.
struct song_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One pattern cell before packing: note is a period-table index 24..59
// (C-1..B-3) or -1 for none; sample 0 means none.
struct song_cell {
    int sample = 0;
    int note = -1;
    int cmd = 0;
    int param = 0;
    bool has_fx() const { return cmd != 0 || param != 0; }
};

// A sample ready for the module (synthesised or read from a WAV file):
// signed 8-bit data whose first two bytes are 0, a loop given in bytes
// (loop_len 0 = one-shot), default volume and finetune (-8..7 eighths of a
// semitone).
struct song_sample {
    std::string name;
    std::vector<int8_t> data;
    uint32_t loop_start = 0;
    uint32_t loop_len = 0;
    int volume = 64;
    int finetune = 0;
};

struct song {
    std::string title;
    int channels = 8;
    int restart = 0;
    std::vector<song_sample> samples;             // sample 1 is samples[0]
    std::vector<std::vector<song_cell>> patterns; // 64 * channels cells each, in order of use
    std::vector<std::string> pattern_names;
    std::vector<int> order; // pattern numbers
    std::vector<std::string> warnings;
};

// Note name ("C-2", "F#3") to period-table index; -1 when it is not a note
// in the range C-1..B-3.
int song_note_index(const std::string &name);
// Amiga period (finetune 0) of a note index 24..59.
int song_period(int note);

// Parses and builds a whole score. `file` names the source in messages.
song song_compile(const std::string &text, const std::string &file);

// Synthesises one sample from its parameters (kind=... and the rest).
song_sample song_synth(const std::string &name, const std::map<std::string, std::string> &params);

// The sample frames of a mono integer-PCM WAV file (8, 16 or 24 bits) as
// signed 8-bit values, rounded. Throws song_error("PATH: reason") on a file
// that is missing, truncated, not PCM, not mono or too long for a sample.
std::vector<int8_t> song_wav_read(const std::string &path);

// The module bytes: 1084-byte header, patterns, sample data.
std::vector<uint8_t> song_write(const song &s);

// When each position starts on the first pass through the song, in player
// ticks from its start.
struct song_start {
    int position;
    int64_t tick;
};
struct song_times {
    std::vector<song_start> starts; // in the order they are played
    int64_t end = -1;               // the tick that comes back to a position played before; -1: not within the limit
};

// Plays the module bytes (as song_write gives them) through the demo's own
// loader and player, with no sound, for at most `max_ticks` ticks. Uses the
// player's global state and driver table, which it gives back as it found
// them but for the module, which is unloaded. Throws song_error when the
// loader refuses the module.
song_times song_play(std::vector<uint8_t> module, int64_t max_ticks);

// Module signature for a channel count ("M.K." for 4, "8CHN" for 8, "16CH"...).
std::string song_signature(int channels);
