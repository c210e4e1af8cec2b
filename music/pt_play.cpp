// Pattern player: one tick per call, voices driven only through the sd_ table.
#include "music/pt.h"
#include "music/sd.h"

#include <cstdlib>

uint32_t pt_vbcount = 5;
uint32_t pt_vbtempo = 6;
int32_t pt_bpmtempo = 125;
int32_t pt_firstline;
uint8_t *pt_lineptr;
int32_t pt_curpattern;

int32_t pt_cursample[32];
int32_t pt_curnote[32];
int32_t pt_curperiod[32];
int32_t pt_curvol[32];
int32_t pt_curfine[32];
int32_t pt_curtarget[32];
int32_t pt_tporta[32];
int32_t pt_glissando[32];
int32_t pt_vibc[32], pt_vibd[32], pt_vibs[32];
int32_t pt_trmc[32], pt_trmd[32], pt_trms[32];
int32_t pt_pan[32];
int32_t pt_pattloop[32];
int32_t pt_pattloopstart[32];
int32_t pt_pattdelay[32];
uint8_t pt_defpan[32] = {7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7,
                         7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9, 7};

int16_t *const pt_waveforms[4] = {pt_sinetable, pt_ramptable, pt_squaretable, pt_randtable};
int16_t *pt_vibratotable = pt_sinetable;
int16_t *pt_tremolotable = pt_sinetable;

void pt_init()
{
    for (int c = 0; c < 32; c++) {
        pt_curtarget[c] = pt_tporta[c] = pt_cursample[c] = pt_curvol[c] = 0;
        pt_curnote[c] = pt_curperiod[c] = pt_curfine[c] = pt_glissando[c] = 0;
        pt_trmc[c] = pt_trmd[c] = pt_trms[c] = 0;
        pt_vibc[c] = pt_vibd[c] = pt_vibs[c] = 0;
        pt_pattloopstart[c] = pt_pattloop[c] = pt_pattdelay[c] = 0;
    }
    pt_songpos = -1;
    pt_vbtempo = 6;
    pt_bpmtempo = 125;
    pt_vbcount = 5;
    pt_rowcount = 63;
    pt_vibratotable = pt_sinetable;
    pt_tremolotable = pt_sinetable;
    pt_firstline = 0;
    pt_curpattern = 0;
    for (int k = 0; k < 64; k++) {
        pt_ramptable[k] = static_cast<int16_t>(255 - 8 * k);
        pt_randtable[k] = static_cast<int16_t>(std::rand() % 511 - 256);
    }
}

static int32_t clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static void tone_slide(int c)
{
    if (pt_curperiod[c] < pt_curtarget[c]) {
        pt_curperiod[c] += pt_tporta[c];
        if (pt_curperiod[c] > pt_curtarget[c])
            pt_curperiod[c] = pt_curtarget[c];
    } else if (pt_curperiod[c] > pt_curtarget[c]) {
        pt_curperiod[c] -= pt_tporta[c];
        if (pt_curperiod[c] < pt_curtarget[c])
            pt_curperiod[c] = pt_curtarget[c];
    }
}

// The table period nearest to entry 84 that is not below the current period.
static int32_t glissando_period(int c)
{
    const uint16_t *row = pt_periodtable[pt_curfine[c]];
    for (int i = 84; i >= 0; i--)
        if (row[i] >= pt_curperiod[c])
            return row[i];
    return row[0];
}

static void vibrato_step(int c)
{
    int32_t period = pt_curperiod[c] + pt_vibratotable[pt_vibc[c]] * pt_vibd[c] / 127;
    // Near the top of the table, or before any note, the swing can reach 0
    // or below; the driver takes no negative periods.
    sd_setamigaperiod(period < 0 ? 0 : period);
    pt_vibc[c] = (pt_vibc[c] + pt_vibs[c]) & 63;
}

static void tremolo_step(int c)
{
    int32_t volume = pt_curvol[c] + pt_tremolotable[pt_trmc[c]] * pt_trmd[c] / 127;
    pt_trmc[c] = (pt_trmc[c] + pt_trms[c]) & 63;
    sd_setvolume(clamp(volume, 0, 64));
}

// x wins over y when both are set.
static void volume_slide(int c, int x, int y)
{
    pt_curvol[c] = clamp(x != 0 ? pt_curvol[c] + x : pt_curvol[c] - y, 0, 64);
    sd_setvolume(pt_curvol[c]);
}

