#include "core/machine/memory_maps.h"

#include <cstring>

#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_registry.h"

namespace varkel {

namespace {

struct TrapRange {
    uint16_t first;
    uint16_t last;
    ReadTrap read;
    WriteTrap write;
};

// The PPU decodes only the low three address bits: its eight registers
// repeat every 8 bytes from $2000 to $3FFF (ppu_registers.cpp handles them).
constexpr uint16_t PpuRegistersEnd = 0x4000;
constexpr TrapRange PpuRegisterTraps[] = {
    {0x2000, 0x2000, ReadPlain, WritePpuRegister},        // PPUCtrl1
    {0x2001, 0x2001, ReadPlain, WritePpuRegister},        // PPUCtrl2
    {0x2002, 0x2002, ReadPpuRegister, WritePlain},        // PPUStat
    {0x2003, 0x2003, ReadPlain, WritePpuRegister},        // SPRAddr
    {0x2004, 0x2004, ReadPpuRegister, WritePpuRegister},  // SPRData
    {0x2005, 0x2005, ReadPlain, WritePpuRegister},        // BgScroll
    {0x2006, 0x2006, ReadPlain, WritePpuRegister},        // VRAMAddr
    {0x2007, 0x2007, ReadPpuRegister, WritePpuRegister},  // VRAMData
};

// Addresses not listed here or above are untrapped both ways. The handler
// behind each kind is in bus_handlers.cpp.
constexpr TrapRange TrapTable[] = {
    {0x4000, 0x4013, ReadPlain, WriteApuRegister},        // sound channels
    {0x4014, 0x4014, ReadPlain, WriteOamDma},             // SPRDMA
    {0x4015, 0x4015, ReadApuStatus, WriteApuRegister},    // sound status and channel enables
    {0x4016, 0x4016, ReadJoypad1, WriteJoypad1Strobe},    // JOY1
    {0x4017, 0x4017, ReadJoypad2, WriteJoypad2Strobe},    // JOY2, the sound unit's frame counter
    {0x6000, 0x7FFF, ReadPlain, WriteMapper},  // cartridge RAM, always there
};  // and the board's own register ranges (trapBoardRegisters)

void mapCpuAddresses() {
    CpuBus& bus = machine.bus;
    for (int a = 0; a < 0x800; ++a) {
        for (int mirror = 0; mirror < 0x2000; mirror += 0x800) bus.CpuAddressMap[a + mirror] = &bus.WorkRam[a];
    }
    for (int a = 0x100; a < 0x200; ++a) {
        for (int mirror = 0; mirror < 0x2000; mirror += 0x800) bus.CpuAddressMap[a + mirror] = &bus.StackPage[a & 0xFF];
    }
    for (int a = 0x2000; a < 0x4000; ++a) bus.CpuAddressMap[a] = &bus.PpuRegisterBytes[a & 7];
    for (int a = 0x4000; a < 0x6000; ++a) bus.CpuAddressMap[a] = &bus.IoRegisterBytes[(a - 0x4000) % 24];
    for (int a = 0x6000; a < 0x8000; ++a) bus.CpuAddressMap[a] = &bus.BatteryRam[a - 0x6000];
    for (int a = 0x8000; a < 0x10000; ++a) bus.CpuAddressMap[a] = &bus.PrgView[a - 0x8000];
}

uint8_t& paletteByteFor(int address) {
    uint8_t* palette = machine.ppuMemory.PaletteMemory;
    if ((address & 0x0F) == 0) return palette[0];
    return (address & 0x10) ? palette[16 + (address & 15)] : palette[address & 15];
}

void mapPpuAddresses() {
    PpuMemory& ppu = machine.ppuMemory;
    for (int a = 0; a < 0x2000; ++a) ppu.PpuAddressMap[a] = &ppu.PatternMemory[a];
    for (int slot = 0; slot < 4; ++slot) {
        for (int o = 0; o < 1024; ++o) {
            ppu.PpuAddressMap[0x2000 + slot * 0x400 + o] =
                o < TilesPerPage ? &ppu.nameTables.TileBytes[o] : &ppu.nameTables.AttributeBytes[o - TilesPerPage];
        }
    }
    for (int a = 0x3000; a < 0x3F00; ++a) ppu.PpuAddressMap[a] = ppu.PpuAddressMap[a - 0x1000];
    for (int a = 0x3F00; a < 0x4000; ++a) ppu.PpuAddressMap[a] = &paletteByteFor(a);
}

// A page qualifies when its 256 map entries are one run of storage and
// no access to it is trapped.
uint8_t* plainPage(int page, const uint8_t* traps) {
    uint8_t* const* entries = machine.bus.CpuAddressMap + page * 256;
    for (int i = 0; i < 256; ++i) {
        if (traps[page * 256 + i] != 0 || entries[i] != entries[0] + i) return nullptr;
    }
    return entries[0];
}

void setTraps(const TrapRange& range, int offset) {
    for (int a = range.first + offset; a <= range.last + offset; ++a) {
        machine.bus.ReadTraps[a] = range.read;
        machine.bus.WriteTraps[a] = range.write;
    }
}

}  // namespace

void buildMemoryMaps() {
    mapCpuAddresses();
    mapPpuAddresses();
    derivePageShortcuts();
}

// Untrapped writes store only below $2000, so only those pages get a write shortcut.
void derivePageShortcuts() {
    CpuBus& bus = machine.bus;
    for (int page = 0; page < 256; ++page) {
        bus.ReadPages[page] = plainPage(page, bus.ReadTraps);
        bus.WritePages[page] = page < 0x20 ? plainPage(page, bus.WriteTraps) : nullptr;
    }
}

void setTrapFlags() {
    std::memset(machine.bus.ReadTraps, 0, sizeof machine.bus.ReadTraps);
    std::memset(machine.bus.WriteTraps, 0, sizeof machine.bus.WriteTraps);
    for (const TrapRange& range : PpuRegisterTraps) {
        for (int mirror = 0; range.first + mirror < PpuRegistersEnd; mirror += 8) setTraps(range, mirror);
    }
    for (const TrapRange& range : TrapTable) setTraps(range, 0);
    trapBoardRegisters();
}

// The last board's ranges go first; $6000-$7FFF stays, as on every board.
void trapBoardRegisters() {
    uint8_t* traps = machine.bus.WriteTraps;
    for (int a = 0x4018; a < 0x10000; ++a) {
        if (traps[a] == WriteMapper && (a < 0x6000 || a > 0x7FFF)) traps[a] = WritePlain;
        if (machine.bus.ReadTraps[a] == ReadMapper) machine.bus.ReadTraps[a] = ReadPlain;
    }
    for (const RegisterRange& range : activeBoard().registers) {
        if (range.last != 0) setTraps({range.first, range.last, ReadPlain, WriteMapper}, 0);
    }
    for (const RegisterRange& range : activeBoard().readRegisters) {
        for (int a = range.first; range.last != 0 && a <= range.last; ++a) machine.bus.ReadTraps[a] = ReadMapper;
    }
    derivePageShortcuts();
}

}  // namespace varkel
