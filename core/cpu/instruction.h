#pragma once
#include <cstdint>

#include "core/cpu/operations.h"
#include "core/cpu/opcode_tables.h"

// One instruction, generated from the opcode tables: its addressing mode, its
// operation, its length and its cycles are constants of the template, so each
// opcode compiles to its own straight-line code.
namespace varkel {

// Where the operand is: an address, or for the immediate mode the byte itself.
struct Operand {
    uint16_t address = 0;
    int8_t branchOffset = 0;
};

constexpr bool isZeroPageMode(uint8_t mode) { return mode == ZeroPage || mode == ZeroPageX || mode == ZeroPageY; }

VARKEL_ALWAYS_INLINE uint16_t zeroPagePointer(uint8_t z) {
    return static_cast<uint16_t>(zeroPageByte(z) | zeroPageByte(static_cast<uint8_t>(z + 1)) << 8);
}

// Where an instruction's bytes are read from: a code window, where they are
// there whole, or the address map, byte by byte.
enum class CodeRoad { AddressMap, CartridgeWindow, RamWindow };

// PC is past the opcode by now: one live PC value is what keeps it in a host
// register.
template <CodeRoad Road>
VARKEL_ALWAYS_INLINE uint8_t operandByte(const CpuCore& c) {
    if constexpr (Road == CodeRoad::CartridgeWindow) return *codeAt(c.PC);
    if constexpr (Road == CodeRoad::RamWindow) return *ramCodeAt(c.PC);
    return programByteAt(static_cast<uint16_t>(c.PC));
}
template <CodeRoad Road>
VARKEL_ALWAYS_INLINE uint16_t operandWord(const CpuCore& c) {
    if constexpr (Road != CodeRoad::AddressMap) {
        const uint8_t* at = Road == CodeRoad::CartridgeWindow ? codeAt(c.PC) : ramCodeAt(c.PC);
        return static_cast<uint16_t>(at[0] | at[1] << 8);
    }
    return programWordAt(static_cast<uint16_t>(c.PC));
}

// Reads the operand bytes after the opcode.
template <uint8_t Mode, CodeRoad Road>
VARKEL_ALWAYS_INLINE Operand fetchOperand(CpuCore& c) {
    const auto byte1 = [&] { return operandByte<Road>(c); };
    const auto word = [&] { return operandWord<Road>(c); };
    if constexpr (Mode == Immediate || Mode == ZeroPage) {
        return {byte1()};
    } else if constexpr (Mode == Absolute) {
        return {word()};
    } else if constexpr (Mode == Indirect) {
        const uint16_t pointer = word();
        // The high byte comes from the same page: ($10FF) reads $10FF and $1000.
        const uint16_t highAt = static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
        return {static_cast<uint16_t>(programByteAt(pointer) | programByteAt(highAt) << 8)};
    } else if constexpr (Mode == AbsoluteX) {
        return {static_cast<uint16_t>(word() + c.X)};
    } else if constexpr (Mode == AbsoluteY) {
        return {static_cast<uint16_t>(word() + c.Y)};
    } else if constexpr (Mode == ZeroPageX) {
        return {static_cast<uint8_t>(byte1() + c.X)};
    } else if constexpr (Mode == ZeroPageY) {
        return {static_cast<uint8_t>(byte1() + c.Y)};
    } else if constexpr (Mode == IndexedIndirect) {
        return {zeroPagePointer(static_cast<uint8_t>(byte1() + c.X))};
    } else if constexpr (Mode == IndirectIndexed) {
        return {static_cast<uint16_t>(zeroPagePointer(byte1()) + c.Y)};
    } else if constexpr (Mode == Relative) {
        return {0, static_cast<int8_t>(byte1())};
    } else if constexpr (Mode == Undefined) {
        // Keeps the window alive while a program runs through garbage.
        storeCore(c);
        pumpForUndefinedOpcode();
        loadCore(c);
        return {};
    } else {
        return {};  // Implied and the unused mode fetch nothing
    }
}

// What the single-step road leaves in machine.instruction for the addressing
// tests to check; each field keeps its value until a mode sets it.
template <uint8_t Mode>
void recordOperand(Operand o) {
    InstructionState& in = machine.instruction;
    if constexpr (Mode == Relative) {
        in.branchOffset = o.branchOffset;
    } else if constexpr (Mode == Immediate) {
        in.effectiveAddress = o.address;
        in.operandIsAddress = 0;
    } else if constexpr (Mode != Implied && Mode != Undefined && Mode != UnusedMode) {
        in.effectiveAddress = o.address;
        in.operandIsAddress = 1;
    }
}

// Memory at the operand's address. The zero-page modes (and the immediate
// store, which writes to the page-zero byte its operand names) reach work RAM
// directly.
template <uint8_t Mode>
VARKEL_ALWAYS_INLINE uint8_t readMemory(CpuCore& c, uint16_t address) {
    if constexpr (isZeroPageMode(Mode) || Mode == Immediate) return zeroPageByte(static_cast<uint8_t>(address));
    return readData(c, address);
}

template <uint8_t Mode>
VARKEL_ALWAYS_INLINE void writeMemory(CpuCore& c, uint16_t address, uint8_t value) {
    if constexpr (isZeroPageMode(Mode) || Mode == Immediate) {
        zeroPageByte(static_cast<uint8_t>(address)) = value;
    } else {
        writeData(c, address, value);
    }
}

// The operand of the reading operations: memory, or the immediate byte itself.
template <uint8_t Mode>
VARKEL_ALWAYS_INLINE uint8_t readOperand(CpuCore& c, uint16_t at) {
    if constexpr (Mode == Immediate) return static_cast<uint8_t>(at);
    return readMemory<Mode>(c, at);
}

// The combined operations: a memory read-modify-write whose result then
// feeds an accumulator operation, in one instruction.
template <uint8_t Mode, uint8_t (*Change)(CpuCore&, uint8_t)>
VARKEL_ALWAYS_INLINE uint8_t modifyMemory(CpuCore& c, uint16_t at) {
    const uint8_t result = Change(c, readMemory<Mode>(c, at));
    writeMemory<Mode>(c, at, result);
    return result;
}

// SHA, SHS, SHY and SHX store `value` ANDed with the high byte of the
// unindexed address plus one; where the index carries into the high byte,
// the stored byte also takes that byte's place in the address.
template <uint8_t Mode>
VARKEL_ALWAYS_INLINE void storeAndHighByte(CpuCore& c, uint16_t at, unsigned value) {
    const unsigned index = Mode == AbsoluteX ? c.X : c.Y;
    const uint16_t base = static_cast<uint16_t>(at - index);
    const uint8_t stored = static_cast<uint8_t>(value & ((base >> 8) + 1));
    const bool carried = ((base ^ at) & 0xFF00) != 0;
    writeMemory<Mode>(c, carried ? static_cast<uint16_t>(stored << 8 | (at & 0xFF)) : at, stored);
}

template <uint8_t Operation, uint8_t Mode>
VARKEL_ALWAYS_INLINE void perform(CpuCore& c, Operand o) {
    using namespace operations;
    const uint16_t at = o.address;
#define operand() readOperand<Mode>(c, at)
#define memory() readMemory<Mode>(c, at)
#define store(value) writeMemory<Mode>(c, at, value)
#define modify(change) modifyMemory<Mode, change>(c, at)
    switch (Operation) {
        case LDA: setNZ(c, c.A = operand()); break;
        case LDX: setNZ(c, c.X = operand()); break;
        case LDY: setNZ(c, c.Y = operand()); break;
        case STA: store(c.A); break;
        case STX: store(c.X); break;
        case STY: store(c.Y); break;
        case TAX: setNZ(c, c.X = c.A); break;
        case TAY: setNZ(c, c.Y = c.A); break;
        case TXA: setNZ(c, c.A = c.X); break;
        case TYA: setNZ(c, c.A = c.Y); break;
        case TSX: setNZ(c, c.X = c.S); break;
        case TXS: c.S = c.X; break;

        case AND: setNZ(c, c.A &= operand()); break;
        case ORA: setNZ(c, c.A |= operand()); break;
        case EOR: setNZ(c, c.A ^= operand()); break;
        case ADC: addWithCarry(c, operand()); break;
        case SBC: addWithCarry(c, static_cast<uint8_t>(~operand())); break;
        case CMP: compare(c, c.A, operand()); break;
        case CPX: compare(c, c.X, operand()); break;
        case CPY: compare(c, c.Y, operand()); break;
        case BIT: bitTest(c, memory()); break;
        case INC: {
            const uint8_t m = increment(c, memory());
            setNZ(c, m);
            store(m);
            break;
        }
        case DEC: {
            const uint8_t m = decrement(c, memory());
            setNZ(c, m);
            store(m);
            break;
        }
        case INX: setNZ(c, c.X = static_cast<uint8_t>(c.X + 1)); break;
        case INY: setNZ(c, c.Y = static_cast<uint8_t>(c.Y + 1)); break;
        case DEX: setNZ(c, c.X = static_cast<uint8_t>(c.X - 1)); break;
        case DEY: setNZ(c, c.Y = static_cast<uint8_t>(c.Y - 1)); break;

        case ASL: store(shiftLeftIn0(c, memory())); break;
        case ROL: store(rotateLeft(c, memory())); break;
        case LSR: store(shiftRightIn0(c, memory())); break;
        case ROR: store(rotateRight(c, memory())); break;
        case ASLA: c.A = shiftLeftIn0(c, c.A); break;
        case ROLA: c.A = rotateLeft(c, c.A); break;
        case LSRA: c.A = shiftRightIn0(c, c.A); break;
        case RORA: c.A = rotateRight(c, c.A); break;

        case BCC: branchIf(c, !flag(c, FlagCarry), o.branchOffset); break;
        case BCS: branchIf(c, flag(c, FlagCarry), o.branchOffset); break;
        case BNE: branchIf(c, !flag(c, FlagZero), o.branchOffset); break;
        case BEQ: branchIf(c, flag(c, FlagZero), o.branchOffset); break;
        case BPL: branchIf(c, !flag(c, FlagNegative), o.branchOffset); break;
        case BMI: branchIf(c, flag(c, FlagNegative), o.branchOffset); break;
        case BVC: branchIf(c, !flag(c, FlagOverflow), o.branchOffset); break;
        case BVS: branchIf(c, flag(c, FlagOverflow), o.branchOffset); break;
        case JMP: c.PC = at; break;
        case JSR:
            pushWord(c, static_cast<uint16_t>(c.PC - 1));
            c.PC = at;
            break;
        case RTS: c.PC = static_cast<uint16_t>(pullWord(c) + 1); break;
        case RTI:
            // Interrupts push the resume address itself, so it is taken as pulled.
            setStatus(c, statusFromStack(pull(c)));
            c.PC = pullWord(c);
            break;
        case BRK: interrupt(c, static_cast<uint16_t>(c.PC + 1), 0xFFFE, statusPushedBySoftware(c)); break;

        case PHA: push(c, c.A); break;
        case PHP: push(c, statusPushedBySoftware(c)); break;
        case PLA: setNZ(c, c.A = pull(c)); break;
        case PLP: setStatus(c, statusFromStack(pull(c))); break;
        case CLC: c.P &= ~FlagCarry; break;
        case CLD: c.P &= ~FlagDecimal; break;
        case CLI: c.P &= ~FlagInterrupt; break;
        case CLV: c.P &= ~FlagOverflow; break;
        case SEC: c.P |= FlagCarry; break;
        case SED: c.P |= FlagDecimal; break;
        case SEI: c.P |= FlagInterrupt; break;

        case SLO: setNZ(c, c.A |= modify(shiftLeftIn0)); break;
        case RLA: setNZ(c, c.A &= modify(rotateLeft)); break;
        case SRE: setNZ(c, c.A ^= modify(shiftRightIn0)); break;
        case RRA: addWithCarry(c, modify(rotateRight)); break;
        case DCP: compare(c, c.A, modify(decrement)); break;
        case ISC: addWithCarry(c, static_cast<uint8_t>(~modify(increment))); break;
        case LAX: setNZ(c, c.A = c.X = operand()); break;
        case SAX: store(c.A & c.X); break;
        case ANC:
            setNZ(c, c.A &= operand());
            setFlag(c, FlagCarry, flag(c, FlagNegative));
            break;
        case ALR: c.A = shiftRightIn0(c, c.A & operand()); break;
        case ARR: andRotateRight(c, operand()); break;
        case AXS: subtractFromAAndX(c, operand()); break;
        case IGN: memory(); break;  // the read is real: a register behind the address reacts to it
        case ANE: setNZ(c, c.A = (c.A | UnstableConstant) & c.X & operand()); break;
        case LXA: setNZ(c, c.A = c.X = (c.A | UnstableConstant) & operand()); break;
        case SHA: storeAndHighByte<Mode>(c, at, c.A & c.X); break;
        case SHS:
            c.S = c.A & c.X;
            storeAndHighByte<Mode>(c, at, c.S);
            break;
        case SHY: storeAndHighByte<Mode>(c, at, c.Y); break;
        case SHX: storeAndHighByte<Mode>(c, at, c.X); break;
        case LAS: setNZ(c, c.A = c.X = c.S = memory() & c.S); break;
        default: break;             // NOP and the undefined opcodes
    }
#undef modify
#undef store
#undef memory
#undef operand
}

// Fetch, decode, advance PC, execute, charge the cycles, the operand read
// by the road given.
template <uint8_t Opcode, CodeRoad Road>
VARKEL_ALWAYS_INLINE void runInstruction(CpuCore& c, bool recordsOperand = false) {
    constexpr uint8_t mode = modeOf[Opcode];
    constexpr uint8_t cycles = cyclesOf[Opcode];
    // Counted before the instruction runs: its register writes land on its last cycle.
    countInstruction(c, cycles);
    ++c.PC;
    // An empty barrier: without it the compiler counts every later PC from
    // the opcode's address and keeps that on the stack, a store and a load on
    // the chain from each instruction to the next.
    asm("" : "+r"(c.PC));
    const Operand o = fetchOperand<mode, Road>(c);
    if (recordsOperand) recordOperand<mode>(o);
    if constexpr (lengthOf[Opcode] > 1) c.PC += lengthOf[Opcode] - 1;
    perform<operationOf[Opcode], mode>(c, o);
}

}  // namespace varkel
