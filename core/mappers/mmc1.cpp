// MMC1: a 5-bit serial port whose fifth write commits to one of four
// registers, chosen by the address of that fifth write.
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_switching.h"
#include "core/mappers/boards.h"

namespace varkel::boards {

namespace {

Mmc1State& mmc1() { return machine.boards.mmc1; }

uint8_t bit(uint8_t value, int n) { return (value >> n) & 1; }

// A 4 KB CHR bank number in 1 KB pages, masked to the cartridge.
int chr4kPages(uint8_t bank) { return (4 * (bank & 0x0F)) & machine.cartridge.chrBankMask; }

void commitControl() {
    Mmc1State& s = mmc1();
    static constexpr Mirroring Arrangements[4] = {Mirroring::SinglePage0, Mirroring::SinglePage1,
                                                  Mirroring::Vertical, Mirroring::Horizontal};
    mirrorByCode(Arrangements, s.control & 3);
    s.prgSwitchLow = bit(s.control, 2);
    s.prgSplit = bit(s.control, 3);
    s.chr4k = bit(s.control, 4);
}

void commitChrBank0() {
    Mmc1State& s = mmc1();
    switchWideChrRun(0, s.chr4k ? 4 : 8, chr4kPages(s.chrBank0));
    s.prgHighBlock = bit(s.chrBank0, 4);  // takes effect at the next prgBank commit
}

void commitChrBank1() {
    Mmc1State& s = mmc1();
    if (s.chr4k) switchWideChrRun(4, 4, chr4kPages(s.chrBank1));
}

// The bank number is in 16 KB units in every mode; in 16 KB mode the other
// half keeps whatever it held.
void commitPrgBank() {
    Mmc1State& s = mmc1();
    const uint8_t first = maskedPrgBank(2 * ((s.prgBank & 0x0F) | (s.prgHighBlock ? 16 : 0)));
    if (!s.prgSplit) {
        switchPrgRun(0, 4, first);
    } else {
        switchPrgRun(s.prgSwitchLow ? 0 : 2, 2, first);
    }
}

struct Mmc1Register {
    uint8_t Mmc1State::*field;
    void (*commit)();
};

constexpr Mmc1Register Registers[4] = {
    {&Mmc1State::control, commitControl},
    {&Mmc1State::chrBank0, commitChrBank0},
    {&Mmc1State::chrBank1, commitChrBank1},
    {&Mmc1State::prgBank, commitPrgBank},
};

}  // namespace

void mmc1Write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    Mmc1State& s = mmc1();
    if (value & 0x80) {
        s.shiftValue = 0;
        s.shiftCount = 0;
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

}  // namespace varkel::boards
