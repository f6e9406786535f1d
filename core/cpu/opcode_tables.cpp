#include "core/cpu/opcode_tables.h"

#include <array>

namespace varkel {

namespace {

// Short names so that each table reads like the 16 x 16 opcode map:
// high nibble down, low nibble across.
constexpr uint8_t imm = Immediate, abs = Absolute, zp = ZeroPage, imp = Implied, ind = Indirect,
                  abx = AbsoluteX, aby = AbsoluteY, zpx = ZeroPageX, zpy = ZeroPageY, izx = IndexedIndirect,
                  izy = IndirectIndexed, rel = Relative, und = Undefined;

constexpr OpcodeTable Modes = {
//  x0   x1   x2   x3   x4   x5   x6   x7   x8   x9   xA   xB   xC   xD   xE   xF
    imp, izx, und, und, imp, zp,  zp,  und, imp, imm, imp, und, und, abs, abs, und,  // 0x
    rel, izy, und, und, und, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // 1x
    abs, izx, und, und, zp,  zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // 2x
    rel, izy, und, und, und, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // 3x
    imp, izx, und, und, und, zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // 4x
    rel, izy, und, und, imp, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // 5x
    imp, izx, und, und, und, zp,  zp,  und, imp, imm, imp, und, ind, abs, abs, und,  // 6x
    rel, izy, und, und, und, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // 7x
    und, izx, und, und, zp,  zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // 8x
    rel, izy, und, und, zpx, zpx, zpy, und, imp, aby, imp, und, und, abx, und, und,  // 9x
    imm, izx, imm, und, zp,  zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // Ax
    rel, izy, und, und, zpx, zpx, zpy, und, imp, aby, imp, und, abx, abx, aby, und,  // Bx
    imm, izx, und, und, zp,  zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // Cx
    rel, izy, und, und, und, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // Dx
    imm, izx, und, und, zp,  zp,  zp,  und, imp, imm, imp, und, abs, abs, abs, und,  // Ex
    rel, izy, und, und, und, zpx, zpx, und, imp, aby, und, und, und, abx, abx, und,  // Fx
};

}  // namespace

const OpcodeTable modeOf = Modes;

const OpcodeTable operationOf = {
//  x0   x1   x2   x3   x4   x5   x6   x7   x8   x9   xA    xB   xC   xD   xE   xF
    BRK, ORA, XXX, XXX, XXX, ORA, ASL, XXX, PHP, ORA, ASLA, XXX, XXX, ORA, ASL, XXX,  // 0x
    BPL, ORA, XXX, XXX, XXX, ORA, ASL, XXX, CLC, ORA, XXX,  XXX, XXX, ORA, ASL, XXX,  // 1x
    JSR, AND, XXX, XXX, BIT, AND, ROL, XXX, PLP, AND, ROLA, XXX, BIT, AND, ROL, XXX,  // 2x
    BMI, AND, XXX, XXX, XXX, AND, ROL, XXX, SEC, AND, XXX,  XXX, XXX, AND, ROL, XXX,  // 3x
    RTI, EOR, XXX, XXX, XXX, EOR, LSR, XXX, PHA, EOR, LSRA, XXX, JMP, EOR, LSR, XXX,  // 4x
    BVC, EOR, XXX, XXX, XXX, EOR, LSR, XXX, CLI, EOR, XXX,  XXX, XXX, EOR, LSR, XXX,  // 5x
    RTS, ADC, XXX, XXX, XXX, ADC, ROR, XXX, PLA, ADC, RORA, XXX, JMP, ADC, ROR, XXX,  // 6x
    BVS, ADC, XXX, XXX, XXX, ADC, ROR, XXX, SEI, ADC, XXX,  XXX, XXX, ADC, ROR, XXX,  // 7x
    XXX, STA, XXX, XXX, STY, STA, STX, XXX, DEY, STA, TXA,  XXX, STY, STA, STX, XXX,  // 8x
    BCC, STA, XXX, XXX, STY, STA, STX, XXX, TYA, STA, TXS,  XXX, XXX, STA, XXX, XXX,  // 9x
    LDY, LDA, LDX, XXX, LDY, LDA, LDX, XXX, TAY, LDA, TAX,  XXX, LDY, LDA, LDX, XXX,  // Ax
    BCS, LDA, XXX, XXX, LDY, LDA, LDX, XXX, CLV, LDA, TSX,  XXX, LDY, LDA, LDX, XXX,  // Bx
    CPY, CMP, XXX, XXX, CPY, CMP, DEC, XXX, INY, CMP, DEX,  XXX, CPY, CMP, DEC, XXX,  // Cx
    BNE, CMP, XXX, XXX, XXX, CMP, DEC, XXX, CLD, CMP, XXX,  XXX, XXX, CMP, DEC, XXX,  // Dx
    CPX, SBC, XXX, XXX, CPX, SBC, INC, XXX, INX, SBC, NOP,  XXX, CPX, SBC, INC, XXX,  // Ex
    BEQ, SBC, XXX, XXX, XXX, SBC, INC, XXX, SED, SBC, XXX,  XXX, XXX, SBC, INC, XXX,  // Fx
};

// Every opcode costs at least 2 cycles, undefined ones too, so a program
// that runs into undefined bytes still uses up its scanline.
const OpcodeTable cyclesOf = {
//  x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    7, 6, 2, 2, 2, 3, 5, 2, 3, 2, 2, 2, 2, 4, 6, 2,  // 0x
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // 1x
    6, 6, 2, 2, 3, 3, 5, 2, 4, 2, 2, 2, 4, 4, 6, 2,  // 2x
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // 3x
    6, 6, 2, 2, 2, 3, 5, 2, 3, 2, 2, 2, 3, 4, 6, 2,  // 4x
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // 5x
    6, 6, 2, 2, 2, 3, 5, 2, 4, 2, 2, 2, 5, 4, 6, 2,  // 6x
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // 7x
    2, 6, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 4, 4, 4, 2,  // 8x
    3, 5, 2, 2, 4, 4, 4, 2, 2, 4, 2, 2, 2, 4, 2, 2,  // 9x
    2, 6, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 4, 4, 4, 2,  // Ax
    3, 5, 2, 2, 4, 4, 4, 2, 2, 4, 2, 2, 4, 4, 4, 2,  // Bx
    2, 6, 2, 2, 3, 3, 5, 2, 2, 2, 2, 2, 4, 4, 6, 2,  // Cx
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // Dx
    2, 6, 2, 2, 3, 3, 5, 2, 2, 2, 2, 2, 4, 4, 6, 2,  // Ex
    3, 5, 2, 2, 2, 4, 6, 2, 2, 4, 2, 2, 2, 4, 7, 2,  // Fx
};

namespace {
constexpr uint8_t lengthOfMode(uint8_t mode) {
    switch (mode) {
        case Implied:
        case Undefined: return 1;
        case Absolute:
        case Indirect:
        case AbsoluteX:
        case AbsoluteY: return 3;
        default: return 2;
    }
}
}  // namespace

// The length follows from the mode alone.
const OpcodeTable lengthOf = [] {
    OpcodeTable lengths{};
    for (int opcode = 0; opcode < 256; ++opcode) lengths[opcode] = lengthOfMode(Modes[opcode]);
    return lengths;
}();

}  // namespace varkel
