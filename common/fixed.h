// Fixed-point formats shared by the renderer, the effects and the mixer, and
// the wrapping arithmetic for products that keep only their low 32 bits.
#pragma once

#include <cstdint>

// Quarter pixels: coordinate q belongs to pixel (q + 2) >> 2.
constexpr int32_t QPIX_SHIFT = 2;
constexpr int32_t QPIX_ONE = 1 << QPIX_SHIFT;

// 16.16: edge positions of the triangle filler, and normalised picture units
// (65536 is half of a picture's larger side).
constexpr int32_t FIX16_SHIFT = 16;
constexpr int32_t FIX16_ONE = 1 << FIX16_SHIFT;
constexpr int32_t FIX16_HALF = FIX16_ONE / 2;

// 18.14: line and edge stepping; 2.14: rotation matrices. Same shift.
constexpr int32_t FIX14_SHIFT = 14;
constexpr int32_t FIX14_ONE = 1 << FIX14_SHIFT;
constexpr int32_t FIX14_HALF = FIX14_ONE / 2;

// 32.32: mixer sample positions and steps (integer part and fraction kept in
// two 32-bit words; joined into one 64-bit number by shifting the integer
// part up by FIX32_SHIFT).
constexpr int FIX32_SHIFT = 32;

// a * b keeping the low 32 bits, as two's complement hardware does. Signed
// overflow is undefined in C++, so the product is formed unsigned.
constexpr int32_t mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// a + b and a - b keeping the low 32 bits.
constexpr int32_t add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
