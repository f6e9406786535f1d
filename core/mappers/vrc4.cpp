// Konami VRC2a (mapper 22) and VRC4 (mappers 21 and 25; VRC2c shares 25):
// one register set behind different address-line wirings. VRC2 lacks the PRG
// swap, the single-screen mirrorings, the fifth CHR high bit and the counter;
// the VRC2 games never write those registers, so mapper 25 serves VRC2c too.
#include "core/mappers/vrc4.h"

#include <cstddef>

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"
#include "core/mappers/vrc_wiring.h"

namespace varkel::boards {

namespace {

Vrc4State& vrc4() { return boardState<Vrc4State>(); }

// What sets a VRC2 apart from a VRC4 on the same register set.
struct VrcModel {
    uint8_t chrHighBits;  // mask of the high half's value bits
    uint8_t chrShift;     // VRC2a leaves CHR A10 off the chip: its page numbers are halved
    bool hasVrc4Registers;
};

constexpr VrcModel Vrc2aModel{0x0F, 1, false};
constexpr VrcModel Vrc4Model{0x1F, 0, true};
constexpr VrcModel Vrc2cModel{0x0F, 0, false};

// The NES 2.0 submapper names the board; without one (0) or with one not
// listed, both wirings are decoded.
struct VrcBoard {
    VrcWiring wiring;
    const VrcModel* model;
};
constexpr VrcBoard Mapper21Boards[] = {
    {wiring::Mapper21, &Vrc4Model}, {wiring::Vrc4a, &Vrc4Model}, {wiring::Vrc4c, &Vrc4Model}};
constexpr VrcBoard Mapper25Boards[] = {{wiring::Mapper25, &Vrc4Model},
                                       {wiring::Vrc4b, &Vrc4Model},
                                       {wiring::Vrc4d, &Vrc4Model},
                                       {wiring::Vrc4b, &Vrc2cModel}};

template <size_t N>
const VrcBoard& boardBySubmapper(const VrcBoard (&boards)[N]) {
    const uint8_t submapper = machine.cartridge.submapper;
    return boards[submapper < N ? submapper : 0];
}

int chrPage(int slot) {
    const Vrc4State& s = vrc4();
    return s.chrLow[slot] | s.chrHigh[slot] << 4;
}

// The fixed second-last bank goes where the $8000 register does not.
void selectPrgWindows() {
    const Vrc4State& s = vrc4();
    const uint8_t secondLast = static_cast<uint8_t>(machine.cartridge.prgBankCount - 2);
    machine.banks.prgSelects[s.prgSwap ? 2 : 0] = maskedPrgBank(s.prgSelect[0]);
    machine.banks.prgSelects[1] = maskedPrgBank(s.prgSelect[1]);
    machine.banks.prgSelects[s.prgSwap ? 0 : 2] = secondLast;
}

void selectChrSlot(int slot, const VrcModel& model) {
    machine.banks.chrSelects[slot] =
        static_cast<int16_t>((chrPage(slot) >> model.chrShift) & machine.cartridge.chrBankMask);
}

// $B000-$E003: even addresses take the low half, odd ones the high half.
void chrWrite(uint16_t chip, uint8_t value, const VrcModel& model) {
    Vrc4State& s = vrc4();
    const int slot = 2 * ((chip >> 12) - 0xB) + ((chip >> 1) & 1);
    if (chip & 1) {
        s.chrHigh[slot] = value & model.chrHighBits;
    } else {
        s.chrLow[slot] = value & 0x0F;
    }
    selectChrSlot(slot, model);
    applyChrSelects();
}

void mirroringWrite(uint8_t value, const VrcModel& model) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                                  Mirroring::SinglePage0, Mirroring::SinglePage1};
    mirrorByCode(Arrangements, value & (model.hasVrc4Registers ? 3 : 1));
}

void prgWrite(int reg, uint8_t value) {
    vrc4().prgSelect[reg] = value & 0x1F;
    selectPrgWindows();
    applyPrgSelects();
}

