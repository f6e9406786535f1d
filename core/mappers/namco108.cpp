// The Namco 108 family: MMC3's bank select and bank data at $8000/$8001
// (repeated up to $9FFF) without its modes, mirroring register, RAM switch or
// counter; the mirroring is wired on the board. Boards 206, 76, 88, 95 and
// 154 differ only in how the CHR registers reach the pattern and name-table
// memories. TxSROM (118) is a whole MMC3 whose CHR A17 drives the name-table
// RAM's A10 instead of $A000.
#include "core/mappers/namco108.h"

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc3_registers.h"

namespace varkel::boards {

namespace {

Namco108State& namco() { return boardState<Namco108State>(); }

// How a board passes CHR register `index` (0-5) to the PPU.
using ChrRegisterWrite = void (*)(int index, uint8_t value);

// $8000-$9FFF: even addresses name the register (the mode bits are not
// there), odd ones load it. The chip has six CHR lines (64 KB) and four PRG
// lines (128 KB); registers 6 and 7 switch $8000 and $A000.
void namco108Write(uint16_t address, uint8_t value, ChrRegisterWrite chr) {
    if (address < 0x8000 || address > 0x9FFF) return;
    Mmc3State& s = namco().registers;
    if ((address & 1) == 0) {
        s.bankIndex = value & 7;
    } else if (s.bankIndex >= 6) {
        mmc3BankData(value & 0x0F);
    } else {
        chr(s.bankIndex, value & 0x3F);
    }
}

// The name tables are read as the pattern addresses $0000-$0FFF would be, so
// the register serving pattern slot q gives name table q its page: R0 for the
// top two and R1 for the bottom two, or R2-R5 one each with chrInvert.
void mirrorFromChrRegisters() {
    const Namco108State& s = namco();
    uint8_t pages[4];
    for (int q = 0; q < 4; ++q) {
        const int reg = s.registers.chrInvert ? 2 + q : q / 2;
        pages[q] = (s.nameTableBits >> reg) & 1;
    }
    setMirroring(pages[0], pages[1], pages[2], pages[3]);
}

void keepNameTableBit(int index, bool set) {
    uint8_t& bits = namco().nameTableBits;
    bits = static_cast<uint8_t>(set ? bits | 1 << index : bits & ~(1 << index));
}

void standardChr(int index, uint8_t value) { placeMmc3ChrBank(index, maskedChrPage(value)); }

// Boards 88 and 154: PPU A12 is CHR A16, so the 2 KB banks come from the
// first 64 KB and the 1 KB banks from the second.
void chrA16FromPpuA12(int index, uint8_t value) {
    placeMmc3ChrBank(index, maskedChrPage(index < 2 ? value : value | 0x40));
}

// Board 76: R2-R5 are 2 KB banks for $0000, $0800, $1000, $1800; R0 and R1
// reach nothing.
void chr2kQuarters(int index, uint8_t value) {
    if (index >= 2) switchChrRun(2 * (index - 2), 2, maskedChrPage(2 * value));
}

// Board 95: bit 5 (CHR A15) of R0 and R1 also picks the page of the top and
// the bottom name tables.
void chrWithNameTableBit5(int index, uint8_t value) {
    standardChr(index, value);
    if (index >= 2) return;
    keepNameTableBit(index, value & 0x20);
    mirrorFromChrRegisters();
}

void board206Write(uint16_t address, uint8_t value) { namco108Write(address, value, standardChr); }
void board76Write(uint16_t address, uint8_t value) { namco108Write(address, value, chr2kQuarters); }
void board88Write(uint16_t address, uint8_t value) { namco108Write(address, value, chrA16FromPpuA12); }
void board95Write(uint16_t address, uint8_t value) { namco108Write(address, value, chrWithNameTableBit5); }

// Board 154: every write to $8000-$FFFF also sets the one page all four
// name tables show, from bit 6.
void board154Write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    mirror(value & 0x40 ? Mirroring::SinglePage1 : Mirroring::SinglePage0);
    namco108Write(address, value, chrA16FromPpuA12);
}

// TxSROM: CHR register bit 7 is the name-table page, not CHR A17; $A000's
// mirroring reaches nothing.
void txsromWrite(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    const uint16_t reg = address & 0xE001;
    if (reg == 0xA000) return;
    if (reg == 0x8001 && namco().registers.bankIndex < 6) {
        keepNameTableBit(namco().registers.bankIndex, value & 0x80);
        value &= 0x7F;
    }
    mmc3Write(address, value);
    if (address < 0xA000) mirrorFromChrRegisters();
}

// TQROM: a CHR bank number with bit 6 set names a page of the board's 8 KB
// CHR RAM instead of the 64 KB CHR ROM.
void tqromWrite(uint16_t address, uint8_t value) {
    const Mmc3State& s = namco().registers;
    if (address < 0x8000 || (address & 0xE001) != 0x8001 || s.bankIndex >= 6) return mmc3Write(address, value);
    placeMmc3ChrBank(s.bankIndex, value & 0x40 ? chrRamSelect(value & 7) : maskedChrPage(value & 0x3F));
}

bool namco108RecordHolds(const uint8_t* bytes) {
    const Namco108State s = stagedRecord<Namco108State>(bytes);
    return mmc3RecordHolds(bytes) && s.registers.prgSwap == 0 && s.registers.chrInvert == 0 &&
           s.nameTableBits <= 0x3F;
}

bool txsromRecordHolds(const uint8_t* bytes) {
    return mmc3RecordHolds(bytes) && stagedRecord<Namco108State>(bytes).nameTableBits <= 0x3F;
}

constexpr RegisterRange Namco108Registers = {0x8000, 0x9FFF};

}  // namespace

extern constinit const BoardRow Namco108Board{
    .name = "Namco 108",
    .registers = {Namco108Registers},
    .write = board206Write,
    .record = recordOf<Namco108State>(),
    .recordHolds = namco108RecordHolds,
};

extern constinit const BoardRow Namco3446Board{
    .name = "Namco 3446",
    .registers = {Namco108Registers},
    .write = board76Write,
    .record = recordOf<Namco108State>(),
    .recordHolds = namco108RecordHolds,
};

extern constinit const BoardRow Namco3433Board{
    .name = "Namco 3433",
    .registers = {Namco108Registers},
    .write = board88Write,
    .record = recordOf<Namco108State>(),
    .recordHolds = namco108RecordHolds,
};

extern constinit const BoardRow Namco3425Board{
    .name = "Namco 3425",
    .registers = {Namco108Registers},
    .write = board95Write,
    .record = recordOf<Namco108State>(),
    .recordHolds = namco108RecordHolds,
};

extern constinit const BoardRow Namco3453Board{
    .name = "Namco 3453",
    .registers = {{0x8000, 0xFFFF}},
    .write = board154Write,
    .record = recordOf<Namco108State>(),
    .recordHolds = namco108RecordHolds,
};

extern constinit const BoardRow TxsromBoard{
    .name = "TxSROM",
    .registers = {{0x8000, 0xFFFF}},
    .write = txsromWrite,
    .record = recordOf<Namco108State>(),
    .recordHolds = txsromRecordHolds,
    .scanline = mmc3Scanline,
    .savesWithoutBattery = true,
};

extern constinit const BoardRow TqromBoard{
    .name = "TQROM (119)",
    .registers = {{0x8000, 0xFFFF}},
    .write = tqromWrite,
    .record = recordOf<Namco108State>(),
    .recordHolds = mmc3RecordHolds,
    .scanline = mmc3Scanline,
    .savesWithoutBattery = true,
    .chrRamPages = 8,
};

}  // namespace varkel::boards
