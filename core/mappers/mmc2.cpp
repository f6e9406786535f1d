// MMC2 (mapper 9; a header's 10 loads as 9): four CHR registers, two behind
// each of two latches that follow the special tiles $FD and $FE the renderer
// fetches. A register write counts only while its latch holds its tile.
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_switching.h"
#include "core/mappers/boards.h"

namespace varkel {

namespace {

constexpr uint8_t TileFd = 0xFD;
constexpr uint8_t TileFe = 0xFE;

// Latch 0's registers feed the pattern slots 0-1, latch 1's the slots 2-3;
// each loads the first 2 KB of its 4 KB bank.
void latchedChrWrite(int latch, uint8_t tile, uint8_t value) {
    if (machine.boards.mmc2.latch[latch] != tile) return;  // dropped, not remembered
    boards::switchChrRun(2 * latch, 2, boards::maskedChrPage(4 * value));
}

}  // namespace

void boards::mmc2Write(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0xA: switchPrgWindow(0, maskedPrgBank(value)); break;
        case 0xB: latchedChrWrite(0, TileFd, value); break;
        case 0xC: latchedChrWrite(0, TileFe, value); break;
        case 0xD: latchedChrWrite(1, TileFd, value); break;
        case 0xE: latchedChrWrite(1, TileFe, value); break;
        case 0xF: mirror(value == 0 ? Mirroring::Vertical : Mirroring::Horizontal); break;
        default: break;  // below $A000
    }
}

// The background table bit picks the latch, for sprite tiles as well.
void mmc2TileFetched(uint8_t tile) {
    if (tile == TileFd || tile == TileFe) machine.boards.mmc2.latch[machine.ppu.backgroundTableHigh & 1] = tile;
}

}  // namespace varkel