static void restart_note(int c, int note)
{
    int32_t period = pt_periodtable[pt_curfine[c]][note];
    pt_curperiod[c] = period;
    sd_setvolume(pt_curvol[c]);
    sd_setamigaperiod(period);
    sd_setoffset(0);
}

static void first_tick(int c, const uint8_t *cell)
{
    const int sample = cell[0], note = cell[1], cmd = cell[2], param = cell[3];
    const int x = param >> 4, y = param & 15;

    if (sample != 0) {
        pt_pan[c] = pt_defpan[c] * 16;
        pt_cursample[c] = sample;
        pt_curvol[c] = pt_svol[sample];
        if (cmd != 0xC)
            sd_setvolume(pt_svol[sample]);
        if (cmd != 0x8)
            sd_setpanning(pt_pan[c]);
        sd_setsample(sample);
    }

    if (note < PT_NONOTE) {
        const int fine = pt_finetune[pt_cursample[c]];
        const int32_t period = pt_periodtable[fine][note];
        pt_curfine[c] = fine;
        pt_curtarget[c] = period;
        if (cmd == 0x3 || cmd == 0x5) {
            // Tone portamento: the note only sets the target.
        } else if (cmd == 0xE && x == 0xD) {
            return; // note delay: started on a later tick
        } else {
            pt_curperiod[c] = period;
            sd_setamigaperiod(period);
            if (cmd != 0x9)
                sd_setoffset(0);
            pt_curnote[c] = note;
        }
    }

    switch (cmd) {
    case 0x0:
        if (param != 0)
            sd_setamigaperiod(pt_periodtable[pt_curfine[c]][pt_curnote[c]]);
        break;
    case 0x8:
        pt_pan[c] = param;
        sd_setpanning(param);
        break;
    case 0x9: sd_setoffset(static_cast<uint32_t>(param) * 256); break;
    case 0xB:
        pt_rowcount = 63;
        pt_songpos = param - 1;
        break;
    case 0xC:
        // No limit: values above 64 reach the driver as they are.
        pt_curvol[c] = param;
        sd_setvolume(param);
        break;
    case 0xD:
        pt_rowcount = 63;
        // A break past the last row goes to row 0, as ProTracker does.
        pt_firstline = x * 10 + y <= 63 ? x * 10 + y : 0;
        break;
    case 0xE:
        switch (x) {
        case 0x1:
            if (pt_curperiod[c] > PT_PERIOD_MIN)
                sd_setamigaperiod(--pt_curperiod[c]);
            break;
        case 0x2:
            if (pt_curperiod[c] < PT_PERIOD_MAX)
                sd_setamigaperiod(++pt_curperiod[c]);
            break;
        case 0x3: pt_glissando[c] = y; break;
        case 0x4:
            // One waveform pointer serves every channel.
            if (y < 4)
                pt_vibc[c] = 0;
            pt_vibratotable = pt_waveforms[y & 3];
            break;
        case 0x5: pt_curfine[c] = y; break;
        case 0x6:
            if (y == 0) {
                pt_pattloopstart[c] = pt_rowcount;
            } else if (pt_pattloop[c] == 0) {
                pt_pattloop[c] = y;
                pt_rowcount = pt_pattloopstart[c] - 1;
            } else if (--pt_pattloop[c] > 0) {
                pt_rowcount = pt_pattloopstart[c] - 1;
            }
            break;
        case 0x7:
            if (y < 4)
                pt_trmc[c] = 0;
            pt_tremolotable = pt_waveforms[y & 3];
            break;
        case 0x8:
            pt_defpan[c] = static_cast<uint8_t>(y);
            sd_setpanning(y * 16);
            break;
        case 0xA:
            if (pt_curvol[c] < 64)
                sd_setvolume(++pt_curvol[c]);
            break;
        case 0xB:
            if (pt_curvol[c] > 0)
                sd_setvolume(--pt_curvol[c]);
            break;
        case 0xE: pt_pattdelay[c] = y; break;
        default: break;
        }
        break;
    case 0xF:
        // The tempo is recorded only; the tick rate is fixed by the caller.
        if (param < 32)
            pt_vbtempo = static_cast<uint32_t>(param);
        else
            pt_bpmtempo = param;
        break;
    default: break;
    }
}

// True on the tick where a delay of x ticks fires; a delay that does not fit
// in the row fires on its last tick.
static bool delay_fires(uint32_t t, int x)
{
    return t == static_cast<uint32_t>(x) || (t == pt_vbtempo - 1 && static_cast<uint32_t>(x) >= pt_vbtempo);
}

