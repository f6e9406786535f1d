// Discrete-logic latch boards by Bandai, Irem, Jaleco, Sunsoft, Nintendo and
// Camerica: each write sets a PRG bank, a CHR bank and on some boards the
// mirroring. Their sound chips (Jaleco's sample players) are not built: the
// sound bits are accepted and ignored. Bus conflicts are not modelled, as on
// the other discrete boards: the games write values that agree with the ROM.
#include "core/mappers/latch_boards.h"

#include <algorithm>
#include <cstring>

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint16_t RomStart = 0x8000;

int bitOf(uint8_t value, int bit) { return (value >> bit) & 1; }

// 16 KB of PRG at $8000 (window 0) or $C000 (window 2), in 16 KB bank numbers.
void switch16k(int window, int bank) { switchPrgRun(window, 2, maskedPrgBank(2 * bank)); }
void switch32k(int bank) { switchPrgRun(0, 4, maskedPrgBank(4 * bank)); }
void switch8kChr(int bank) { switchChrRun(0, 8, maskedChrPage(8 * bank)); }
void switch4kChr(int half, int bank) { switchChrRun(4 * half, 4, maskedChrPage(4 * bank)); }

Mirroring singlePage(int page) { return page ? Mirroring::SinglePage1 : Mirroring::SinglePage0; }

void bandai74161Write(uint16_t address, uint8_t value) {  // $8000-$FFFF: PPPP CCCC
    if (address < RomStart) return;
    switch8kChr(value & 0x0F);
    switch16k(0, value >> 4);
}

void bandaiSingleScreenWrite(uint16_t address, uint8_t value) {  // $8000-$FFFF: MPPP CCCC
    if (address < RomStart) return;
    switch8kChr(value & 0x0F);
    switch16k(0, (value >> 4) & 7);
    mirror(singlePage(bitOf(value, 7)));
}

// Bit 3 drives the name-table line: straight on Cosmo Carrier (one page or
// the other), through a multiplexer of PPU A10/A11 on Holy Diver (0
// horizontal, 1 vertical). An NES 2.0 header names the variant by its
// submapper (1 Cosmo Carrier, 3 Holy Diver); old headers mark Holy Diver
// with the four-screen bit.
bool isHolyDiver() {
    const CartridgeInfo& cart = machine.cartridge;
    return cart.submapper == 3 || (cart.submapper == 0 && cart.fourScreenFlag);
}

void irem74161Write(uint16_t address, uint8_t value) {  // $8000-$FFFF: CCCC MPPP
    if (address < RomStart) return;
    switch8kChr(value >> 4);
    switch16k(0, value & 7);
    const int line = bitOf(value, 3);
    if (isHolyDiver()) {
        mirror(line ? Mirroring::Vertical : Mirroring::Horizontal);
    } else {
        mirror(singlePage(line));
    }
}

void sunsoft2OnSunsoft3Write(uint16_t address, uint8_t value) {  // $8000-$FFFF: CPPP MCCC
    if (address < RomStart) return;
    switch8kChr((value & 7) | ((value >> 4) & 8));
    switch16k(0, (value >> 4) & 7);
    mirror(singlePage(bitOf(value, 3)));
}

// Bit 0 enables the CHR RAM on the board; the games keep it set, so it is
// accepted and ignored.
void sunsoft2Write(uint16_t address, uint8_t value) {  // $8000-$FFFF: .PPP ...E
    if (address >= RomStart) switch16k(0, (value >> 4) & 7);
}

// The upper 4 KB always has its top bank bit set.
void sunsoft1Write(uint16_t address, uint8_t value) {  // $6000-$7FFF: .HHH .LLL
    if (address >= RomStart) return;
    switch4kChr(0, value & 7);
    switch4kChr(1, ((value >> 4) & 7) | 4);
}

// Bits 7 and 6 clock the PRG and CHR latches on their rising edge; bits 5
// and 4 drive the sample player.
void jalecoEdgeWrite(uint16_t address, uint8_t value, int prgWindow) {  // $8000-$FFFF: PC.. DDDD
    if (address < RomStart) return;
    JalecoEdgeState& board = boardState<JalecoEdgeState>();
    const uint8_t rising = static_cast<uint8_t>(value & ~board.lastWrite);
    board.lastWrite = value;
    if (bitOf(rising, 7)) switch16k(prgWindow, value & 0x0F);
    if (bitOf(rising, 6)) switch8kChr(value & 0x0F);
}
// Every byte is a value the last write may have had.
bool anyLastWrite(const uint8_t*) { return true; }

