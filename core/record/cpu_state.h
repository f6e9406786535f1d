#pragma once
#include <cstdint>

namespace varkel {

// Flag bits of P.
enum : uint8_t {
    FlagCarry = 0x01,
    FlagZero = 0x02,
    FlagInterrupt = 0x04,
    FlagDecimal = 0x08,
    FlagBreak = 0x10,
    FlagBit5 = 0x20,
    FlagOverflow = 0x40,
    FlagNegative = 0x80,
};

struct CpuRegisters {
    uint8_t A = 0;
    uint8_t X = 0;
    uint8_t Y = 0;
    uint8_t S = 0;
    uint8_t P = FlagBit5;
    uint16_t PC = 0;
};

// Operand of the instruction being executed; each field keeps its value until
// the next instruction whose addressing mode sets it.
struct InstructionState {
    uint16_t effectiveAddress = 0;
    uint8_t operandIsAddress = 0;
    int8_t branchOffset = 0;
};

struct RunControl {
    int8_t cyclesLeft = 0;  // signed budget of the current scanline
    uint8_t running = 0;
    uint8_t hiddenFrame = 0;  // a run-ahead frame: it reaches nothing outside the record
    uint64_t instructionsExecuted = 0;  // for the runner's benchmark figures
    // CPU cycles of every instruction begun, the running one included: the
    // clock the sound unit stamps register writes with.
    uint64_t cyclesExecuted = 0;
};

// Storage blocks the CPU reaches through CpuAddressMap, plus the trap flags.
// A non-zero trap byte names the handler (see cpu_bus.cpp) that serves the access.
struct CpuBus {
    uint8_t* CpuAddressMap[0x10000] = {};
    uint8_t ReadTraps[0x10000] = {};
    uint8_t WriteTraps[0x10000] = {};
    uint8_t WorkRam[2048] = {};
    uint8_t StackPage[256] = {};
    uint8_t PpuRegisterBytes[8] = {};
    uint8_t IoRegisterBytes[24] = {};
    uint8_t BatteryRam[8192] = {};
    uint8_t PrgView[32768] = {};
    // Shortcuts derived from the map and the traps (derivePageShortcuts): for
    // each 256-byte page that is plain storage in one run, where its first
    // byte lies; null where an access must take the map and the traps.
    uint8_t* ReadPages[256] = {};
    uint8_t* WritePages[256] = {};
};

}  // namespace varkel
