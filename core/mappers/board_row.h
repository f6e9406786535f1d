#pragma once
#include <cstdint>
#include <cstring>

#include "core/record/machine_state.h"

// What a board is to the rest of the core: one BoardRow, defined in the
// board's own file next to its handlers and listed once in board_registry.cpp.
namespace varkel {

// A CPU address range whose writes reach the board's write handler.
struct RegisterRange {
    uint16_t first = 0;
    uint16_t last = 0;  // 0: the entry is unused (no register range ends at $0000)
};

// The banks a reset selects. PRG entries are 8 KB bank numbers; negative ones
// count back from N, the cartridge's 8 KB bank count (-1 is N-1).
constexpr int8_t KeepBank = -128;  // the entry keeps its select
enum class ChrReset : uint8_t { Linear, Keep };

struct ResetRow {
    int8_t prg[4];
    ChrReset chr;
    bool applyPrg;
    bool applyChr;
};

constexpr ResetRow StandardReset{{0, 1, -2, -1}, ChrReset::Linear, true, true};
constexpr ResetRow First32kReset{{0, 1, 2, 3}, ChrReset::Linear, true, true};

// How to start the board's record in the state slot: its size, and a fresh
// one with its default member values.
struct BoardRecord {
    uint16_t size = 0;
    void (*start)(BoardState& slot) = nullptr;  // null: the board keeps no state
};

template <class Record>
constexpr BoardRecord recordOf() {
    static_assert(BoardState::Fits<Record>, "a board's record must fit the slot and copy as plain bytes");
    return {sizeof(Record), [](BoardState& slot) { slot.start<Record>(); }};
}

// The active board's record, for its own handlers.
template <class Record>
Record& boardState() {
    return machine.boards.as<Record>();
}

// A board's record as a state file holds it, for the board's state check.
template <class Record>
Record stagedRecord(const uint8_t* bytes) {
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

// For the boards' state checks: every value 0 or 1, every value at most `high`.
template <class... Bytes>
constexpr bool allFlags(Bytes... values) {
    return ((values <= 1) && ...);
}
template <class... Bytes>
constexpr bool allAtMost(int high, Bytes... values) {
    return ((values <= high) && ...);
}

struct BoardRow {
    const char* name;
    // Write ranges beyond $6000-$7FFF, which every board traps (the
    // cartridge RAM there takes every write before the board sees it).
    RegisterRange registers[4] = {};
    ResetRow resetBanks = StandardReset;
    void (*write)(uint16_t address, uint8_t value) = nullptr;
    // CPU address ranges whose reads reach the board's read handler (its
    // readable registers, or cartridge RAM it can switch off).
    RegisterRange readRegisters[2] = {};
    uint8_t (*read)(uint16_t address) = nullptr;
    BoardRecord record = {};
    // Whether a state's record holds values this board can have.
    bool (*recordHolds)(const uint8_t* bytes) = nullptr;

    // Optional hooks; null where the board has nothing to do.
    void (*reset)() = nullptr;                 // after the reset banks are selected, before they are copied
    void (*scanline)() = nullptr;              // once a line, from the frame loop
    void (*tileFetched)(uint8_t tile) = nullptr;   // every tile the renderer fetches
    bool (*layerFetched)(PatternLayer layer) = nullptr;  // see BoardHooks
    BoardTile (*backgroundTile)(uint16_t cell, uint8_t tile) = nullptr;
    void (*portWritten)(uint8_t value) = nullptr;  // every $4016 write
    void (*powerCycle)() = nullptr;            // at every power-on, before the reset
    void (*cpuCycles)(int cycles) = nullptr;   // the CPU cycles of each line, once a line
    // Whether the cartridge RAM stores a write to this $6000-$7FFF address:
    // boards whose RAM has enable registers, or covers part of the range; a
    // board that banks its RAM (MMC5) answers no and stores the write itself.
    // Null: every write is stored.
    bool (*ramTakes)(uint16_t address) = nullptr;
    // The board's sound chip up to a CPU cycle (see core/apu/expansion_sound.h):
    // the sound unit calls it at each frame's end, the board before its own
    // sound register writes.
    void (*soundCatchUp)(uint64_t cycle) = nullptr;
    // After a state load: what the board keeps outside its record, as
    // pointers, follows the loaded record (FME-7's choice of $6000 window,
    // MMC5's work-RAM bank there, name-table windows that show CHR ROM).
    void (*stateRestored)() = nullptr;

    // A board whose power-cycle hook counts power-ons keeps its record over
    // them (not over a change of board).
    bool keepsRecordOverPowerOn = false;
    // Keeps a save file even without the battery bit: MMC3 programs turn the
    // RAM's saving on through $A001 whatever the header says.
    bool savesWithoutBattery = false;
    // CHR RAM the board carries whatever the header says, in 1 KB pages:
    // beside a CHR ROM, or more than the usual 8 KB. 0: the header decides.
    uint8_t chrRamPages = 0;
    // With the battery bit, the save file holds the PRG image as the program
    // flashed it instead of the cartridge RAM.
    bool savesFlashedPrg = false;
};

}  // namespace varkel