void jalecoJf17Write(uint16_t address, uint8_t value) { jalecoEdgeWrite(address, value, 0); }
void jalecoJf19Write(uint16_t address, uint8_t value) { jalecoEdgeWrite(address, value, 2); }

// $7000-$7FFF is the sample player.
void jalecoJf13Write(uint16_t address, uint8_t value) {  // $6000-$6FFF: .CPP ..CC
    if (address < 0x6000 || address > 0x6FFF) return;
    switch8kChr((value & 3) | ((value >> 4) & 4));
    switch32k((value >> 4) & 3);
}

// The two CHR bank lines are wired the wrong way round.
void jalecoChrLatchWrite(uint16_t address, uint8_t value) {  // $6000-$7FFF: .... ..LH
    if (address < RomStart) switch8kChr(bitOf(value, 0) << 1 | bitOf(value, 1));
}

void jalecoJf11Write(uint16_t address, uint8_t value) {  // $6000-$7FFF: ..PP CCCC
    if (address >= RomStart) return;
    switch8kChr(value & 0x0F);
    switch32k((value >> 4) & 3);
}

void un1romWrite(uint16_t address, uint8_t value) {  // $8000-$FFFF: ...P PP..
    if (address >= RomStart) switch16k(0, (value >> 2) & 7);
}

// The last 16 KB sits at $8000 and the switched bank at $C000.
void iremTamS1Write(uint16_t address, uint8_t value) {  // $8000-$BFFF: MM.. PPPP
    static constexpr Mirroring ByCode[4] = {Mirroring::SinglePage0, Mirroring::Horizontal, Mirroring::Vertical,
                                           Mirroring::SinglePage1};
    if (address < RomStart || address > 0xBFFF) return;
    switch16k(2, value & 0x0F);
    mirror(ByCode[value >> 6]);
}

// An UNROM with the first bank fixed and the switched one at $C000.
void crazyClimberWrite(uint16_t address, uint8_t value) {  // $8000-$FFFF: .... .PPP
    if (address >= RomStart) switch16k(2, value & 7);
}

// The register answers wherever A8 is set between $4100 and $5FFF.
void nina03Write(uint16_t address, uint8_t value) {  // $4100-$5FFF: MCPP PCCC
    if (!(address & 0x0100) || address >= 0x6000) return;
    switch8kChr((value & 7) | ((value >> 3) & 8));
    switch32k((value >> 3) & 7);
    mirror(bitOf(value, 7) ? Mirroring::Vertical : Mirroring::Horizontal);
}

// $8000 holds the block's chosen bank, $C000 always the block's last one.
void quattroSwitch(const QuattroState& board) {
    switch16k(0, 4 * board.block + board.bank);
    switch16k(2, 4 * board.block + 3);
}
void quattroWrite(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    QuattroState& board = boardState<QuattroState>();
    if (address < 0xC000) {
        board.block = (value >> 3) & 3;  // $8000-$BFFF: ...B B...
    } else {
        board.bank = value & 3;  // $C000-$FFFF: .... ..PP
    }
    quattroSwitch(board);
}
void quattroReset() {
    const QuattroState& board = boardState<QuattroState>();
    selectPrgRun(0, 2, maskedPrgBank(2 * (4 * board.block + board.bank)));
    selectPrgRun(2, 2, maskedPrgBank(2 * (4 * board.block + 3)));
}

bool quattroRecordHolds(const uint8_t* bytes) {
    const QuattroState s = stagedRecord<QuattroState>(bytes);
    return allAtMost(3, s.block, s.bank);
}

// CNROM with its CHR ROM's two bank lines used as chip selects: a wrong value
// leaves the pattern tables without a chip, which the games test for. Without
// a submapper to name the right value, the usual rule decides: enabled when
// the low nibble is non-zero and the value is not $13. The floating bus reads
// as $FF here; the slots are marked unloaded so enabling copies them back.
void cnromProtectedWrite(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    const bool enabled = (value & 0x0F) != 0 && value != 0x13;
    if (enabled) {
        switchChrRun(0, 8, 0);
        return;
    }
    std::fill_n(machine.banks.chrWindows, 8, NoBank);
    std::memset(machine.ppuMemory.PatternMemory, 0xFF, sizeof machine.ppuMemory.PatternMemory);
}

// Irem's four-screen board (Napoleon Senki): a 2 KB CHR ROM bank at $0000,
// the board's RAM as CHR at $0800-$1FFF and as the two extra name tables.
void irem77Write(uint16_t address, uint8_t value) {  // $8000-$FFFF: CCCC PPPP
    if (address < RomStart) return;
    switch32k(value & 0x0F);
    switchChrRun(0, 2, maskedChrPage(2 * (value >> 4)));
}
void irem77Reset() {
    for (int slot = 2; slot < 8; ++slot) machine.banks.chrSelects[slot] = chrRamSelect(slot);
    setMirroring(0, 1, 2, 3);
}

