// MMC3 (mapper 4) with its scanline counter, and the Tengen RAMBO-1
// (mapper 64), which shares its state record and its CHR bank registers.
#include "core/mappers/mmc3.h"

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc3_registers.h"

namespace varkel::boards {

namespace {

Mmc3State& mmc3() { return boardState<Mmc3State>(); }

uint8_t bit(uint8_t value, int n) { return (value >> n) & 1; }

void chrBankData(uint8_t value) { placeMmc3ChrBank(mmc3().bankIndex, value & machine.cartridge.chrBankMask); }

void selectPrgWindow(int window, uint8_t value) { switchPrgWindow(window, maskedPrgBank(value)); }

void selectChrSlot(int slot, uint8_t value) { switchChrSlot(slot, value & machine.cartridge.chrBankMask); }

void bankSelect(uint8_t value, uint8_t indexMask) {
    Mmc3State& s = mmc3();
    s.bankIndex = value & indexMask;
    s.prgSwap = bit(value, 6);
    s.chrInvert = bit(value, 7);
}

void mirrorFromBit0(uint8_t value) { mirror(bit(value, 0) ? Mirroring::Horizontal : Mirroring::Vertical); }

// Registers 6, 7 and 15 feed $8000, $A000, $C000, or with prgSwap $A000,
// $C000, $8000; 8 and 9 the 1 KB slots 1 and 3.
void rambo1BankData(uint8_t value) {
    const Mmc3State& s = mmc3();
    switch (s.bankIndex) {
        case 6: return selectPrgWindow(s.prgSwap ? 1 : 0, value);
        case 7: return selectPrgWindow(s.prgSwap ? 2 : 1, value);
        case 15: return selectPrgWindow(s.prgSwap ? 0 : 2, value);
        case 8: return selectChrSlot(1, value);
        case 9: return selectChrSlot(3, value);
        default:
            if (s.bankIndex < 6) chrBankData(value);
            return;
    }
}

void rambo1Write(uint16_t address, uint8_t value) {
    switch (address) {
        case 0x8000: bankSelect(value, 0x0F); break;
        case 0x8001: rambo1BankData(value); break;
        case 0xA000: mirrorFromBit0(value); break;
        default: break;
    }
}

bool holdsRegisters(const Mmc3State& s, int lastBankIndex) {
    return s.bankIndex <= lastBankIndex && allFlags(s.prgSwap, s.chrInvert, s.irq.enabled);
}

bool rambo1RecordHolds(const uint8_t* bytes) { return holdsRegisters(stagedRecord<Mmc3State>(bytes), 15); }

}  // namespace

// Bank registers 0-5: two 2 KB and four 1 KB CHR banks; with chrInvert the
// 2 KB pair moves to $1000 and the 1 KB banks to $0000.
void placeMmc3ChrBank(int index, int page) {
    const int invert = mmc3().chrInvert ? 4 : 0;
    if (index < 2) {
        switchWideChrRun(invert + 2 * index, 2, page & ~1);  // wide: a page may name CHR RAM
    } else {
        switchChrSlot(invert ^ (index + 2), page);
    }
}

void mmc3BankData(uint8_t value) {
    const Mmc3State& s = mmc3();
    if (s.bankIndex == 6) return selectPrgWindow(s.prgSwap ? 2 : 0, value);
    if (s.bankIndex == 7) return selectPrgWindow(1, value);
    chrBankData(value);
}

void mmc3Write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    Mmc3State& s = mmc3();
    switch (address & 0xE001) {
        case 0x8000: {
            bankSelect(value, 7);
            // The second-last bank becomes the select of the fixed window; it
            // is copied at the next PRG switch.
            const uint8_t secondLast = static_cast<uint8_t>(machine.cartridge.prgBankCount - 2);
            machine.banks.prgSelects[s.prgSwap ? 0 : 2] = secondLast;
            break;
        }
        case 0x8001: mmc3BankData(value); break;
        case 0xA000: mirrorFromBit0(value); break;
        case 0xA001: machine.cartridge.sramEnabled = bit(value, 7); break;
        case 0xC000: s.irq.writeCounter(value); break;
        case 0xC001: s.irq.writeLatch(value); break;
        case 0xE000: s.irq.disable(); break;
        case 0xE001: s.irq.enable(); break;
    }
}

// Only lines with the background on, outside VBlank, count.
void mmc3Scanline() { mmc3().irq.stepRepeating(!machine.ppu.vblankPeriod && machine.ppu.showBackground); }

bool mmc3RecordHolds(const uint8_t* bytes) { return holdsRegisters(stagedRecord<Mmc3State>(bytes), 7); }

extern constinit const BoardRow Mmc3Board{
    .name = "MMC3",
    .registers = {{0x8000, 0xFFFF}},
    .write = mmc3Write,
    .record = recordOf<Mmc3State>(),
    .recordHolds = mmc3RecordHolds,
    .scanline = mmc3Scanline,
    .savesWithoutBattery = true,
};

extern constinit const BoardRow Rambo1Board{
    .name = "RAMBO-1",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = {{-1, KeepBank, -1, -1}, ChrReset::Linear, true, true},
    .write = rambo1Write,
    .record = recordOf<Mmc3State>(),
    .recordHolds = rambo1RecordHolds,
};

}  // namespace varkel::boards