static void later_tick(int c, const uint8_t *cell, uint32_t t)
{
    const int note = cell[1], cmd = cell[2], param = cell[3];
    const int x = param >> 4, y = param & 15;

    switch (cmd) {
    case 0x0:
        if (param != 0) {
            int n = pt_curnote[c] + (t % 3 == 0 ? 0 : t % 3 == 1 ? x : y);
            // Steps past the top note play the top note.
            sd_setamigaperiod(pt_periodtable[pt_curfine[c]][n < 84 ? n : 84]);
        }
        break;
    case 0x1:
        pt_curperiod[c] = pt_curperiod[c] - param < PT_PERIOD_MIN ? PT_PERIOD_MIN : pt_curperiod[c] - param;
        sd_setamigaperiod(pt_curperiod[c]);
        break;
    case 0x2:
        pt_curperiod[c] = pt_curperiod[c] + param > PT_PERIOD_MAX ? PT_PERIOD_MAX : pt_curperiod[c] + param;
        sd_setamigaperiod(pt_curperiod[c]);
        break;
    case 0x3:
        if (param != 0)
            pt_tporta[c] = param;
        tone_slide(c);
        sd_setamigaperiod(pt_glissando[c] == 0 ? pt_curperiod[c] : glissando_period(c));
        break;
    case 0x4:
        if (y != 0)
            pt_vibd[c] = y;
        if (x != 0)
            pt_vibs[c] = x;
        vibrato_step(c);
        break;
    case 0x5:
        tone_slide(c);
        sd_setamigaperiod(pt_curperiod[c]);
        volume_slide(c, x, y);
        break;
    case 0x6:
        vibrato_step(c);
        volume_slide(c, x, y);
        break;
    case 0x7:
        if (y != 0)
            pt_trmd[c] = 2 * y;
        if (x != 0)
            pt_trms[c] = x;
        tremolo_step(c);
        break;
    case 0xA: volume_slide(c, x, y); break;
    case 0xE:
        if (x == 0x9) {
            // Retrigger needs a note in the cell.
            if (y != 0 && note < PT_NONOTE && t % static_cast<uint32_t>(y) == 0)
                restart_note(c, note);
        } else if (x == 0xC) {
            if (delay_fires(t, y))
                sd_setvolume(0);
        } else if (x == 0xD) {
            if (note < PT_NONOTE && delay_fires(t, y)) {
                pt_curnote[c] = note;
                restart_note(c, note);
            }
        }
        break;
    default: break;
    }
}

int pt_play()
{
    if (pt_channels == 0)
        return 0;

    if (pt_vbtempo != 0) {
        pt_vbcount++;
        if (pt_vbcount >= pt_vbtempo) {
            pt_vbcount = 0;

            // Pattern delay: the ticks where the row would end do nothing.
            bool delayed = false;
            for (uint32_t c = 0; c < pt_channels; c++) {
                if (pt_pattdelay[c] > 0) {
                    pt_pattdelay[c]--;
                    delayed = true;
                }
            }
            if (delayed)
                return 0;

            pt_rowcount++;
            if (pt_rowcount >= 64) {
                pt_rowcount = pt_firstline;
                pt_firstline = 0;
                pt_songpos++;
                if (static_cast<uint32_t>(pt_songpos) >= pt_songlen)
                    pt_songpos = pt_repstart;
            }
            // A jump followed by a pattern loop on the same row skips the
            // wrap above, and loop starts set after a jump on that row can go
            // below 0: keep the fetch inside the order table and the pattern.
            if (pt_songpos < 0 || pt_songpos > 127)
                pt_songpos = pt_repstart;
            if (pt_rowcount < 0)
                pt_rowcount = 0;
            pt_curpattern = pt_order[pt_songpos];
            pt_lineptr = pt_patterns[pt_curpattern] + pt_channels * static_cast<uint32_t>(pt_rowcount) * 4;
        }
    }
    if (pt_lineptr == nullptr)
        return 0; // pt_init was not called after the load

    const uint8_t *cell = pt_lineptr;
    for (uint32_t c = 0; c < pt_channels; c++, cell += 4) {
        sd_selectchannel(static_cast<int>(c));
        if (pt_vbcount == 0)
            first_tick(static_cast<int>(c), cell);
        else
            later_tick(static_cast<int>(c), cell, pt_vbcount);
    }
    return 1;
}