constexpr RegisterRange Rom{0x8000, 0xFFFF};
constexpr ResetRow KeepPrgReset{{KeepBank, KeepBank, KeepBank, KeepBank}, ChrReset::Linear, true, true};

}  // namespace

extern constinit const BoardRow Bandai74161Board{
    .name = "Bandai 74161/32 (70)",
    .registers = {Rom},
    .write = bandai74161Write,
};

extern constinit const BoardRow BandaiSingleScreenBoard{
    .name = "Bandai 74161/32 one-screen (152)",
    .registers = {Rom},
    .write = bandaiSingleScreenWrite,
};

extern constinit const BoardRow Irem74161Board{
    .name = "Irem 74HC161/32 / Jaleco JF-16 (78)",
    .registers = {Rom},
    .write = irem74161Write,
};

extern constinit const BoardRow Sunsoft2OnSunsoft3Board{
    .name = "Sunsoft-2 on Sunsoft-3 (89)",
    .registers = {Rom},
    .write = sunsoft2OnSunsoft3Write,
};

extern constinit const BoardRow Sunsoft2Board{
    .name = "Sunsoft-2 (93)",
    .registers = {Rom},
    .write = sunsoft2Write,
};

// Its register covers $6000-$7FFF, so the board has no work RAM.
extern constinit const BoardRow Sunsoft1Board{
    .name = "Sunsoft-1 (184)",
    .write = sunsoft1Write,
};

extern constinit const BoardRow JalecoJf17Board{
    .name = "Jaleco JF-17 (72)",
    .registers = {Rom},
    .write = jalecoJf17Write,
    .record = recordOf<JalecoEdgeState>(),
    .recordHolds = anyLastWrite,
};

extern constinit const BoardRow JalecoJf19Board{
    .name = "Jaleco JF-19 (92)",
    .registers = {Rom},
    .resetBanks = {{0, 1, -2, -1}, ChrReset::Linear, true, true},
    .write = jalecoJf19Write,
    .record = recordOf<JalecoEdgeState>(),
    .recordHolds = anyLastWrite,
};

extern constinit const BoardRow JalecoJf13Board{
    .name = "Jaleco JF-13 (86)",
    .resetBanks = First32kReset,
    .write = jalecoJf13Write,
};

extern constinit const BoardRow JalecoChrLatchBoard{
    .name = "Jaleco JF-05..JF-11 (87)",
    .write = jalecoChrLatchWrite,
};

extern constinit const BoardRow JalecoJf11Board{
    .name = "Jaleco JF-11/JF-14 (140)",
    .resetBanks = First32kReset,
    .write = jalecoJf11Write,
};

extern constinit const BoardRow Un1romBoard{
    .name = "UN1ROM (94)",
    .registers = {Rom},
    .write = un1romWrite,
};

extern constinit const BoardRow IremTamS1Board{
    .name = "Irem TAM-S1 (97)",
    .registers = {{0x8000, 0xBFFF}},
    .resetBanks = {{-2, -1, 0, 1}, ChrReset::Linear, true, true},
    .write = iremTamS1Write,
};

extern constinit const BoardRow CrazyClimberBoard{
    .name = "UNROM, first bank fixed (180)",
    .registers = {Rom},
    .write = crazyClimberWrite,
};

extern constinit const BoardRow CnromProtectedBoard{
    .name = "CNROM with CHR disable (185)",
    .registers = {Rom},
    .write = cnromProtectedWrite,
};

extern constinit const BoardRow Nina03Board{
    .name = "NINA-03/06 multicart (113)",
    .registers = {{0x4100, 0x5FFF}},
    .resetBanks = First32kReset,
    .write = nina03Write,
};

// A reset leaves the two registers as they were.
extern constinit const BoardRow QuattroBoard{
    .name = "Camerica Quattro (232)",
    .registers = {Rom},
    .resetBanks = KeepPrgReset,
    .write = quattroWrite,
    .record = recordOf<QuattroState>(),
    .recordHolds = quattroRecordHolds,
    .reset = quattroReset,
};

extern constinit const BoardRow Irem77Board{
    .name = "Irem 74HC161/32 four-screen (77)",
    .registers = {Rom},
    .resetBanks = First32kReset,
    .write = irem77Write,
    .reset = irem77Reset,
    .chrRamPages = 8,
};

}  // namespace varkel::boards
