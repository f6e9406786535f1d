// Board 90 (the Tekken 2 / MK4 hacks): four PRG registers, 9-bit CHR page
// numbers loaded in two parts and an 8-bit scanline counter. Board 91
// (HK-SF3): registers in $6000-$7FFF; any write above them shows the address.
#include <cstdio>

#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_switching.h"
#include "core/mappers/boards.h"
#include "platform/host.h"

namespace varkel::boards {

namespace {

int16_t& chrSlot(int slot) { return machine.banks.chrSelects[slot]; }

// $9000-$9007: a whole 4 KB group from a page-group number, or the low byte
// of one slot over the bits 7 and 8 it had.
void mapper90LowBits(int r, uint8_t value) {
    if ((r & 3) == 0) return switchWideChrRun(r, 4, 4 * (value & 0x7F));
    switchChrSlot(r, (chrSlot(r) & 0x180) | value);
}

// $B000-$B007: bits 7 and 8 of one slot's page number.
void mapper90HighBits(int slot, uint8_t value) { switchChrSlot(slot, (chrSlot(slot) & 0x7F) | (value & 3) << 7); }

void showDebugBox(uint16_t address) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", address);
    platform::host().messageBox(text, "Debug");
}

}  // namespace

void mapper90Write(uint16_t address, uint8_t value) {
    Mapper90State& s = machine.boards.mapper90;
    switch (address & 0xFFF8) {
        case 0x8000:
            if (address <= 0x8003) switchPrgWindow(address & 3, maskedPrgBank(value));
            return;
        case 0x9000: return mapper90LowBits(address & 7, value);
        case 0xB000: return mapper90HighBits(address & 7, value);
        default: break;
    }
    switch (address) {
        case 0xC000: s.irqCounter = value; break;
        case 0xC001: s.irqLatch = value; break;
        case 0xC002:
            s.irqEnabled = 0;
            s.irqCounter = s.irqLatch;
            break;
        case 0xC003: s.irqEnabled = 1; break;
        default: break;
    }
}

// Counts down while enabled; at 0 it fires once and stops.
void mapper90Scanline() {
    Mapper90State& s = machine.boards.mapper90;
    if (!s.irqEnabled || --s.irqCounter != 0) return;
    takeIrq();
    s.irqEnabled = 0;
}

void mapper91Write(uint16_t address, uint8_t value) {
    if (address < 0x6000) return;
    if ((address & 0xF000) == 0x6000) {
        switchWideChrRun(2 * (address & 3), 2, (2 * value) & machine.cartridge.chrBankMask);
    } else if ((address & 0xF000) == 0x7000) {
        switchPrgWindow(address & 1, value);
    } else {
        showDebugBox(address);
    }
}

}  // namespace varkel::boards
