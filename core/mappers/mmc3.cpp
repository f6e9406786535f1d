// MMC3 (mapper 4) with its scanline counter, and the Tengen RAMBO-1
// (mapper 64), which shares its state record and its CHR bank registers.
#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_switching.h"
#include "core/mappers/boards.h"

namespace varkel::boards {

namespace {

Mmc3State& mmc3() { return machine.boards.mmc3; }

uint8_t bit(uint8_t value, int n) { return (value >> n) & 1; }

// Bank registers 0-5: two 2 KB and four 1 KB CHR banks; with chrInvert the
// 2 KB pair moves to $1000 and the 1 KB banks to $0000.
void chrBankData(uint8_t value) {
    const Mmc3State& s = mmc3();
    const int invert = s.chrInvert ? 4 : 0;
    const uint8_t page = value & machine.cartridge.chrBankMask;
    if (s.bankIndex < 2) {
        switchChrRun(invert + 2 * s.bankIndex, 2, page & 0xFE);
    } else {
        switchChrSlot(invert ^ (s.bankIndex + 2), page);
    }
}

void selectPrgWindow(int window, uint8_t value) { switchPrgWindow(window, maskedPrgBank(value)); }

void selectChrSlot(int slot, uint8_t value) { switchChrSlot(slot, value & machine.cartridge.chrBankMask); }

void bankSelect(uint8_t value, uint8_t indexMask) {
    Mmc3State& s = mmc3();
    s.bankIndex = value & indexMask;
    s.prgSwap = bit(value, 6);
    s.chrInvert = bit(value, 7);
}

void mirrorFromBit0(uint8_t value) { mirror(bit(value, 0) ? Mirroring::Horizontal : Mirroring::Vertical); }

void mmc3BankData(uint8_t value) {
    const Mmc3State& s = mmc3();
    if (s.bankIndex == 6) return selectPrgWindow(s.prgSwap ? 2 : 0, value);
    if (s.bankIndex == 7) return selectPrgWindow(1, value);
    chrBankData(value);
}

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

}  // namespace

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
        case 0xC000: s.irqCounter = value; break;
        case 0xC001: s.irqLatch = value; break;
        case 0xE000:
            s.irqEnabled = 0;
            s.irqCounter = s.irqLatch;
            break;
        case 0xE001: s.irqEnabled = 1; break;
    }
}

// Only lines with the background on, outside VBlank, count; on reaching 0 the
// counter fires (when enabled) and goes to 255, not back to the latch.
void mmc3Scanline() {
    Mmc3State& s = mmc3();
    if (!machine.ppu.vblankPeriod && machine.ppu.showBackground) --s.irqCounter;
    if (s.irqCounter != 0) return;
    if (s.irqEnabled) takeIrq();
    s.irqCounter = 255;
}

void rambo1Write(uint16_t address, uint8_t value) {
    switch (address) {
        case 0x8000: bankSelect(value, 0x0F); break;
        case 0x8001: rambo1BankData(value); break;
        case 0xA000: mirrorFromBit0(value); break;
        default: break;
    }
}

}  // namespace varkel::boards
