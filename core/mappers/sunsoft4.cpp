// Sunsoft-4 (mapper 68): four 2 KB CHR selects, a 16 KB PRG select with the
// last 16 KB fixed at $C000, and name tables that may come from CHR ROM:
// $C000 and $D000 pick two 1 KB pages from the last 128 KB of CHR ROM, which
// stand in for the console's two name-table pages in the chosen mirroring.
// One register per 4 KB from $8000.
#include "core/mappers/sunsoft4.h"

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint8_t RomNameTablesBit = 0x10;  // $E000 bit 4
constexpr uint8_t RamEnableBit = 0x10;      // $F000 bit 4
constexpr uint8_t ForcedPageBit = 0x80;     // the board drives CHR A17 high for name tables

Sunsoft4State& sunsoft4() { return boardState<Sunsoft4State>(); }

// The page (0 or 1) each window shows in each arrangement of $E000 bits 0-1:
// vertical, horizontal, one page, the other page.
constexpr uint8_t WindowPages[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};

void applyNameTables() {
    const Sunsoft4State& s = sunsoft4();
    const uint8_t(&pages)[4] = WindowPages[s.control & 3];
    for (int window = 0; window < 4; ++window) {
        const uint8_t page = pages[window];
        if (s.control & RomNameTablesBit) {
            setNameTableWindow(window, {true, s.nameTablePages[page]});
        } else {
            setNameTableWindow(window, {false, page});
        }
    }
}

void writeChr(uint16_t address, uint8_t value) {  // $8000, $9000, $A000, $B000: 2 KB each
    const int slot = 2 * ((address >> 12) - 0x8);
    switchChrRun(slot, 2, maskedChrPage(2 * value));
}

void writeNameTablePage(uint16_t address, uint8_t value) {  // $C000, $D000
    sunsoft4().nameTablePages[(address >> 12) - 0xC] = static_cast<uint8_t>(value | ForcedPageBit);
    applyNameTables();
}

void writeControl(uint16_t, uint8_t value) {  // $E000: ...R ..MM
    sunsoft4().control = value & (RomNameTablesBit | 3);
    applyNameTables();
}

void writePrg(uint16_t, uint8_t value) {  // $F000: ...E PPPP
    sunsoft4().ramEnabled = (value & RamEnableBit) != 0;
    switchPrgRun(0, 2, maskedPrgBank(2 * (value & 0x0F)));
}

using RegisterWrite = void (*)(uint16_t address, uint8_t value);

constexpr RegisterWrite Writes[8] = {
    writeChr, writeChr, writeChr, writeChr,  // $8000-$B000
    writeNameTablePage,                      // $C000
    writeNameTablePage,                      // $D000
    writeControl,                            // $E000
    writePrg,                                // $F000
};

void sunsoft4Write(uint16_t address, uint8_t value) {
    if (address >= 0x8000) Writes[(address >> 12) - 0x8](address, value);
}

bool sunsoft4RamTakes(uint16_t) { return sunsoft4().ramEnabled; }

uint8_t sunsoft4Read(uint16_t address) { return switchableRamRead(address, sunsoft4().ramEnabled); }  // $6000-$7FFF

// A state holds the windows that show CHR ROM only as console pages.
void sunsoft4StateRestored() {
    if (sunsoft4().control & RomNameTablesBit) applyNameTables();
}

bool sunsoft4RecordHolds(const uint8_t* bytes) {
    const Sunsoft4State s = stagedRecord<Sunsoft4State>(bytes);
    return (s.control & ~(RomNameTablesBit | 3)) == 0 && allFlags(s.ramEnabled) &&
           (s.nameTablePages[0] & s.nameTablePages[1] & ForcedPageBit);
}

}  // namespace

extern constinit const BoardRow Sunsoft4Board{
    .name = "Sunsoft-4",
    .registers = {{0x8000, 0xFFFF}},
    .write = sunsoft4Write,
    .readRegisters = {{0x6000, 0x7FFF}},
    .read = sunsoft4Read,
    .record = recordOf<Sunsoft4State>(),
    .recordHolds = sunsoft4RecordHolds,
    .ramTakes = sunsoft4RamTakes,
    .stateRestored = sunsoft4StateRestored,
};

}  // namespace varkel::boards
