#include "core/mappers/bank_arithmetic.h"

#include "core/mappers/bank_windows.h"

namespace varkel::boards {

namespace {

void fillRun(int16_t* entries, int count, int first, int wrapMask) {
    for (int i = 0; i < count; ++i) entries[i] = static_cast<int16_t>((first + i) & wrapMask);
}

}  // namespace

void selectPrgRun(int window, int count, int firstBank) {
    fillRun(machine.banks.prgSelects + window, count, firstBank, 0xFF);
}

void selectChrRun(int slot, int count, int firstPage) {
    fillRun(machine.banks.chrSelects + slot, count, firstPage, 0xFF);
}

void selectWideChrRun(int slot, int count, int firstPage) {
    fillRun(machine.banks.chrSelects + slot, count, firstPage, 0xFFFF);
}

void switchPrgRun(int window, int count, int firstBank) {
    selectPrgRun(window, count, firstBank);
    applyPrgSelects();
}

void switchChrRun(int slot, int count, int firstPage) {
    selectChrRun(slot, count, firstPage);
    applyChrSelects();
}

void switchWideChrRun(int slot, int count, int firstPage) {
    selectWideChrRun(slot, count, firstPage);
    applyChrSelects();
}

void switchChrRamRun(int slot, int count, int firstRamPage) {
    for (int i = 0; i < count; ++i) machine.banks.chrSelects[slot + i] = chrRamSelect(firstRamPage + i);
    applyChrSelects();
}

void switchPrgWindow(int window, int bank) { switchPrgRun(window, 1, bank); }

void switchChrSlot(int slot, int page) { switchWideChrRun(slot, 1, page); }

void mirror(Mirroring arrangement) {
    switch (arrangement) {
        case Mirroring::Vertical: setMirroring(0, 1, 0, 1); break;
        case Mirroring::Horizontal: setMirroring(0, 0, 1, 1); break;  // the same two pages as vertical
        case Mirroring::SinglePage0: setMirroring(0, 0, 0, 0); break;
        case Mirroring::SinglePage1: setMirroring(1, 1, 1, 1); break;
    }
}

}  // namespace varkel::boards
