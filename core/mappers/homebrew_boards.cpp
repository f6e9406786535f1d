// Boards made for new games on the console: the Action 53 multicart (28),
// UNROM 512 with its self-flashable variant (30) and GTROM (111). None has
// bus conflicts modelled, as on the other discrete boards.
#include "core/mappers/homebrew_boards.h"

#include <algorithm>
#include <cstring>

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint16_t RomStart = 0x8000;
constexpr ResetRow RegisterBanksReset{{KeepBank, KeepBank, KeepBank, KeepBank}, ChrReset::Keep, true, true};

int bitOf(uint8_t value, int bit) { return (value >> bit) & 1; }

// 16 KB bank numbers, as the boards count, into 8 KB selects.
void select16k(int window, int bank) { selectPrgRun(window, 2, (2 * bank) & prgMask()); }
void select8kChr(int bank) { selectChrRun(0, 8, 8 * bank); }

// ---- Action 53 (28) ----------------------------------------------------

Action53State& action53() { return boardState<Action53State>(); }

// The 16 KB bank at $8000 (a14 0) or $C000 (a14 1). In the 32 KB modes the
// inner bank counts 32 KB; in the UNROM modes one half is the outer bank's
// own (its bottom half at $8000 in mode 2, its top half at $C000 in mode 3)
// and the other the inner bank. The outer bank size decides how many low
// bits come from the inner bank; the rest are the outer bank's.
int action53Bank(const Action53State& s, int a14) {
    const int prgMode = (s.mode >> 2) & 3;
    const int mask = (2 << ((s.mode >> 4) & 3)) - 1;
    int bank = s.innerBank;
    if (prgMode < 2) {
        bank = s.innerBank << 1 | a14;
    } else if ((prgMode & 1) == a14) {
        bank = s.outerBank << 1 | a14;
    }
    return (bank & mask) | ((s.outerBank << 1) & ~mask);
}

void selectAction53Banks() {
    const Action53State& s = action53();
    select16k(0, action53Bank(s, 0));
    select16k(2, action53Bank(s, 1));
    select8kChr(s.chrBank & 3);
    static constexpr Mirroring ByMode[4] = {Mirroring::SinglePage0, Mirroring::SinglePage1, Mirroring::Vertical,
                                           Mirroring::Horizontal};
    mirror(ByMode[s.mode & 3]);
}

void switchAction53Banks() {
    selectAction53Banks();
    applyPrgSelects();
    applyChrSelects();
}

// In the one-screen modes bit 4 of a CHR or inner bank write is the page,
// as AxROM games write it.
void keepOneScreenPage(uint8_t value) {
    uint8_t& mode = action53().mode;
    if ((mode & 2) == 0) mode = static_cast<uint8_t>((mode & ~1) | bitOf(value, 4));
}

void action53Write(uint16_t address, uint8_t value) {
    Action53State& s = action53();
    if (address >= 0x5000 && address <= 0x5FFF) {  // $5000: S... ...R
        s.select = value & 0x81;
        return;
    }
    if (address < RomStart) return;
    switch (s.select) {
        case 0x00: s.chrBank = value & 3; keepOneScreenPage(value); break;      // $00: ...M ..CC
        case 0x01: s.innerBank = value & 0x0F; keepOneScreenPage(value); break;  // $01: ...M PPPP
        case 0x80: s.mode = value & 0x3F; break;                                // $80: ..SS PPMM
        case 0x81: s.outerBank = value; break;                                   // $81: outer 32 KB bank
    }
    switchAction53Banks();
}

bool action53RecordHolds(const uint8_t* bytes) {
    const Action53State s = stagedRecord<Action53State>(bytes);
    return (s.select & 0x7E) == 0 && s.chrBank <= 3 && s.innerBank <= 0x0F && s.mode <= 0x3F;
}

// ---- UNROM 512 (30) ----------------------------------------------------

Unrom512State& unrom512() { return boardState<Unrom512State>(); }

// The header's mirroring bits name the board's wiring: horizontal or
// vertical, the latch's bit 7 picking one page (four-screen bit alone), or
// four pages of name-table RAM (both).
void mirrorUnrom512(uint8_t latch) {
    const CartridgeInfo& cart = machine.cartridge;
    if (!cart.fourScreenFlag) return mirror(cart.verticalFlag ? Mirroring::Vertical : Mirroring::Horizontal);
    if (cart.verticalFlag) return setMirroring(0, 1, 2, 3);
    mirror(bitOf(latch, 7) ? Mirroring::SinglePage1 : Mirroring::SinglePage0);
}

void selectUnrom512Banks(uint8_t latch) {  // MCCP PPPP
    select16k(0, latch & 0x1F);
    select16k(2, machine.cartridge.prgBankCount / 2 - 1);
    select8kChr((latch >> 5) & 3);
    mirrorUnrom512(latch);
}

// The battery bit marks the self-flashable board: its latch answers only at
// $C000-$FFFF, and $8000-$BFFF writes go to the flash chip.
bool isSelfFlashable() { return machine.cartridge.sramEnabled != 0; }

// The flash address of a write to $8000-$BFFF: the latch's PRG bits above
// the window's 14.
uint32_t flashAddress(uint16_t address) {
    return static_cast<uint32_t>(unrom512().latch & 0x1F) << 14 | (address & 0x3FFF);
}

constexpr uint32_t FlashSectorSize = 4096;

// A run-ahead frame leaves the chip as the real frame will find it: the
// program memory and the save file are not in the state that is put back,
// so only the real frame's writes reach them.
bool flashWritesHeld() { return machine.run.hiddenFrame != 0; }

