// Konami VRC2 type B (mapper 23) and VRC6 (mapper 24, and mapper 26 with its
// two low address lines swapped) with the VRC interrupt counter and VRC6's
// sound (vrc6_sound.cpp).
#include "core/mappers/konami.h"

#include "core/apu/sound_unit.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/board_row.h"
#include "core/mappers/vrc_wiring.h"

namespace varkel::boards {

namespace {

// Each CHR register is loaded a nibble at a time: even addresses write the
// low half (all eight bits of it), odd ones the high half. Address bits 12,
// 13 and 1 name the register, so $F000-$F003 repeat $B000-$B003.
void vrc2ChrWrite(uint16_t address, uint8_t value) {
    Vrc2State& s = boardState<Vrc2State>();
    const int r = (((address + 0x1000) & 0x3000) >> 11) | ((address & 2) >> 1);
    if (address & 1) {
        s.chrHigh[r] = static_cast<uint8_t>(value << 4);
    } else {
        s.chrLow[r] = value;
    }
    switchChrSlot(r, s.chrLow[r] | s.chrHigh[r]);
}

void vrc2Write(uint16_t address, uint8_t value) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                                  Mirroring::SinglePage1, Mirroring::SinglePage0};
    switch (address >> 12) {
        case 0x8: switchPrgWindow(0, value); break;
        case 0x9: mirrorByCode(Arrangements, value); break;
        case 0xA: switchPrgWindow(1, value); break;
        case 0xB: case 0xC: case 0xD: case 0xE: case 0xF: vrc2ChrWrite(address, value); break;
        default: break;  // below $8000
    }
}

// The chip runs up to the write before the write changes its sound.
void vrc6SoundRegister(uint16_t address, uint8_t value) {
    Vrc6Sound& chip = boardState<Vrc6State>().sound;
    const uint64_t cycle = soundAccessCycle();
    vrc6SoundRunTo(chip, cycle);
    vrc6SoundWrite(chip, address, value, cycle);
}

void vrc6Write(uint16_t address, uint8_t value) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                                  Mirroring::SinglePage0, Mirroring::SinglePage1};
    Vrc6State& s = boardState<Vrc6State>();
    switch (address) {
        case 0x8000: switchPrgRun(0, 2, maskedPrgBank(2 * value)); break;
        case 0x9000: case 0x9001: case 0x9002: case 0x9003: vrc6SoundRegister(address, value); break;
        case 0xA000: case 0xA001: case 0xA002: vrc6SoundRegister(address, value); break;
        case 0xB000: case 0xB001: case 0xB002: vrc6SoundRegister(address, value); break;
        case 0xB003: mirrorByCode(Arrangements, (value & 0x0C) >> 2); break;
        case 0xC000: switchPrgWindow(2, maskedPrgBank(value)); break;
        case 0xD000: case 0xD001: case 0xD002: case 0xD003: switchChrSlot(address & 3, value); break;
        case 0xE000: case 0xE001: case 0xE002: case 0xE003: switchChrSlot(4 + (address & 3), value); break;
        case 0xF000: s.irq.writeLatch(value); break;
        case 0xF001: s.irq.writeControl(value); break;
        case 0xF002: s.irq.acknowledge(); break;
        default: break;
    }
}

// VRC6b (mapper 26): the board crosses A0 and A1 on their way to the chip;
// the other lines still take part in the exact decoding.
void vrc6bWrite(uint16_t address, uint8_t value) {
    vrc6Write(static_cast<uint16_t>((address & 0xFFFC) | (vrcAddress(address, wiring::Vrc6b) & 3)), value);
}

void vrc6Cycles(int cycles) { boardState<Vrc6State>().irq.run(cycles, machine.timing.cyclesPerScanline); }

void vrc6SoundCatchUp(uint64_t cycle) { vrc6SoundRunTo(boardState<Vrc6State>().sound, cycle); }

// Each high half holds its nibble in bits 4-7.
bool vrc2RecordHolds(const uint8_t* bytes) {
    const Vrc2State s = stagedRecord<Vrc2State>(bytes);
    for (uint8_t high : s.chrHigh) {
        if ((high & 0x0F) != 0) return false;
    }
    return true;
}

bool vrc6RecordHolds(const uint8_t* bytes) {
    const Vrc6State s = stagedRecord<Vrc6State>(bytes);
    return s.irq.holds() && vrc6SoundHolds(s.sound);
}

// VRC2's reset selects CHR pages 0-7 without copying them in; VRC6's leaves
// its CHR selects alone.
constexpr ResetRow ChrUncopied{{0, 1, -2, -1}, ChrReset::Linear, true, false};
constexpr ResetRow Vrc6Reset{{0, 1, -2, -1}, ChrReset::Keep, true, false};

}  // namespace

extern constinit const BoardRow Vrc2Board{
    .name = "VRC2 type B",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = ChrUncopied,
    .write = vrc2Write,
    .record = recordOf<Vrc2State>(),
    .recordHolds = vrc2RecordHolds,
};

extern constinit const BoardRow Vrc6Board{
    .name = "VRC6",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = Vrc6Reset,
    .write = vrc6Write,
    .record = recordOf<Vrc6State>(),
    .recordHolds = vrc6RecordHolds,
    .cpuCycles = vrc6Cycles,
    .soundCatchUp = vrc6SoundCatchUp,
};

extern constinit const BoardRow Vrc6bBoard{
    .name = "VRC6b",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = Vrc6Reset,
    .write = vrc6bWrite,
    .record = recordOf<Vrc6State>(),
    .recordHolds = vrc6RecordHolds,
    .cpuCycles = vrc6Cycles,
    .soundCatchUp = vrc6SoundCatchUp,
};

}  // namespace varkel::boards
