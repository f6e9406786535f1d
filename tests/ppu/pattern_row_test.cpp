#include <gtest/gtest.h>

#include <cstdint>

#include "core/ppu/pattern_row.h"

namespace varkel::test {
namespace {

// The row as the console draws it, one pixel at a time: pixel p takes bit
// 7 - p of each plane (bit p when mirrored); value 0 leaves what is there.
void drawPatternRowPixelByPixel(uint8_t* out, uint8_t low, uint8_t high, bool mirrored, const uint8_t* palette) {
    for (int p = 0; p < 8; ++p) {
        const int bit = mirrored ? p : 7 - p;
        const int value = ((low >> bit) & 1) | ((high >> bit) & 1) << 1;
        if (value) out[p] = palette[value];
    }
}

// Every pair of pattern bytes, both directions, over a row whose bytes all
// differ and with palettes that use the top bit and equal entries; the bytes
// beside the eight are never touched.
TEST(PatternRowTest, EveryPatternEqualsThePixelByPixelRow) {
    const uint8_t palettes[][4] = {{0x0F, 0x16, 0x2A, 0x30}, {0x00, 0xFF, 0x80, 0x7F}, {0x00, 0x05, 0x05, 0x05}};
    for (const auto& palette : palettes) {
        for (bool mirrored : {false, true}) {
            for (int low = 0; low < 256; ++low) {
                for (int high = 0; high < 256; ++high) {
                    uint8_t expected[10], drawn[10];
                    for (int i = 0; i < 10; ++i) expected[i] = drawn[i] = static_cast<uint8_t>(0xA0 + i);
                    drawPatternRowPixelByPixel(expected + 1, static_cast<uint8_t>(low), static_cast<uint8_t>(high),
                                               mirrored, palette);
                    drawPatternRow(drawn + 1, static_cast<uint8_t>(low), static_cast<uint8_t>(high), mirrored, palette);
                    ASSERT_EQ(0, std::memcmp(expected, drawn, sizeof drawn))
                        << "low $" << std::hex << low << ", high $" << high << ", mirrored " << mirrored;
                }
            }
        }
    }
}

}  // namespace
}  // namespace varkel::test
