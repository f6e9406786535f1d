// MMC1 (mapper 1) and MMC1A (mapper 155): a 5-bit serial port whose fifth
// write commits to one of four registers, chosen by the address of that
// fifth write. The banks follow from the four registers as a whole, as on
// the console: a mode change brings the fixed bank of the new mode back at
// once.
#include "core/mappers/mmc1.h"

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

Mmc1State& mmc1() { return boardState<Mmc1State>(); }

uint8_t bit(uint8_t value, int n) { return (value >> n) & 1; }

// A 4 KB CHR bank number in 1 KB pages, masked to the cartridge.
int chr4kPages(uint8_t bank) { return (4 * (bank & 0x1F)) & machine.cartridge.chrBankMask; }

// A 16 KB PRG bank number in 8 KB banks, inside the 256 KB block that
// chrBank0 bit 4 picks on the largest boards.
uint8_t prg16kBanks(int bank) {
    return maskedPrgBank(2 * ((bank & 0x0F) | (mmc1().prgHighBlock ? 16 : 0)));
}

// Modes 0 and 1: 32 KB, the bank's low bit ignored. Mode 2: the first 16 KB
// fixed at $8000. Mode 3: the last 16 KB fixed at $C000.
void applyPrgBanks() {
    const Mmc1State& s = mmc1();
    if (!s.prgSplit) {
        selectPrgRun(0, 4, prg16kBanks(s.prgBank & 0x0E));
    } else if (s.prgSwitchLow) {
        selectPrgRun(0, 2, prg16kBanks(s.prgBank));
        selectPrgRun(2, 2, prg16kBanks(0x0F));
    } else {
        selectPrgRun(0, 2, prg16kBanks(0));
        selectPrgRun(2, 2, prg16kBanks(s.prgBank));
    }
    applyPrgSelects();
}

// 8 KB mode ignores chrBank0's low bit and chrBank1 altogether.
void applyChrBanks() {
    const Mmc1State& s = mmc1();
    if (s.chr4k) {
        selectWideChrRun(0, 4, chr4kPages(s.chrBank0));
        selectWideChrRun(4, 4, chr4kPages(s.chrBank1));
    } else {
        selectWideChrRun(0, 8, chr4kPages(s.chrBank0 & 0x1E));
    }
    applyChrSelects();
}

void takeControl() {
    Mmc1State& s = mmc1();
    s.prgSwitchLow = bit(s.control, 2);
    s.prgSplit = bit(s.control, 3);
    s.chr4k = bit(s.control, 4);
}

void commitControl() {
    static constexpr Mirroring Arrangements[4] = {Mirroring::SinglePage0, Mirroring::SinglePage1,
                                                  Mirroring::Vertical, Mirroring::Horizontal};
    mirrorByCode(Arrangements, mmc1().control & 3);
    takeControl();
    applyPrgBanks();
    applyChrBanks();
}

void commitChrBank0() {
    mmc1().prgHighBlock = bit(mmc1().chrBank0, 4);
    applyPrgBanks();
    applyChrBanks();
}

void commitChrBank1() { applyChrBanks(); }

void commitPrgBank() { applyPrgBanks(); }

// A write with bit 7 empties the port and puts PRG mode 3 back.
void resetPort() {
    Mmc1State& s = mmc1();
    s.shiftValue = 0;
    s.shiftCount = 0;
    s.control |= Mmc1PrgMode3;
    takeControl();
    applyPrgBanks();
}

struct Mmc1Register {
    uint8_t Mmc1State::*field;
    void (*commit)();
};

constexpr Mmc1Register Registers[4] = {
    {&Mmc1State::control, commitControl},    // $8000
    {&Mmc1State::chrBank0, commitChrBank0},  // $A000
    {&Mmc1State::chrBank1, commitChrBank1},  // $C000
    {&Mmc1State::prgBank, commitPrgBank},    // $E000
};

void mmc1Write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    Mmc1State& s = mmc1();
    if (value & 0x80) {
        resetPort();
        return;
    }
    s.shiftValue = static_cast<uint8_t>(s.shiftValue | (value & 1) << s.shiftCount);
    if (++s.shiftCount < 5) return;
    const Mmc1Register& target = Registers[(address & 0x7000) >> 13];
    s.*target.field = s.shiftValue;
    s.shiftValue = 0;
    s.shiftCount = 0;
    target.commit();
}

// MMC1A (mapper 155) has no RAM switch in PRG bit 4; instead, with that bit
// set, bit 3 drives PRG A17 past the fixed-bank logic, so the fixed 16 KB is
// the first or last of the 128 KB half that bit 3 picks.
void mmc1aWrite(uint16_t address, uint8_t value) {
    mmc1Write(address, value);
    const Mmc1State& s = mmc1();
    if (!s.prgSplit || !bit(s.prgBank, 4)) return;
    const int fixed = (s.prgSwitchLow ? 7 : 0) | (s.prgBank & 8);
    selectPrgRun(s.prgSwitchLow ? 2 : 0, 2, prg16kBanks(fixed));
    applyPrgSelects();
}

bool mmc1RecordHolds(const uint8_t* bytes) {
    const Mmc1State s = stagedRecord<Mmc1State>(bytes);
    return s.shiftCount <= 4 && allAtMost(31, s.shiftValue, s.control, s.chrBank0, s.chrBank1, s.prgBank) &&
           allFlags(s.prgSwitchLow, s.prgSplit, s.chr4k, s.prgHighBlock);
}

}  // namespace

extern constinit const BoardRow Mmc1Board{
    .name = "MMC1",
    .registers = {{0x8000, 0xFFFF}},
    .write = mmc1Write,
    .record = recordOf<Mmc1State>(),
    .recordHolds = mmc1RecordHolds,
};

extern constinit const BoardRow Mmc1aBoard{
    .name = "MMC1A",
    .registers = {{0x8000, 0xFFFF}},
    .write = mmc1aWrite,
    .record = recordOf<Mmc1State>(),
    .recordHolds = mmc1RecordHolds,
};

}  // namespace varkel::boards