// $9002: bit 1 swaps $8000 and $C000. Bit 0 would gate the work RAM; the RAM
// here takes every write on every board, so it is not modelled.
void swapWrite(uint8_t value) {
    vrc4().prgSwap = (value >> 1) & 1;
    selectPrgWindows();
    applyPrgSelects();
}

void irqWrite(uint16_t chip, uint8_t value) {
    VrcIrqCounter& irq = vrc4().irq;
    switch (chip & 3) {
        case 0: irq.writeLatchLow(value); break;   // $F000
        case 1: irq.writeLatchHigh(value); break;  // $F001
        case 2: irq.writeControl(value); break;    // $F002
        case 3: irq.acknowledge(); break;          // $F003
    }
}

void vrcWrite(uint16_t address, uint8_t value, VrcWiring wiring, const VrcModel& model) {
    const uint16_t chip = vrcAddress(address, wiring);
    switch (chip >> 12) {
        case 0x8: prgWrite(0, value); break;
        case 0x9:
            if (!(chip & 2)) {
                mirroringWrite(value, model);
            } else if (model.hasVrc4Registers) {
                swapWrite(value);
            }
            break;
        case 0xA: prgWrite(1, value); break;
        case 0xB: case 0xC: case 0xD: case 0xE: chrWrite(chip, value, model); break;
        case 0xF:
            if (model.hasVrc4Registers) irqWrite(chip, value);
            break;
        default: break;  // below $8000
    }
}

void vrc2aWrite(uint16_t address, uint8_t value) { vrcWrite(address, value, wiring::Vrc2a, Vrc2aModel); }
void mapper21Write(uint16_t address, uint8_t value) {
    const VrcBoard& board = boardBySubmapper(Mapper21Boards);
    vrcWrite(address, value, board.wiring, *board.model);
}
void mapper25Write(uint16_t address, uint8_t value) {
    const VrcBoard& board = boardBySubmapper(Mapper25Boards);
    vrcWrite(address, value, board.wiring, *board.model);
}

void rebuildWindows(const VrcModel& model) {
    selectPrgWindows();
    for (int slot = 0; slot < 8; ++slot) selectChrSlot(slot, model);
}

void vrc2aReset() { rebuildWindows(Vrc2aModel); }
void mapper21Reset() { rebuildWindows(*boardBySubmapper(Mapper21Boards).model); }
void mapper25Reset() { rebuildWindows(*boardBySubmapper(Mapper25Boards).model); }

void vrc4Cycles(int cycles) { vrc4().irq.run(cycles, machine.timing.cyclesPerScanline); }

bool vrc4RecordHolds(const uint8_t* bytes) {
    const Vrc4State s = stagedRecord<Vrc4State>(bytes);
    for (int slot = 0; slot < 8; ++slot) {
        if (s.chrLow[slot] > 0x0F || s.chrHigh[slot] > 0x1F) return false;
    }
    return allAtMost(0x1F, s.prgSelect[0], s.prgSelect[1]) && allFlags(s.prgSwap) && s.irq.holds();
}

// The windows come from the record (see rebuildWindows); only $E000 is fixed.
constexpr ResetRow FromRegisters{{KeepBank, KeepBank, KeepBank, -1}, ChrReset::Keep, true, true};

}  // namespace

extern constinit const BoardRow Vrc2aBoard{
    .name = "VRC2 type A",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = FromRegisters,
    .write = vrc2aWrite,
    .record = recordOf<Vrc4State>(),
    .recordHolds = vrc4RecordHolds,
    .reset = vrc2aReset,
};

extern constinit const BoardRow Vrc4Mapper21Board{
    .name = "VRC4 (a/c)",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = FromRegisters,
    .write = mapper21Write,
    .record = recordOf<Vrc4State>(),
    .recordHolds = vrc4RecordHolds,
    .reset = mapper21Reset,
    .cpuCycles = vrc4Cycles,
};

extern constinit const BoardRow Vrc4Mapper25Board{
    .name = "VRC4 (b/d), VRC2c",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = FromRegisters,
    .write = mapper25Write,
    .record = recordOf<Vrc4State>(),
    .recordHolds = vrc4RecordHolds,
    .reset = mapper25Reset,
    .cpuCycles = vrc4Cycles,
};

}  // namespace varkel::boards
