// MMC2 (mapper 9) and MMC4 (mapper 10): two 4 KB CHR halves, each with two
// registers behind a latch that follows the special tiles $FD and $FE the
// renderer fetches. The half shows the register its latch names, so both a
// register write and a latch change switch it.
#include "core/mappers/mmc2.h"

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint8_t TileFd = 0xFD;
constexpr uint8_t TileFe = 0xFE;

Mmc2State& mmc2() { return boardState<Mmc2State>(); }

void showHalf(int half) {
    const Mmc2State& s = mmc2();
    const uint8_t bank = s.chrBank[half][s.latch[half] == TileFe ? 1 : 0];
    switchChrRun(4 * half, 4, maskedChrPage(4 * bank));
}

void chrRegisterWrite(int half, uint8_t tile, uint8_t value) {
    mmc2().chrBank[half][tile == TileFe ? 1 : 0] = value;
    showHalf(half);
}

// $B000-$FFFF, the same on both boards.
void chrAndMirroringWrite(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0xB: chrRegisterWrite(0, TileFd, value); break;  // $B000
        case 0xC: chrRegisterWrite(0, TileFe, value); break;  // $C000
        case 0xD: chrRegisterWrite(1, TileFd, value); break;  // $D000
        case 0xE: chrRegisterWrite(1, TileFe, value); break;  // $E000
        case 0xF: mirror(value == 0 ? Mirroring::Vertical : Mirroring::Horizontal); break;  // $F000
        default: break;
    }
}

// $A000: 8 KB at $8000; the last three stay fixed.
void mmc2Write(uint16_t address, uint8_t value) {
    if ((address >> 12) == 0xA) {
        switchPrgWindow(0, maskedPrgBank(value & 0x0F));
    } else {
        chrAndMirroringWrite(address, value);
    }
}

// $A000: 16 KB at $8000; the last 16 KB stay fixed.
void mmc4Write(uint16_t address, uint8_t value) {
    if ((address >> 12) == 0xA) {
        switchPrgRun(0, 2, maskedPrgBank(2 * (value & 0x0F)));
    } else {
        chrAndMirroringWrite(address, value);
    }
}

// The background table bit picks the latch, for sprite tiles as well.
void tileFetched(uint8_t tile) {
    if (tile != TileFd && tile != TileFe) return;
    const int half = machine.ppu.backgroundTableHigh & 1;
    if (mmc2().latch[half] == tile) return;
    mmc2().latch[half] = tile;
    showHalf(half);
}

// Both latches come back at $FE; the reset banks then copy the halves in.
void resetLatches() { mmc2().latch[0] = mmc2().latch[1] = TileFe; }

bool latchesHold(const uint8_t* bytes) {
    const Mmc2State s = stagedRecord<Mmc2State>(bytes);
    const auto latchTile = [](uint8_t t) { return t == 0 || t == TileFd || t == TileFe; };
    return latchTile(s.latch[0]) && latchTile(s.latch[1]);
}

}  // namespace

extern constinit const BoardRow Mmc2Board{
    .name = "MMC2",
    .registers = {{0xA000, 0xFFFF}},
    .resetBanks = {{0, -3, -2, -1}, ChrReset::Linear, true, true},
    .write = mmc2Write,
    .record = recordOf<Mmc2State>(),
    .recordHolds = latchesHold,
    .reset = resetLatches,
    .tileFetched = tileFetched,
};

extern constinit const BoardRow Mmc4Board{
    .name = "MMC4",
    .registers = {{0xA000, 0xFFFF}},
    .write = mmc4Write,
    .record = recordOf<Mmc2State>(),
    .recordHolds = latchesHold,
    .reset = resetLatches,
    .tileFetched = tileFetched,
};

}  // namespace varkel::boards
