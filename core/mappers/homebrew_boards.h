#pragma once
#include <cstdint>

// The records of the homebrew boards: Action 53 (28), UNROM 512 (30) and
// GTROM (111), for homebrew_boards.cpp and the tests.
namespace varkel::boards {

// Action 53: $5000-$5FFF picks the register that $8000-$FFFF writes. The
// outer bank starts at the cartridge's last 32 KB, where a multicart's menu
// and its reset vector live.
struct Action53State {
    uint8_t select = 0;  // $00 CHR, $01 inner bank, $80 mode, $81 outer bank
    uint8_t chrBank = 0;
    uint8_t innerBank = 0;
    uint8_t mode = 0;  // ..SS PPMM: outer bank size, PRG mode, mirroring
    uint8_t outerBank = 0xFF;
};

// The steps of the flash chip's command sequences (SST39SF0x0).
enum class FlashStep : uint8_t {
    Idle,
    Unlocked1,  // $AA at $5555
    Unlocked2,  // then $55 at $2AAA
    EraseSetup,  // then $80 at $5555
    EraseUnlocked1,
    EraseUnlocked2,
    Program,  // $A0 at $5555: the next write programs its byte
    Identify,  // $90: the chip answers its id until $F0 (not modelled on reads)
};

// UNROM 512: the latch (MCCP PPPP) and, on the self-flashable board, where
// the flash's command sequence stands.
struct Unrom512State {
    uint8_t latch = 0;
    FlashStep flash = FlashStep::Idle;
};

// GTROM: one register (GGNC PPPP: LEDs, name-table set, CHR RAM bank, PRG
// bank), and which name-table set the PPU's four pages hold.
struct GtromState {
    uint8_t reg = 0;
    uint8_t shownNameTableSet = 0;
};

}  // namespace varkel::boards
