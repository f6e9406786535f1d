#pragma once
#include <cstddef>
#include <cstdint>

#include "core/cpu/cpu_bus.h"

// The interpreter's pieces must melt into the one dispatch function for its
// register copy to stay in host registers.
#define VARKEL_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace varkel {

// The registers and counters while instructions run, as a local copy of
// machine.cpu and machine.run: a copy whose address never escapes lives in
// host registers for the length of a scanline. The message pump may read or
// change anything, so the copy is stored before it and loaded after it. A
// trapped access needs only the clock: no register, sound, mapper or
// controller handler reads or changes the CPU registers.
// The registers are held in full-width words, always within their 8 or 16
// bits (packed bytes would be unpacked and packed again around every
// instruction), except PC: it may run past 16 bits between two uses, and
// every use takes its low 16 bits, which wrap the way the console's do. That
// keeps a masking step off the chain from each instruction to the next.
//
// N and Z are kept apart from P, as the value they were last set from (most
// instructions set them from a result, and a register move is all that
// costs): Z when its low byte is zero, N when bit 7 or bit 8 is set. P holds
// the other flags with N and Z clear.
//
// The three counters of machine.run move together, so one word counts for
// them all since the last load: the cycles above ClockCycleShift, the
// instructions below it. Each instruction adds both at its start, which is
// when a trapped access must see its cycles (no access reads the budget or
// the instruction count), and the scanline goes on while the cycles stay
// below the budget the copy was loaded with.
constexpr unsigned ClockCycleShift = 16;  // a budget of at most 127 cycles runs fewer instructions than this holds

struct CpuCore {
    unsigned A, X, Y, S, P, nz;
    unsigned PC;
    unsigned clock;       // cycles << ClockCycleShift | instructions, since loadCore
    unsigned clockLimit;  // the budget, in the same units
};

VARKEL_ALWAYS_INLINE void countInstruction(CpuCore& c, unsigned cycles) {
    c.clock += cycles << ClockCycleShift | 1;
}
VARKEL_ALWAYS_INLINE bool budgetLeft(const CpuCore& c) { return c.clock < c.clockLimit; }
VARKEL_ALWAYS_INLINE void startClock(CpuCore& c) {
    c.clock = 0;
    c.clockLimit = machine.run.cyclesLeft > 0 ? unsigned(machine.run.cyclesLeft) << ClockCycleShift : 0;
}

VARKEL_ALWAYS_INLINE bool negativeOf(unsigned nz) { return (nz & 0x180) != 0; }
VARKEL_ALWAYS_INLINE bool zeroOf(unsigned nz) { return (nz & 0xFF) == 0; }
// A value that gives any pair of N and Z.
VARKEL_ALWAYS_INLINE unsigned valueWithNZ(bool negative, bool zero) {
    return zero ? (negative ? 0x100u : 0u) : (negative ? 0x80u : 1u);
}

VARKEL_ALWAYS_INLINE uint8_t statusOf(const CpuCore& c) {
    return static_cast<uint8_t>(c.P | (negativeOf(c.nz) ? FlagNegative : 0) | (zeroOf(c.nz) ? FlagZero : 0));
}

VARKEL_ALWAYS_INLINE void setStatus(CpuCore& c, uint8_t p) {
    c.P = p & ~(FlagNegative | FlagZero);
    c.nz = valueWithNZ(p & FlagNegative, p & FlagZero);
}

VARKEL_ALWAYS_INLINE void loadCore(CpuCore& c) {
    const CpuRegisters& r = machine.cpu;
    c.A = r.A;
    c.X = r.X;
    c.Y = r.Y;
    c.S = r.S;
    setStatus(c, r.P);
    c.PC = r.PC;
    startClock(c);
}

VARKEL_ALWAYS_INLINE void storeClock(CpuCore& c) {
    const unsigned cycles = c.clock >> ClockCycleShift;
    machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft - static_cast<int>(cycles));
    machine.run.cyclesExecuted += cycles;
    machine.run.instructionsExecuted += c.clock & ((1u << ClockCycleShift) - 1);
    startClock(c);  // the counts live in machine.run again
}

VARKEL_ALWAYS_INLINE void storeCore(CpuCore& c) {
    CpuRegisters& r = machine.cpu;
    r.A = static_cast<uint8_t>(c.A);
    r.X = static_cast<uint8_t>(c.X);
    r.Y = static_cast<uint8_t>(c.Y);
    r.S = static_cast<uint8_t>(c.S);
    r.P = statusOf(c);
    r.PC = static_cast<uint16_t>(c.PC);
    storeClock(c);
}

// The slow roads, out of line so that the fast ones stay small.
uint8_t trappedRead(uint16_t address);
void trappedWrite(uint16_t address, uint8_t value);
uint8_t clocklessRead(uint8_t trap, uint16_t address);
void clocklessWrite(uint8_t trap, uint16_t address, uint8_t value);
uint8_t mappedProgramByte(uint16_t address);
void pumpForUndefinedOpcode();

// --- Memory, fast where the page shortcuts allow --------------------------

