// The player's period table and fixed waveforms, built at compile time.
#include "music/pt.h"

#include <array>

namespace {

// ProTracker's three middle octaves for each finetune (rows 0..7 = finetune
// 0..+7, rows 8..15 = -8..-1). These are the historic values every tracker
// plays: they are not a clean rounding of 2^(-n/12) (row 0 has 678 and 226
// where rounding gives 679 and 227), so they are kept as they are.
constexpr uint16_t pt_core[16][36] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 239, 225, 213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 224, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
    {907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339,
     320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114},
};

// Seven octaves per row: entries 24..59 are the core; the two octaves below
// are 4x and 2x the lowest core octave, the two above half and a quarter of
// the highest one (rounded down); entry 84 repeats entry 83 so that "no note"
// and arpeggio overflow land on a real period.
constexpr std::array<std::array<uint16_t, 85>, 16> build_periods()
{
    std::array<std::array<uint16_t, 85>, 16> t{};
    for (int f = 0; f < 16; f++) {
        for (int i = 0; i < 36; i++)
            t[f][24 + i] = pt_core[f][i];
        for (int i = 0; i < 12; i++) {
            t[f][i] = static_cast<uint16_t>(pt_core[f][i] * 4);
            t[f][12 + i] = static_cast<uint16_t>(pt_core[f][i] * 2);
            t[f][60 + i] = static_cast<uint16_t>(pt_core[f][24 + i] / 2);
            t[f][72 + i] = static_cast<uint16_t>(pt_core[f][24 + i] / 4);
        }
    }
    // One top note of the table is rounded up rather than down (finetune -7:
    // 119 / 4 = 29.75 is stored as 30).
    t[9][83] = 30;
    for (int f = 0; f < 16; f++)
        t[f][84] = t[f][83];
    return t;
}

// Quarter of 255 * sin(2 pi k / 64), truncated; the rest follows by symmetry.
constexpr int16_t sine_quarter[17] = {0, 24, 49, 74, 97, 120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253, 255};

constexpr std::array<int16_t, 64> build_sine()
{
    std::array<int16_t, 64> t{};
    for (int k = 0; k <= 16; k++) {
        t[k] = sine_quarter[k];
        t[32 - k] = sine_quarter[k];
    }
    for (int k = 32; k < 64; k++)
        t[k] = static_cast<int16_t>(-t[k - 32]);
    return t;
}

constexpr auto periods = build_periods();
constexpr auto sine = build_sine();

} // namespace

uint16_t pt_periodtable[16][85] = {};
int16_t pt_sinetable[64] = {};
int16_t pt_ramptable[64];
int16_t pt_squaretable[64];
int16_t pt_randtable[64];

// Copies the compile-time tables into the globals before main runs; the
// square wave is constant, ramp and random are filled by pt_init.
[[maybe_unused]] static const bool tables_ready = [] {
    for (int f = 0; f < 16; f++)
        for (int i = 0; i < 85; i++)
            pt_periodtable[f][i] = periods[f][i];
    for (int k = 0; k < 64; k++) {
        pt_sinetable[k] = sine[k];
        pt_squaretable[k] = static_cast<int16_t>(k < 16 ? 0 : k < 32 ? 255 : k < 48 ? 0 : -256);
    }
    return true;
}();
