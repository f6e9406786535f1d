#pragma once
#include <cstdint>

// The Konami VRC chips see the CPU address through A12-A15 and two lower
// lines, which each board wires to different pins. A wiring names, for each
// of the chip's two register-select inputs, the address lines that drive it;
// decoding turns a bus address into the chip's own ($x000-$x003) address.
namespace varkel::boards {

struct VrcWiring {
    uint8_t bit0Lines;  // the address lines (as a mask of A0-A7) on the chip's A0
    uint8_t bit1Lines;  // ... and on its A1
};

// Where a mapper number covers two wirings and no NES 2.0 submapper says which,
// both are decoded at once (OR-ing their lines): the games on each wiring
// write only addresses whose other lines are low, so neither sees a
// difference.
namespace wiring {
constexpr VrcWiring Vrc2a{0x02, 0x01};               // A1, A0 (mapper 22)
constexpr VrcWiring Vrc4a{0x02, 0x04};               // A1, A2 (mapper 21, submapper 1)
constexpr VrcWiring Vrc4c{0x40, 0x80};               // A6, A7 (mapper 21, submapper 2)
constexpr VrcWiring Vrc4b{0x02, 0x01};               // A1, A0 (mapper 25, submapper 1; VRC2c, submapper 3)
constexpr VrcWiring Vrc4d{0x08, 0x04};               // A3, A2 (mapper 25, submapper 2)
constexpr VrcWiring Vrc6a{0x01, 0x02};               // A0, A1 (mapper 24)
constexpr VrcWiring Vrc6b{0x02, 0x01};               // A1, A0 (mapper 26)
constexpr VrcWiring Mapper21{0x02 | 0x40, 0x04 | 0x80};  // VRC4a and VRC4c together
constexpr VrcWiring Mapper25{0x02 | 0x08, 0x01 | 0x04};  // VRC4b (and VRC2c) and VRC4d together
}  // namespace wiring

// The chip's address: A12-A15 as they are, the two select inputs in bits 0-1.
constexpr uint16_t vrcAddress(uint16_t address, VrcWiring w) {
    const int bit0 = (address & w.bit0Lines) ? 1 : 0;
    const int bit1 = (address & w.bit1Lines) ? 2 : 0;
    return static_cast<uint16_t>((address & 0xF000) | bit1 | bit0);
}

}  // namespace varkel::boards