void eraseFlashSector(uint32_t address) {
    if (flashWritesHeld()) return;
    const uint32_t first = address & ~(FlashSectorSize - 1);
    for (uint32_t a = first; a < first + FlashSectorSize; ++a) writePrgImageByte(a, 0xFF);
    machine.cartridge.prgFlashed = 1;
}

// Programming can only clear bits; erasing sets them again.
void programFlashByte(uint32_t address, uint8_t value) {
    const uint32_t size = uint32_t{PrgBankSize} * machine.cartridge.prgBankCount;
    if (size == 0 || flashWritesHeld()) return;
    writePrgImageByte(address, machine.PrgImage[address % size] & value);
    machine.cartridge.prgFlashed = 1;
}

// The chip decodes its command addresses from A0-A14 only.
FlashStep nextFlashStep(FlashStep step, uint32_t address, uint8_t value) {
    const uint32_t command = address & 0x7FFF;
    const bool at5555 = command == 0x5555;
    const bool at2aaa = command == 0x2AAA;
    switch (step) {
        case FlashStep::Idle: return at5555 && value == 0xAA ? FlashStep::Unlocked1 : FlashStep::Idle;
        case FlashStep::Unlocked1: return at2aaa && value == 0x55 ? FlashStep::Unlocked2 : FlashStep::Idle;
        case FlashStep::Unlocked2:
            if (!at5555) return FlashStep::Idle;
            if (value == 0xA0) return FlashStep::Program;
            if (value == 0x80) return FlashStep::EraseSetup;
            return value == 0x90 ? FlashStep::Identify : FlashStep::Idle;
        case FlashStep::EraseSetup: return at5555 && value == 0xAA ? FlashStep::EraseUnlocked1 : FlashStep::Idle;
        case FlashStep::EraseUnlocked1: return at2aaa && value == 0x55 ? FlashStep::EraseUnlocked2 : FlashStep::Idle;
        case FlashStep::EraseUnlocked2:
            if (value == 0x30) eraseFlashSector(address);
            return FlashStep::Idle;
        case FlashStep::Program: programFlashByte(address, value); return FlashStep::Idle;
        case FlashStep::Identify: return value == 0xF0 ? FlashStep::Idle : FlashStep::Identify;
    }
    return FlashStep::Idle;
}

void unrom512Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    Unrom512State& s = unrom512();
    if (isSelfFlashable() && address < 0xC000) {
        s.flash = nextFlashStep(s.flash, flashAddress(address), value);
        return;
    }
    s.latch = value;
    selectUnrom512Banks(value);
    applyPrgSelects();
    applyChrSelects();
}

// The latch keeps its value over a reset; the last bank holds the vector.
void unrom512Reset() { selectUnrom512Banks(unrom512().latch); }

bool unrom512RecordHolds(const uint8_t* bytes) {
    return stagedRecord<Unrom512State>(bytes).flash <= FlashStep::Identify;
}

// ---- GTROM (111) -------------------------------------------------------

GtromState& gtrom() { return boardState<GtromState>(); }

// The board's 32 KB RAM holds the two 8 KB CHR banks and, above them, two
// sets of four name tables. The PPU's four name-table pages hold the set in
// view; the other waits in the RAM above the CHR banks, and the two trade
// places when bit 5 changes.
constexpr int ParkedNameTables = 0x4000;

void showNameTableSet(int set) {
    GtromState& s = gtrom();
    if (s.shownNameTableSet == set) return;
    auto* shown = reinterpret_cast<uint8_t*>(&machine.ppuMemory.nameTables);
    std::swap_ranges(shown, shown + sizeof(NameTablePages), machine.ppuMemory.ChrRam + ParkedNameTables);
    s.shownNameTableSet = static_cast<uint8_t>(set);
}

void selectGtromBanks(uint8_t reg) {  // GGNC PPPP
    selectPrgRun(0, 4, maskedPrgBank(4 * (reg & 0x0F)));
    select8kChr(bitOf(reg, 4));
    showNameTableSet(bitOf(reg, 5));
}

// The register answers at $5000-$5FFF and $7000-$7FFF; the LEDs (bits 6
// and 7) show nothing here.
void gtromWrite(uint16_t address, uint8_t value) {
    const uint16_t page = address & 0xF000;
    if (page != 0x5000 && page != 0x7000) return;
    gtrom().reg = value;
    selectGtromBanks(value);
    applyPrgSelects();
    applyChrSelects();
}

void gtromReset() {
    selectGtromBanks(gtrom().reg);
    setMirroring(0, 1, 2, 3);
}

bool gtromRecordHolds(const uint8_t* bytes) { return stagedRecord<GtromState>(bytes).shownNameTableSet <= 1; }

}  // namespace

extern constinit const BoardRow Action53Board{
    .name = "Action 53 (28)",
    .registers = {{0x5000, 0x5FFF}, {0x8000, 0xFFFF}},
    .resetBanks = RegisterBanksReset,
    .write = action53Write,
    .record = recordOf<Action53State>(),
    .recordHolds = action53RecordHolds,
    .reset = selectAction53Banks,
    .chrRamPages = 32,
};

extern constinit const BoardRow Unrom512Board{
    .name = "UNROM 512 (30)",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = RegisterBanksReset,
    .write = unrom512Write,
    .record = recordOf<Unrom512State>(),
    .recordHolds = unrom512RecordHolds,
    .reset = unrom512Reset,
    .chrRamPages = 32,
    .savesFlashedPrg = true,
};

extern constinit const BoardRow GtromBoard{
    .name = "GTROM (111)",
    .registers = {{0x5000, 0x5FFF}},
    .resetBanks = RegisterBanksReset,
    .write = gtromWrite,
    .record = recordOf<GtromState>(),
    .recordHolds = gtromRecordHolds,
    .reset = gtromReset,
    .chrRamPages = 32,
};

}  // namespace varkel::boards
