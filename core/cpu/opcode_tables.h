#pragma once
#include <array>
#include <cstdint>

namespace varkel {

enum AddressingMode : uint8_t {
    Immediate = 0,
    Absolute = 1,
    ZeroPage = 2,
    Implied = 3,  // also the accumulator forms
    Indirect = 4,
    AbsoluteX = 5,
    AbsoluteY = 6,
    ZeroPageX = 7,
    ZeroPageY = 8,
    IndexedIndirect = 9,
    IndirectIndexed = 10,
    Relative = 11,
    UnusedMode = 12,  // no opcode has it
    Undefined = 13,
};

// Operation ids; the order is part of the tables' meaning.
enum Operation : uint8_t {
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL,
    BRK, BVC, BVS, CLC, CLD, CLI, CLV, CMP, CPX, CPY,
    DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA,
    LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL,
    ROR, RTI, RTS, SBC, SEC, SED, SEI, STA, STX, STY,
    TAX, TAY, TSX, TXA, TXS, TYA, ASLA, LSRA, ROLA, RORA,
    XXX,  // undefined opcode: does nothing
    // The console's stable undocumented operations, which some programs use.
    SLO, RLA, SRE, RRA, DCP, ISC,  // a read-modify-write, then ORA, AND, EOR, ADC, CMP, SBC with the result
    LAX, SAX,                      // load A and X together; store A and X
    ANC, ALR, ARR, AXS,            // AND with the immediate byte, then a shift, a rotate or a subtraction
    IGN,                           // a no-op that reads its operand from memory and ignores it
};

using OpcodeTable = std::array<uint8_t, 256>;
extern const OpcodeTable modeOf;
extern const OpcodeTable operationOf;
extern const OpcodeTable cyclesOf;
extern const OpcodeTable lengthOf;

}  // namespace varkel
