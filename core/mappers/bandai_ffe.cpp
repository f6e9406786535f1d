// The Bandai board (mapper 16) and the FFE F8xxx board (mapper 17): direct
// bank registers and a 16-bit scanline counter each.
#include "core/mappers/bandai_ffe.h"

#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

bool inRange(uint16_t address, uint16_t first, uint16_t last) { return address >= first && address <= last; }

void setLowByte(uint16_t& word, uint8_t value) { word = static_cast<uint16_t>((word & 0xFF00) | value); }
void setHighByte(uint16_t& word, uint8_t value) { word = static_cast<uint16_t>((word & 0x00FF) | value << 8); }

void bandaiRegister(int r, uint8_t value) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Horizontal, Mirroring::Vertical,
                                                  Mirroring::SinglePage0, Mirroring::SinglePage1};
    WideIrqCounter& s = boardState<WideIrqCounter>();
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

// The fourteen registers repeat at $6000, $7FF0 and $8000.
void bandaiWrite(uint16_t address, uint8_t value) {
    if (inRange(address, 0x6000, 0x600D) || inRange(address, 0x7FF0, 0x7FFD) || inRange(address, 0x8000, 0x800D)) {
        bandaiRegister(address & 0x0F, value);
    }
}

// Counts down while enabled, fires at 0 and goes on from $FFFF.
void bandaiScanline() {
    WideIrqCounter& s = boardState<WideIrqCounter>();
    if (!s.irqEnabled) return;
    if (--s.irqCounter == 0) takeIrq();
}

void ffeF8Write(uint16_t address, uint8_t value) {
    WideIrqCounter& s = boardState<WideIrqCounter>();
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
    WideIrqCounter& s = boardState<WideIrqCounter>();
    if (!s.irqEnabled) return;
    if (++s.irqCounter == 0xFFFF) takeIrq();
}

bool counterHolds(const uint8_t* bytes) { return allFlags(stagedRecord<WideIrqCounter>(bytes).irqEnabled); }

// A reset selects CHR pages 0-7 without copying them in.
constexpr ResetRow ChrUncopied{{0, 1, -2, -1}, ChrReset::Linear, true, false};

}  // namespace

extern constinit const BoardRow BandaiBoard{
    .name = "Bandai",
    .registers = {{0x6000, 0x600D}, {0x7FF0, 0x7FFD}, {0x8000, 0x800D}},
    .resetBanks = ChrUncopied,
    .write = bandaiWrite,
    .record = recordOf<WideIrqCounter>(),
    .recordHolds = counterHolds,
    .scanline = bandaiScanline,
};

extern constinit const BoardRow FfeF8Board{
    .name = "FFE F8xxx",
    .registers = {{0x42FE, 0x42FF}, {0x4501, 0x4507}, {0x4510, 0x4517}},
    .resetBanks = ChrUncopied,
    .write = ffeF8Write,
    .record = recordOf<WideIrqCounter>(),
    .recordHolds = counterHolds,
    .scanline = ffeF8Scanline,
};

}  // namespace varkel::boards
