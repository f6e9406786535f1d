#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace varkel {

// One row of a tile or sprite is two pattern bytes, one bit plane each, bit 7
// the leftmost pixel. Spread so that every pixel owns a byte of a 64-bit word
// (the leftmost in the lowest byte, the first in memory), all eight pixels of
// the row are coloured and stored with a handful of word operations.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian host");

// PatternByteSpread[mirrored][b]: byte i holds the bit of `b` that lands on
// pixel i, 0 or 1; `mirrored` reads the row right to left.
inline constexpr std::array<std::array<uint64_t, 256>, 2> PatternByteSpread = [] {
    std::array<std::array<uint64_t, 256>, 2> table{};
    for (int b = 0; b < 256; ++b) {
        for (int i = 0; i < 8; ++i) {
            table[0][b] |= static_cast<uint64_t>((b >> (7 - i)) & 1) << (8 * i);
            table[1][b] |= static_cast<uint64_t>((b >> i) & 1) << (8 * i);
        }
    }
    return table;
}();

// Draws a pattern row's eight pixels at `out` in the colours `palette[1..3]`;
// value 0 is transparent and leaves the byte that is there.
inline void drawPatternRow(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const uint8_t* palette) {
    const uint64_t lowBits = PatternByteSpread[mirrored][low];
    const uint64_t highBits = PatternByteSpread[mirrored][high];
    const uint64_t opaque = lowBits | highBits;
    if (!opaque) return;
    // Each byte of the three masks is 0 or 1, so the products cannot carry.
    const uint64_t colours = (lowBits & ~highBits) * palette[1] + (highBits & ~lowBits) * palette[2] +
                             (lowBits & highBits) * palette[3];
    const uint64_t keep = ~(opaque * 0xFF);
    uint64_t pixels;
    std::memcpy(&pixels, out, sizeof pixels);
    pixels = (pixels & keep) | colours;
    std::memcpy(out, &pixels, sizeof pixels);
}

}  // namespace varkel
