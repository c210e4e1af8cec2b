// MOD loader: reads the headers, decodes the patterns in place and registers
// the samples with the sound driver. Nothing is copied out of the module.
#include "music/pt.h"
#include "music/sd.h"

#include <cstring>

// One entry of the signature table: four characters and a channel count. The
// table ends with "STOP" and channel count 0.
struct pt_modtype {
    char id[4];
    uint32_t channels;
};
static const pt_modtype pt_modtypes[] = {
    {{'2', 'C', 'H', 'N'}, 2},  {{'4', 'C', 'H', 'N'}, 4},  {{'M', '.', 'K', '.'}, 4},  {{'M', '!', 'K', '!'}, 4},
    {{'F', 'L', 'T', '4'}, 4},  {{'F', 'L', 'T', '8'}, 8},  {{'O', 'C', 'T', 'A'}, 8},  {{'6', 'C', 'H', 'N'}, 6},
    {{'8', 'C', 'H', 'N'}, 8},  {{'1', '0', 'C', 'H'}, 10}, {{'1', '2', 'C', 'H'}, 12}, {{'1', '4', 'C', 'H'}, 14},
    {{'1', '6', 'C', 'H'}, 16}, {{'1', '8', 'C', 'H'}, 18}, {{'2', '0', 'C', 'H'}, 20}, {{'2', '2', 'C', 'H'}, 22},
    {{'2', '4', 'C', 'H'}, 24}, {{'2', '6', 'C', 'H'}, 26}, {{'2', '8', 'C', 'H'}, 28}, {{'3', '0', 'C', 'H'}, 30},
    {{'3', '2', 'C', 'H'}, 32}, {{'S', 'T', 'O', 'P'}, 0},
};

// The loader's read cursor.
static uint8_t *rb_src;
static int32_t rb_ofs;

int32_t pt_slen[32];
uint8_t pt_finetune[32];
int32_t pt_svol[32];
int32_t pt_loops[32];
int32_t pt_loope[32];

uint8_t pt_songlen;
int32_t pt_repstart;
uint8_t pt_order[128];
char pt_modid[5];
uint32_t pt_channels;
uint8_t pt_lastpattern;
uint8_t *pt_patterns[128];

int32_t pt_songpos;
int32_t pt_rowcount;
const char *pt_errorstr;

// Header size: title, 31 sample headers, song length, restart, order, signature.
static constexpr uint32_t HEADER_BYTES = 1084;

static int fail(const char *message)
{
    pt_channels = 0;
    pt_errorstr = message;
    return 0;
}

static uint8_t rb_byte()
{
    return rb_src[rb_ofs++];
}

static int32_t rb_word()
{
    int32_t hi = rb_byte();
    return hi << 8 | rb_byte();
}

// Stored period to note index: the first (highest) note whose period is not
// above it; 84 (no note) for periods below the table, including 0.
static uint8_t period_to_note(int32_t period)
{
    for (int j = 0; j < 84; j++)
        if (period >= pt_periodtable[0][j])
            return static_cast<uint8_t>(j);
    return PT_NONOTE;
}

// Rewrites `cells` stored cells as decoded cells. A sample number above 31 has
// no slot to play and is read as "no sample".
static void decode_cells(uint8_t *cell, uint32_t cells)
{
    for (uint32_t i = 0; i < cells; i++, cell += 4) {
        int32_t sample = (cell[0] & 0xF0) + (cell[2] >> 4);
        int32_t period = (cell[0] & 0x0F) * 256 + cell[1];
        uint8_t effect = cell[2] & 0x0F;
        cell[0] = static_cast<uint8_t>(sample <= 31 ? sample : 0);
        cell[1] = period_to_note(period);
        cell[2] = effect;
    }
}

// FLT8 stores an 8-channel pattern as two 4-channel patterns one after the
// other (channels 0-3 for all 64 rows, then 4-7); interleave them into
// ordinary 8-channel rows.
static void interleave_flt8(uint8_t *pattern)
{
    static uint8_t pair[2048];
    std::memcpy(pair, pattern, sizeof pair);
    for (int row = 0; row < 64; row++) {
        std::memcpy(pattern + row * 32, pair + row * 16, 16);
        std::memcpy(pattern + row * 32 + 16, pair + 1024 + row * 16, 16);
    }
}

