#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/record/machine_state.h"

namespace varkel {

// What a state holds that the record keeps only as pointers: the page behind
// each name-table window, read out of PpuAddressMap before a save and turned
// back into the map after a load.
struct NameTableLayout {
    uint8_t pages[4] = {};
};
extern NameTableLayout nameTableLayout;

// One plain-data part of the console that a state holds, copied byte for
// byte. A record that gains fields is picked up by its row; a new record is a
// new row. Records that hold pointers, host objects or settings are not rows
// as a whole: only their console fields are.
struct MachineSection {
    char name[9];  // at most eight characters: the name field of the state file
    void* address;
    uint32_t size;
};

#define VARKEL_SECTION(name, member) MachineSection{name, &(member), sizeof(member)}

inline constexpr MachineSection MachineSections[] = {
    VARKEL_SECTION("CPU", machine.cpu),
    VARKEL_SECTION("OPERAND", machine.instruction),
    VARKEL_SECTION("CYCLES", machine.run.cyclesLeft),
    VARKEL_SECTION("CPUCLOCK", machine.run.cyclesExecuted),  // the sound unit's times count these
    VARKEL_SECTION("WORKRAM", machine.bus.WorkRam),
    VARKEL_SECTION("STACK", machine.bus.StackPage),
    VARKEL_SECTION("BATTERY", machine.bus.BatteryRam),
    VARKEL_SECTION("PRGVIEW", machine.bus.PrgView),
    VARKEL_SECTION("SRAMON", machine.cartridge.sramEnabled),
    VARKEL_SECTION("BANKS", machine.banks),
    VARKEL_SECTION("PPU", machine.ppu),
    VARKEL_SECTION("PATTERNS", machine.ppuMemory.PatternMemory),
    VARKEL_SECTION("CHRRAM", machine.ppuMemory.ChrRam),
    VARKEL_SECTION("NAMETBLS", machine.ppuMemory.nameTables),
    VARKEL_SECTION("PALETTE", machine.ppuMemory.PaletteMemory),
    VARKEL_SECTION("NTLAYOUT", nameTableLayout),
    VARKEL_SECTION("APU", machine.apu),
    VARKEL_SECTION("SOUND", machine.sound),
    VARKEL_SECTION("JOY1LAT", machine.input.ports[0].latches),
    VARKEL_SECTION("JOY1POS", machine.input.ports[0].position),
    VARKEL_SECTION("JOY1STRB", machine.input.ports[0].strobe),
    VARKEL_SECTION("JOY2LAT", machine.input.ports[1].latches),
    VARKEL_SECTION("JOY2POS", machine.input.ports[1].position),
    VARKEL_SECTION("JOY2STRB", machine.input.ports[1].strobe),
    VARKEL_SECTION("BOARDS", machine.boards),
    VARKEL_SECTION("TIMING", machine.timing),
    VARKEL_SECTION("SCANLINE", machine.frame.scanline),
    VARKEL_SECTION("SKIPCNT", machine.frame.skipCounter),
    VARKEL_SECTION("GENIE", machine.genie),  // the codes in force, as the patches in PRGVIEW
};

#undef VARKEL_SECTION

// The file finds sections by name.
static_assert([] {
    for (const MachineSection& a : MachineSections) {
        for (const MachineSection& b : MachineSections) {
            if (&a != &b && std::string_view(a.name) == std::string_view(b.name)) return false;
        }
    }
    return true;
}(), "two state sections share a name");

// Bytes of all sections laid end to end: the size of a snapshot.
inline constexpr size_t SnapshotSize = [] {
    size_t total = 0;
    for (const MachineSection& section : MachineSections) total += section.size;
    return total;
}();

// Reads the name-table layout section out of PpuAddressMap.
void refreshNameTableLayout();
// Copies every section, in table order, into `snapshot` (SnapshotSize bytes).
void takeSnapshot(uint8_t* snapshot);
// Puts a snapshot back into the machine and rebuilds what the record holds
// as pointers (the name-table windows, and what the board keeps so).
void restoreSnapshot(const uint8_t* snapshot);
// The same, but the sound unit goes on making samples where the snapshot left
// it: for a snapshot this run took moments ago, whose sound already went out.
void returnToSnapshot(const uint8_t* snapshot);

}  // namespace varkel
