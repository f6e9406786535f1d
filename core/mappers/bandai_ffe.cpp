// The Bandai board (mapper 16) and the FFE F8xxx board (mapper 17): direct
// bank registers and a 16-bit scanline counter each.
#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_switching.h"
#include "core/mappers/boards.h"

namespace varkel::boards {

namespace {

bool inRange(uint16_t address, uint16_t first, uint16_t last) { return address >= first && address <= last; }

void setLowByte(uint16_t& word, uint8_t value) { word = static_cast<uint16_t>((word & 0xFF00) | value); }
void setHighByte(uint16_t& word, uint8_t value) { word = static_cast<uint16_t>((word & 0x00FF) | value << 8); }

void bandaiRegister(int r, uint8_t value) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Horizontal, Mirroring::Vertical,
                                                  Mirroring::SinglePage0, Mirroring::SinglePage1};
    BandaiState& s = machine.boards.bandai;
    if (r < 8) return switchChrSlot(r, value);
    switch (r) {
        case 8: switchPrgRun(0, 2, maskedPrgBank(2 * value)); break;
        case 9: mirrorByCode(Arrangements, value); break;
        case 10: s.irqEnabled = value & 1; break;
        case 11: setLowByte(s.irqCounter, value); break;
        case 12: setHighByte(s.irqCounter, value); break;
        default: break;
    }
}

}  // namespace

// The fourteen registers repeat at $6000, $7FF0 and $8000.
void bandaiWrite(uint16_t address, uint8_t value) {
    if (inRange(address, 0x6000, 0x600D) || inRange(address, 0x7FF0, 0x7FFD) || inRange(address, 0x8000, 0x800D)) {
        bandaiRegister(address & 0x0F, value);
    }
}

// Counts down while enabled, fires at 0 and goes on from $FFFF.
void bandaiScanline() {
    BandaiState& s = machine.boards.bandai;
    if (!s.irqEnabled) return;
    if (--s.irqCounter == 0) takeIrq();
}

void ffeF8Write(uint16_t address, uint8_t value) {
    FfeState& s = machine.boards.ffe;
    if (inRange(address, 0x4504, 0x4507)) switchPrgWindow(address - 0x4504, maskedPrgBank(value));
    if (inRange(address, 0x4510, 0x4517)) switchChrSlot(address - 0x4510, value);
    switch (address) {
        case 0x42FE: mirror((value & 0x10) ? Mirroring::SinglePage1 : Mirroring::SinglePage0); break;
        case 0x42FF: mirror((value & 0x10) ? Mirroring::Vertical : Mirroring::Horizontal); break;
        case 0x4501: s.irqEnabled = 0; break;
        case 0x4502: setLowByte(s.irqCounter, value); break;
        case 0x4503:
            setHighByte(s.irqCounter, value);
            s.irqEnabled = 1;
            break;
        default: break;
    }
}

// Counts up while enabled, fires at $FFFF and goes on from 0.
void ffeF8Scanline() {
    FfeState& s = machine.boards.ffe;
    if (!s.irqEnabled) return;
    if (++s.irqCounter == 0xFFFF) takeIrq();
}

}  // namespace varkel::boards
