// Board 90 (the Tekken 2 / MK4 hacks): four PRG registers, 9-bit CHR page
// numbers loaded in two parts and an 8-bit scanline counter. Board 91
// (HK-SF3): registers in $6000-$7FFF; any write above them shows the address.
#include "core/mappers/boards_90_91.h"

#include <cstdio>

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/board_row.h"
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

void mapper90Write(uint16_t address, uint8_t value) {
    ScanlineIrqCounter& irq = boardState<Mapper90State>().irq;
    switch (address & 0xFFF8) {
        case 0x8000:
            if (address <= 0x8003) switchPrgWindow(address & 3, maskedPrgBank(value));
            return;
        case 0x9000: return mapper90LowBits(address & 7, value);
        case 0xB000: return mapper90HighBits(address & 7, value);
        default: break;
    }
    switch (address) {
        case 0xC000: irq.writeCounter(value); break;
        case 0xC001: irq.writeLatch(value); break;
        case 0xC002: irq.disable(); break;
        case 0xC003: irq.enable(); break;
        default: break;
    }
}

void mapper90Scanline() { boardState<Mapper90State>().irq.stepOnce(); }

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

bool mapper90RecordHolds(const uint8_t* bytes) { return allFlags(stagedRecord<Mapper90State>(bytes).irq.enabled); }

}  // namespace

extern constinit const BoardRow Mapper90Board{
    .name = "Board 90",
    .registers = {{0x8000, 0xFFFF}},
    .write = mapper90Write,
    .record = recordOf<Mapper90State>(),
    .recordHolds = mapper90RecordHolds,
    .scanline = mapper90Scanline,
};

extern constinit const BoardRow Mapper91Board{
    .name = "Board 91 (HK-SF3)",
    .registers = {{0x6000, 0x7FFF}, {0x8000, 0xFFFF}},
    .resetBanks = {{-2, -1, -2, -1}, ChrReset::Linear, true, true},
    .write = mapper91Write,
};

}  // namespace varkel::boards
