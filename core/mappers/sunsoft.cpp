// Sunsoft's FME-7 and 5B (mapper 69): a command port and a parameter port,
// eight 1 KB CHR banks, four 8 KB PRG windows of which the first sits at
// $6000 and may show ROM, the work RAM or nothing, and a 16-bit counter of
// CPU cycles; the 5B adds its sound (sunsoft5b_sound.cpp). Sunsoft-3
// (mapper 67): a 16 KB PRG bank, four 2 KB CHR banks and a 16-bit counter
// loaded a byte at a time.
#include "core/mappers/sunsoft.h"

#include "core/apu/sound_unit.h"
#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr Mirroring Arrangements[4] = {Mirroring::Vertical, Mirroring::Horizontal, Mirroring::SinglePage0,
                                       Mirroring::SinglePage1};

// --- FME-7 / 5B ---

void showFme7Window(uint8_t value) {
    if (!(value & Fme7State::RamSelected)) return showPrgRomAt6000(maskedPrgBank(value & 0x3F));
    if (value & Fme7State::RamEnabled) return showCartridgeRam();
    showNothingAt6000();
}

void fme7ChrBank(uint8_t command, uint8_t value) { switchChrSlot(command, maskedChrPage(value)); }
void fme7Window(uint8_t, uint8_t value) {
    boardState<Fme7State>().cartridgeWindow = value;
    showFme7Window(value);
}
void fme7PrgBank(uint8_t command, uint8_t value) { switchPrgWindow(command - 9, maskedPrgBank(value & 0x3F)); }
void fme7Mirroring(uint8_t, uint8_t value) { mirror(Arrangements[value & 3]); }
// Any write here also acknowledges the interrupt.
void fme7IrqControl(uint8_t, uint8_t value) {
    boardState<Fme7State>().irqControl = value & (Fme7State::CounterEnabled | Fme7State::IrqEnabled);
}
void fme7CounterLow(uint8_t, uint8_t value) {
    uint16_t& counter = boardState<Fme7State>().irqCounter;
    counter = static_cast<uint16_t>((counter & 0xFF00) | value);
}
void fme7CounterHigh(uint8_t, uint8_t value) {
    uint16_t& counter = boardState<Fme7State>().irqCounter;
    counter = static_cast<uint16_t>((counter & 0x00FF) | value << 8);
}

// What $A000 writes, by the command $8000 chose.
using ParameterWrite = void (*)(uint8_t command, uint8_t value);
constexpr ParameterWrite ParameterWrites[16] = {
    fme7ChrBank, fme7ChrBank, fme7ChrBank, fme7ChrBank,      // 0-3: CHR $0000-$0FFF, 1 KB each
    fme7ChrBank, fme7ChrBank, fme7ChrBank, fme7ChrBank,      // 4-7: CHR $1000-$1FFF
    fme7Window,                                              // 8: $6000: ERbb bbbb
    fme7PrgBank, fme7PrgBank, fme7PrgBank,                   // 9-11: $8000, $A000, $C000
    fme7Mirroring,                                           // 12
    fme7IrqControl, fme7CounterLow, fme7CounterHigh,         // 13-15
};

// The 5B's sound runs up to the write before the write changes it.
void fme7Sound(uint16_t address, uint8_t value) {
    Sunsoft5bSound& chip = boardState<Fme7State>().sound;
    const uint64_t cycle = soundAccessCycle();
    sunsoft5bRunTo(chip, cycle);
    if (address < 0xE000) return sunsoft5bSelect(chip, value);
    sunsoft5bWrite(chip, value, cycle);
}

void fme7Write(uint16_t address, uint8_t value) {
    Fme7State& s = boardState<Fme7State>();
    switch (address >> 13) {
        case 4: s.command = value & 0x0F; break;                      // $8000-$9FFF
        case 5: ParameterWrites[s.command](s.command, value); break;  // $A000-$BFFF
        case 6: case 7: fme7Sound(address, value); break;              // $C000-$DFFF, $E000-$FFFF
        default: break;  // the work RAM
    }
}

