#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace varkel {

// BankTable: bank numbers in 8 KB PRG and 1 KB CHR units; 99 marks "nothing loaded".
constexpr int16_t NoBank = 99;
// CHR selects ConsoleNameTablePage and the one after name the console's two
// name-table pages rather than CHR pages (the Namco 163 shows them as pattern
// tables); far past any CHR page, which a select past the image wraps to.
constexpr int16_t ConsoleNameTablePage = 0x4000;

struct BankTable {
    int16_t prgWindows[4] = {};
    int16_t chrWindows[8] = {};
    int16_t prgSelects[4] = {};
    int16_t chrSelects[8] = {};
};

// Room for the largest board's registers and counters; boards with a
// kilobyte of their own RAM (MMC5's ExRAM) must fit too.
constexpr size_t BoardStateBytes = 2048;

// The registers and counters of the board in the slot: each board's file
// declares its own record, and only the active board's lives here. A power-on
// starts it fresh (see the board's row for what it keeps), so no board ever
// sees another one's bytes.
struct BoardState {
    alignas(8) uint8_t bytes[BoardStateBytes] = {};
    uint8_t mapper = 0;  // the board whose record the bytes hold

    template <class Record>
    static constexpr bool Fits = sizeof(Record) <= BoardStateBytes && alignof(Record) <= 8 &&
                                 std::is_trivially_copyable_v<Record>;

    // Puts a fresh record, its default member values applied, in place of
    // whatever the bytes held.
    template <class Record>
    void start() {
        static_assert(Fits<Record>, "a board's record must fit the slot and copy as plain bytes");
        for (uint8_t& b : bytes) b = 0;
        ::new (static_cast<void*>(bytes)) Record{};
    }

    template <class Record>
    Record& as() {
        static_assert(Fits<Record>, "a board's record must fit the slot and copy as plain bytes");
        return *std::launder(reinterpret_cast<Record*>(bytes));
    }
};

// Which patterns the renderer is about to read for a line: a board with
// separate sprite and background banks (MMC5) shows the layer's banks.
enum class PatternLayer : uint8_t { Sprites, Background };

// A background tile whose pattern and palette the board gives itself (MMC5's
// extended attributes): the tile's 16 pattern bytes and its palette (0-3).
struct BoardTile {
    const uint8_t* pattern;
    uint8_t palette;
};

// What the chips outside the boards call on the active board, set from its
// row at power-on, so that they need not know which board it is. Pointers,
// never saved: a state loads only onto the cartridge it was saved from.
struct BoardHooks {
    void (*tileFetched)(uint8_t tile) = nullptr;     // every pattern tile the renderer fetches
    // Before each layer of a drawn line; for the background, whether each
    // tile of the line asks backgroundTile for its pattern and palette.
    bool (*layerFetched)(PatternLayer layer) = nullptr;
    // `cell`: the tile's place in its name-table page (row * 32 + column).
    BoardTile (*backgroundTile)(uint16_t cell, uint8_t tile) = nullptr;
    void (*portWritten)(uint8_t value) = nullptr;    // every write of the controller strobe, $4016
    void (*cpuCycles)(int cycles) = nullptr;         // the CPU cycles of each line, once a line
    void (*soundCatchUp)(uint64_t cycle) = nullptr;  // the board's sound chip up to a CPU cycle
};

}  // namespace varkel
