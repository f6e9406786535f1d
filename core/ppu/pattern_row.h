#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace varkel {

// One row of a tile or sprite is two pattern bytes, one bit plane each, bit 7
// the leftmost pixel. Spread into byte masks, one byte of a 64-bit word per
// pixel (the leftmost in the lowest byte, the first in memory), the row's
// eight pixels are coloured and stored with a handful of word operations.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian host");

// PatternByteSpread[mirrored][b]: byte i is $FF where the bit of `b` that
// lands on pixel i is set, else 0; `mirrored` reads the row right to left.
inline constexpr std::array<std::array<uint64_t, 256>, 2> PatternByteSpread = [] {
    std::array<std::array<uint64_t, 256>, 2> table{};
    for (int b = 0; b < 256; ++b) {
        for (int i = 0; i < 8; ++i) {
            table[0][b] |= static_cast<uint64_t>(((b >> (7 - i)) & 1) * 0xFF) << (8 * i);
            table[1][b] |= static_cast<uint64_t>(((b >> i) & 1) * 0xFF) << (8 * i);
        }
    }
    return table;
}();

// A palette's colours 1-3, each repeated in all eight bytes of a word.
struct PaletteWords {
    uint64_t one, two, three;
};

inline PaletteWords paletteWords(const uint8_t* palette) {
    constexpr uint64_t EveryByte = 0x0101010101010101;
    return {palette[1] * EveryByte, palette[2] * EveryByte, palette[3] * EveryByte};
}

// Draws a pattern row's eight pixels at `out` in the palette's colours 1-3;
// value 0 is transparent and leaves the byte that is there.
inline void drawPatternRow(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const PaletteWords& colours) {
    const uint64_t lowBits = PatternByteSpread[mirrored][low];
    const uint64_t highBits = PatternByteSpread[mirrored][high];
    const uint64_t drawn = (lowBits & ~highBits & colours.one) | (highBits & ~lowBits & colours.two) |
                           (lowBits & highBits & colours.three);
    uint64_t pixels;
    std::memcpy(&pixels, out, sizeof pixels);
    pixels = (pixels & ~(lowBits | highBits)) | drawn;
    std::memcpy(out, &pixels, sizeof pixels);
}

inline void drawPatternRow(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const uint8_t* palette) {
    drawPatternRow(out, low, high, mirrored, paletteWords(palette));
}

}  // namespace varkel