// The counter counts down while enabled and fires, if allowed, as it passes
// from $0000 to $FFFF; it runs on after that.
void fme7Cycles(int cycles) {
    Fme7State& s = boardState<Fme7State>();
    if (!(s.irqControl & Fme7State::CounterEnabled)) return;
    const bool passesZero = s.irqCounter < cycles;
    s.irqCounter = static_cast<uint16_t>(s.irqCounter - cycles);
    if (passesZero && (s.irqControl & Fme7State::IrqEnabled)) takeIrq();
}

void fme7SoundCatchUp(uint64_t cycle) { sunsoft5bRunTo(boardState<Fme7State>().sound, cycle); }
void fme7Restored() { showFme7Window(boardState<Fme7State>().cartridgeWindow); }

bool fme7RecordHolds(const uint8_t* bytes) {
    const Fme7State s = stagedRecord<Fme7State>(bytes);
    return s.command <= 0x0F && (s.irqControl & ~(Fme7State::CounterEnabled | Fme7State::IrqEnabled)) == 0 &&
           sunsoft5bHolds(s.sound);
}

// --- Sunsoft-3 ---

void sunsoft3CounterLoad(uint8_t value) {
    Sunsoft3State& s = boardState<Sunsoft3State>();
    if (s.highByteNext) {
        s.irqCounter = static_cast<uint16_t>((s.irqCounter & 0x00FF) | value << 8);
    } else {
        s.irqCounter = static_cast<uint16_t>((s.irqCounter & 0xFF00) | value);
    }
    s.highByteNext ^= 1;
}

// Writing the enable also sends the next load to the high byte.
void sunsoft3IrqEnable(uint8_t value) {
    Sunsoft3State& s = boardState<Sunsoft3State>();
    s.irqEnabled = (value >> 4) & 1;
    s.highByteNext = 1;
}

// The chip sees A11-A15: each register fills the upper half of its 4 KB.
void sunsoft3Write(uint16_t address, uint8_t value) {
    switch (address & 0xF800) {
        case 0x8800: switchChrRun(0, 2, maskedChrPage(2 * value)); break;
        case 0x9800: switchChrRun(2, 2, maskedChrPage(2 * value)); break;
        case 0xA800: switchChrRun(4, 2, maskedChrPage(2 * value)); break;
        case 0xB800: switchChrRun(6, 2, maskedChrPage(2 * value)); break;
        case 0xC800: sunsoft3CounterLoad(value); break;
        case 0xD800: sunsoft3IrqEnable(value); break;
        case 0xE800: mirror(Arrangements[value & 3]); break;
        case 0xF800: switchPrgRun(0, 2, maskedPrgBank(2 * value)); break;
        default: break;  // $8000 acknowledges, which the CPU's edge-taken interrupt needs no help with
    }
}

// The counter counts down while enabled; as it passes from $0000 to $FFFF it
// fires and stops there until enabled again.
void sunsoft3Cycles(int cycles) {
    Sunsoft3State& s = boardState<Sunsoft3State>();
    if (!s.irqEnabled) return;
    if (s.irqCounter >= cycles) {
        s.irqCounter = static_cast<uint16_t>(s.irqCounter - cycles);
        return;
    }
    s.irqCounter = 0xFFFF;
    s.irqEnabled = 0;
    takeIrq();
}

bool sunsoft3RecordHolds(const uint8_t* bytes) {
    const Sunsoft3State s = stagedRecord<Sunsoft3State>(bytes);
    return allFlags(s.irqEnabled, s.highByteNext);
}

}  // namespace

extern constinit const BoardRow Fme7Board{
    .name = "Sunsoft FME-7 / 5B",
    .registers = {{0x8000, 0xFFFF}},
    .write = fme7Write,
    .record = recordOf<Fme7State>(),
    .recordHolds = fme7RecordHolds,
    .cpuCycles = fme7Cycles,
    .soundCatchUp = fme7SoundCatchUp,
    .stateRestored = fme7Restored,
};

extern constinit const BoardRow Sunsoft3Board{
    .name = "Sunsoft-3",
    .registers = {{0x8000, 0xFFFF}},
    .write = sunsoft3Write,
    .record = recordOf<Sunsoft3State>(),
    .recordHolds = sunsoft3RecordHolds,
    .cpuCycles = sunsoft3Cycles,
};

}  // namespace varkel::boards
