#pragma once
#include <array>
#include <cstdint>

#include "core/record/machine_state.h"

namespace varkel {

// What a non-zero ReadTraps / WriteTraps byte sends the access to. The
// handlers behind the kinds sit above the chips they reach (core/machine's
// bus handlers); the interpreter calls them through the tables declared here.
enum ReadTrap : uint8_t {
    ReadPlain = 0,
    ReadPpuRegister,  // $2002, $2004, $2007 and their mirrors to $3FFF
    ReadApuStatus,    // $4015
    ReadJoypad1,      // $4016 JOY1
    ReadJoypad2,      // $4017 JOY2
    ReadMapper,       // the board's readable registers and switchable cartridge RAM
    ReadTrapKinds
};

enum WriteTrap : uint8_t {
    WritePlain = 0,
    WritePpuRegister,    // $2000-$2001, $2003-$2007 and their mirrors to $3FFF
    WriteOamDma,         // $4014 SPRDMA
    WriteApuRegister,    // $4000-$4013, $4015
    WriteJoypad1Strobe,  // $4016 JOY1
    WriteJoypad2Strobe,  // $4017 JOY2, also the sound unit's frame counter
    WriteMapper,         // the board's registers and cartridge RAM
    WriteTrapKinds
};

using ReadHandler = uint8_t (*)(uint16_t address);
using WriteHandler = void (*)(uint16_t address, uint8_t value);
extern const std::array<ReadHandler, ReadTrapKinds> readHandlers;
extern const std::array<WriteHandler, WriteTrapKinds> writeHandlers;

// A data read of the running program: traps first, then the address map.
inline uint8_t cpuRead(uint16_t address) {
    uint8_t trap = machine.bus.ReadTraps[address];
    if (trap == ReadPlain) return *machine.bus.CpuAddressMap[address];
    return readHandlers[trap](address);
}

// A data write: trapped addresses go to their handler; untrapped ones store
// only below $2000, since the register bytes above must keep reading 0.
inline void cpuWrite(uint16_t address, uint8_t value) {
    uint8_t trap = machine.bus.WriteTraps[address];
    if (trap != WritePlain) {
        writeHandlers[trap](address, value);
    } else if (address < 0x2000) {
        *machine.bus.CpuAddressMap[address] = value;
    }
}

// The sample channel's byte fetches stall the CPU: their cycles count as run
// and come off the line's budget (an overshoot is owed by the next line).
void chargeSampleFetchStall();

// Opcode, operand, pointer and vector bytes: the map without the traps.
inline uint8_t programByte(uint16_t address) { return *machine.bus.CpuAddressMap[address]; }

}  // namespace varkel