int pt_takemod(uint8_t *module, uint32_t length)
{
    if (module == nullptr || length < HEADER_BYTES)
        return fail("pt_takemod error: module too short!");

    rb_src = module;
    rb_ofs = 20;
    for (int n = 1; n <= 31; n++) {
        rb_ofs += 22;
        pt_slen[n] = rb_word() * 2;
        pt_finetune[n] = rb_byte() & 0x0F;
        int32_t volume = rb_byte();
        pt_svol[n] = volume > 64 ? 64 : volume;
        pt_loops[n] = rb_word() * 2;
        pt_loope[n] = rb_word() * 2;
    }
    pt_songlen = rb_byte();
    pt_repstart = rb_byte();
    if (pt_repstart >= 127)
        pt_repstart = 0;
    for (int i = 0; i < 128; i++)
        pt_order[i] = rb_byte();
    for (int i = 0; i < 4; i++)
        pt_modid[i] = static_cast<char>(rb_byte());
    pt_modid[4] = 0;

    const pt_modtype *type = pt_modtypes;
    while (std::memcmp(type->id, "STOP", 4) != 0 && std::memcmp(type->id, pt_modid, 4) != 0)
        type++;
    pt_channels = type->channels;
    if (pt_channels == 0)
        return fail("pt_takemod error: unknown module type!");

    // The order table and the pattern pointers hold 128 entries each.
    if (pt_songlen > 128)
        return fail("pt_takemod error: song length above 128!");
    uint8_t last = 0;
    for (int i = 0; i < 128; i++) {
        if (pt_order[i] > 127)
            return fail("pt_takemod error: order entry above 127!");
        if (pt_order[i] > last)
            last = pt_order[i];
    }

    const bool flt8 = std::memcmp(pt_modid, "FLT8", 4) == 0;
    if (flt8) {
        // The order table counts 4-channel halves: entry e is pattern e / 2.
        for (int i = 0; i < 128; i++)
            pt_order[i] = static_cast<uint8_t>(pt_order[i] / 2);
        last = static_cast<uint8_t>(last / 2);
    }
    pt_lastpattern = last;

    const uint32_t pattern_bytes = pt_channels * 256;
    if ((length - HEADER_BYTES) / pattern_bytes < static_cast<uint32_t>(pt_lastpattern) + 1)
        return fail("pt_takemod error: patterns run past the end of the module!");

    for (int k = 0; k <= pt_lastpattern; k++) {
        pt_patterns[k] = rb_src + rb_ofs;
        if (flt8)
            interleave_flt8(pt_patterns[k]);
        decode_cells(pt_patterns[k], 64 * pt_channels);
        rb_ofs += static_cast<int32_t>(pattern_bytes);
    }

    for (int n = 1; n <= 31; n++) {
        if (pt_slen[n] == 0)
            continue;
        // Sample data cut short by the end of the file is shortened to the
        // bytes present; a sample with none left is not registered.
        const int64_t left = static_cast<int64_t>(length) - rb_ofs;
        if (pt_slen[n] > left)
            pt_slen[n] = left > 0 ? static_cast<int32_t>(left) : 0;
        if (pt_slen[n] == 0)
            continue;
        // The mixer plays the byte at the loop end, so the loop end must lie
        // inside the sample and inside the module.
        int32_t loop_end = pt_loops[n] + pt_loope[n];
        if (loop_end > pt_slen[n])
            loop_end = pt_slen[n];
        if (loop_end > left - 1)
            loop_end = static_cast<int32_t>(left - 1);
        if (pt_loops[n] > loop_end)
            pt_loops[n] = loop_end;
        pt_loope[n] = loop_end - pt_loops[n];
        sd_getsample(n, reinterpret_cast<int8_t *>(rb_src + rb_ofs), static_cast<uint32_t>(pt_slen[n]),
                     static_cast<uint32_t>(pt_loops[n]), static_cast<uint32_t>(loop_end), pt_loope[n] > 2 ? 1 : 0);
        rb_ofs += pt_slen[n];
    }

    sd_setactivechannels(static_cast<int>(pt_channels));
    pt_errorstr = nullptr;
    return 1;
}