// Opcode, operand, pointer and vector bytes ignore the traps. The program
// almost always runs from the cartridge window, now and then from RAM.
VARKEL_ALWAYS_INLINE uint8_t programByteAt(uint16_t address) {
    if (address >= 0x8000) [[likely]] return machine.bus.PrgView[std::size_t{address} - 0x8000];
    if (const uint8_t* page = machine.bus.ReadPages[address >> 8]) return page[address & 0xFF];
    return mappedProgramByte(address);
}

// Two program bytes, low first, from one stretch where both lie in the
// cartridge window or in one RAM page: one bounds test for the two, which
// the compiler reads as one 16-bit load.
VARKEL_ALWAYS_INLINE uint16_t programWordAt(uint16_t address) {
    const uint8_t* at = nullptr;
    if (static_cast<uint16_t>(address - 0x8000) < 0x7FFF) [[likely]] {
        at = machine.bus.PrgView + (std::size_t{address} - 0x8000);
    } else if (const uint8_t* page = machine.bus.ReadPages[address >> 8]; page && (address & 0xFF) != 0xFF) {
        at = page + (address & 0xFF);
    } else {
        return static_cast<uint16_t>(programByteAt(address) | programByteAt(static_cast<uint16_t>(address + 1)) << 8);
    }
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// --- The code windows --------------------------------------------------------

// Where the threaded road fetches opcode and operand bytes without a test per
// byte. Neither window moves: bank switches and the Game Genie change
// PrgView's bytes in place, and work RAM stays where it is. Each leaves out
// its last two bytes, so that an instruction starting in it lies whole in
// it. Elsewhere (pages 0 and 1, cartridge RAM, work RAM's mirrors, the odd
// program in trapped space, an instruction across $FFFF or past work RAM's
// end) every byte goes by the address map.
constexpr unsigned LongestInstruction = 3;

// The cartridge window, where nearly every program runs.
VARKEL_ALWAYS_INLINE bool inCodeWindow(unsigned pc) {
    return unsigned{static_cast<uint16_t>(pc)} - 0x8000 < 0x8000 - (LongestInstruction - 1);
}
VARKEL_ALWAYS_INLINE const uint8_t* codeAt(unsigned pc) {
    return machine.bus.PrgView + (std::size_t{static_cast<uint16_t>(pc)} - 0x8000);
}

// Work RAM above the stack page (which is stored apart), where some programs
// run their timed code. Code that changes its own bytes is read as each
// instruction runs.
constexpr unsigned RamCodeStart = 0x200;
VARKEL_ALWAYS_INLINE bool inRamCodeWindow(unsigned pc) {
    constexpr unsigned Span = sizeof machine.bus.WorkRam - RamCodeStart - (LongestInstruction - 1);
    return unsigned{static_cast<uint16_t>(pc)} - RamCodeStart < Span;
}
VARKEL_ALWAYS_INLINE const uint8_t* ramCodeAt(unsigned pc) {
    return machine.bus.WorkRam + static_cast<uint16_t>(pc);
}

// A trapped access sees the clock up to date, its own cycles included, and
// may shorten the line's budget (a sample fetch's stall). Some kinds look at
// neither, and skip the clock while no sample fetch is owed (when one is,
// the access charges its stall): the controller ports, which a game may
// poll hundreds of times a frame, and the picture processor's registers,
// which a raster effect writes many times a line. $4017 writes reach the
// sound unit, which reads the clock.
constexpr unsigned ClocklessReads = 1u << ReadJoypad1 | 1u << ReadJoypad2;
constexpr unsigned ClocklessWrites = 1u << WritePpuRegister | 1u << WriteJoypad1Strobe;

VARKEL_ALWAYS_INLINE bool clockUnneeded(unsigned kinds, uint8_t trap) {
    return (kinds >> trap & 1) && machine.sound.sample.stallOwed == 0;
}

VARKEL_ALWAYS_INLINE uint8_t readData(CpuCore& c, uint16_t address) {
    if (const uint8_t* page = machine.bus.ReadPages[address >> 8]) [[likely]] return page[address & 0xFF];
    if (const uint8_t trap = machine.bus.ReadTraps[address]; clockUnneeded(ClocklessReads, trap)) [[unlikely]] {
        return clocklessRead(trap, address);
    }
    storeClock(c);
    const uint8_t value = trappedRead(address);
    startClock(c);
    return value;
}

VARKEL_ALWAYS_INLINE void writeData(CpuCore& c, uint16_t address, uint8_t value) {
    if (uint8_t* page = machine.bus.WritePages[address >> 8]) [[likely]] {
        page[address & 0xFF] = value;
        return;
    }
    if (const uint8_t trap = machine.bus.WriteTraps[address]; clockUnneeded(ClocklessWrites, trap)) [[unlikely]] {
        clocklessWrite(trap, address, value);
        return;
    }
    storeClock(c);
    trappedWrite(address, value);
    startClock(c);
}

// Page zero is work RAM, untrapped, on every board.
VARKEL_ALWAYS_INLINE uint8_t& zeroPageByte(uint8_t address) { return machine.bus.WorkRam[address]; }

}  // namespace varkel
