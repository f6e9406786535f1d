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

// A palette's colours 1-3 as words that pick a pixel's colour from its two
// bits with ANDs and XORs alone: (low & ifLow) ^ (high & ifHigh) ^ (both &
// ifBoth) is colour 1, 2 or 3, and 0 where the pixel is transparent. Each
// colour byte is repeated in all eight bytes of its word.
struct PaletteWords {
    uint64_t ifLow, ifHigh, ifBoth;
};

inline PaletteWords paletteWords(const uint8_t* palette) {
    constexpr uint64_t EveryByte = 0x0101010101010101;
    return {palette[1] * EveryByte, palette[2] * EveryByte, (palette[1] ^ palette[2] ^ palette[3]) * EveryByte};
}

// A row's colours where its pixels are opaque, 0 elsewhere, and which pixels
// are opaque ($FF bytes).
struct ColouredRow {
    uint64_t colours;
    uint64_t opaque;
};

inline ColouredRow colourPatternRow(uint8_t low, uint8_t high, bool mirrored, const PaletteWords& palette) {
    const uint64_t lowBits = PatternByteSpread[mirrored][low];
    const uint64_t highBits = PatternByteSpread[mirrored][high];
    return {(lowBits & palette.ifLow) ^ (highBits & palette.ifHigh) ^ (lowBits & highBits & palette.ifBoth),
            lowBits | highBits};
}

// Stores a row's opaque pixels at `out`; the transparent ones leave the
// bytes that are there.
inline void storeOpaquePixels(uint8_t* out, const ColouredRow& row) {
    uint64_t pixels;
    std::memcpy(&pixels, out, sizeof pixels);
    pixels = (pixels & ~row.opaque) | row.colours;
    std::memcpy(out, &pixels, sizeof pixels);
}

// Draws a pattern row's eight pixels at `out` in the palette's colours 1-3;
// value 0 is transparent and leaves the byte that is there.
inline void drawPatternRow(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const PaletteWords& colours) {
    storeOpaquePixels(out, colourPatternRow(low, high, mirrored, colours));
}

inline void drawPatternRow(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const uint8_t* palette) {
    drawPatternRow(out, low, high, mirrored, paletteWords(palette));
}

}  // namespace varkel
