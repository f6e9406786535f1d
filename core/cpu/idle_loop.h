#pragma once
#include <array>
#include <cstdint>

#include "core/cpu/cpu_core.h"
#include "core/cpu/opcode_tables.h"

namespace varkel {

constexpr unsigned NoLoopEdge = 0x10000;  // above every address

// A program waiting for its next interrupt spins in a loop of a few reads
// and a jump back. Nothing such a loop reads can change before the scanline
// ends (interrupts, the picture and the boards run between lines), so once a
// pass leaves every register as the pass before left it, every later pass
// does the same: the passes that fit in the budget are charged at once.
// PPUStat is such a read too: its flags are set between lines, and a read
// clears only what the read of the pass before has cleared already.

struct IdleLoopWatch {
    // The backward jump taken last, and whether its loop was found not to be
    // idle: the scanline run asks skipIdlePasses about it until then.
    unsigned countedEdge = NoLoopEdge;
    bool notIdle = false;
    unsigned backEdge = NoLoopEdge;     // the jump the rest describes
    unsigned passClock = 0;             // one pass in clock units; 0: the loop has effects
    bool pollsStatus = false;           // a pass reads PPUStat, a trapped access
    bool snapshotTaken = false;         // at the jump, after a pass
    uint64_t snapshotRegisters = 0;     // as registersOf packs them
    // The cycles and instructions run at the snapshot, counted in machine.run
    // and the clock together; and machine.run's count alone, which any
    // trapped access moves.
    uint64_t snapshotCycles = 0;
    uint64_t snapshotInstructions = 0;
    uint64_t snapshotRunInstructions = 0;
    // Whether the last scanline run ended with a snapshot, and the registers
    // it left (as registersOf packs them), with PPUStat's flags where a pass
    // reads them.
    bool carried = false;
    uint64_t stateAtLineEnd = 0;
};

// The registers and the flags (not how N and Z are held: a pass computes
// them anew), with PC's 16 bits, in one word: the call to skipIdlePasses
// passes it in a host register, and a copy of the whole CpuCore would cost
// more than the passes it saves.
VARKEL_ALWAYS_INLINE uint64_t registersOf(const CpuCore& c) {
    return uint64_t{c.A} | uint64_t{c.X} << 8 | uint64_t{c.Y} << 16 | uint64_t{c.S} << 24 |
           uint64_t{statusOf(c)} << 32 | uint64_t{static_cast<uint16_t>(c.PC)} << 40;
}
constexpr uint16_t programCounterOf(uint64_t registers) { return static_cast<uint16_t>(registers >> 40); }

// What skipIdlePasses found for the loop closed by one jump.
struct IdlePasses {
    unsigned clockUnits;  // to add to the clock
    bool never;           // the loop has effects, or does not repeat itself
};

// What an instruction in an idle loop's body may be: one that changes
// registers and flags only, from an operand of plain memory or PPUStat. Page
// zero is work RAM on every board; an absolute address counts while its page
// is untrapped. Indexed absolute and indirect modes are left out: a loop with
// them is rarely idle.
enum IdleStep : uint8_t { HasEffects, ReadsNoTrap, ReadsAbsolute };

namespace idle_loop {
constexpr bool onlyReads(uint8_t operation) {
    switch (operation) {
        case LDA: case LDX: case LDY: case LAX: case CMP: case CPX: case CPY: case BIT:
        case AND: case ORA: case EOR: case ADC: case SBC: case IGN: case NOP:
        case TAX: case TAY: case TXA: case TYA: case TSX: case TXS:
        case INX: case INY: case DEX: case DEY: case ASLA: case LSRA: case ROLA: case RORA:
        case CLC: case SEC: case CLV: case CLD: case SED: case CLI: case SEI: return true;
        default: return false;
    }
}
constexpr IdleStep idleStep(uint8_t opcode) {
    if (!onlyReads(operationOf[opcode])) return HasEffects;
    switch (modeOf[opcode]) {
        case Implied: case Immediate: case ZeroPage: case ZeroPageX: case ZeroPageY: return ReadsNoTrap;
        case Absolute: return ReadsAbsolute;
        default: return HasEffects;
    }
}
}  // namespace idle_loop

inline constexpr std::array<IdleStep, 256> idleStepOf = [] {
    std::array<IdleStep, 256> steps{};
    for (int opcode = 0; opcode < 256; ++opcode) steps[opcode] = idle_loop::idleStep(static_cast<uint8_t>(opcode));
    return steps;
}();

// $2002 or one of its mirrors, where the picture processor's status is read.
VARKEL_ALWAYS_INLINE bool readsPictureStatus(const uint8_t* code) {
    const uint16_t address = static_cast<uint16_t>(code[1] | code[2] << 8);
    return (address & 0xE007) == 0x2002 && machine.bus.ReadTraps[address] == ReadPpuRegister;
}

// `code` points at the opcode, with the operand after it.
VARKEL_ALWAYS_INLINE bool mayStepInIdleLoop(const uint8_t* code) {
    const IdleStep step = idleStepOf[code[0]];
    if (step != ReadsAbsolute) return step == ReadsNoTrap;
    return machine.bus.ReadPages[code[2]] != nullptr || readsPictureStatus(code);
}

// Most loops that do something show it in their first instruction (a
// store, a register read): tested inline before skipIdlePasses is called.
VARKEL_ALWAYS_INLINE bool mayBeIdleLoop(unsigned start, unsigned backEdge) {
    return start == backEdge || (inCodeWindow(start) && mayStepInIdleLoop(codeAt(start)));
}

// Called right after the jump at `backEdge` went back, with the registers,
// clock and budget of that moment.
IdlePasses skipIdlePasses(uint64_t registers, unsigned clock, unsigned clockLimit, unsigned backEdge,
                          IdleLoopWatch& watch);

}  // namespace varkel
