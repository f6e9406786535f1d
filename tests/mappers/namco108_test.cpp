#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

constexpr uint16_t Select = 0x8000, Data = 0x8001;

// A bank register loaded: its select, then its data.
std::vector<BusWrite> bank(uint8_t index, uint8_t value) { return {{Select, index}, {Data, value}}; }

// 128 KB PRG (16 banks: N - 2 = 14) and 128 KB CHR unless a row says
// otherwise. The boards without a mirroring register keep the load's
// four-screen arrangement.
const RegisterCase Namco108Cases[] = {
    {.name = "Bank6At8000", .mapper = 206, .writes = bank(6, 5), .prg = PrgBanks{5, 1, 14, 15}},
    {.name = "Bank7At9FFF", .mapper = 206, .writes = {{0x9FFE, 7}, {0x9FFF, 9}}, .prg = PrgBanks{0, 9, 14, 15}},
    {.name = "NoPrgSwapBit", .mapper = 206, .writes = bank(0x46, 3), .prg = PrgBanks{3, 1, 14, 15}},
    {.name = "NoChrInvertBit", .mapper = 206, .writes = bank(0x82, 0x20), .chr = ChrPages{0, 1, 2, 3, 32, 5, 6, 7}},
    {.name = "Chr2kBanksDropBit0", .mapper = 206, .writes = bank(0, 0x21) + bank(1, 0x07),
     .chr = ChrPages{32, 33, 6, 7, 4, 5, 6, 7}},
    {.name = "SixChrLines", .mapper = 206, .writes = bank(2, 0x7F), .chr = ChrPages{0, 1, 2, 3, 63, 5, 6, 7}},
    {.name = "FourPrgLines", .mapper = 206, .writes = bank(6, 0x13), .prg = PrgBanks{3, 1, 30, 31}, .prgPages = 16},
    {.name = "NothingAboveA000", .mapper = 206, .writes = {{0xA000, 1}, {0xC000, 1}, {0xE001, 1}},
     .prg = PrgBanks{0, 1, 14, 15}},
    // 76: R2-R5 are 2 KB banks in 2 KB units, one per quarter.
    {.name = "Namco3446Chr2kQuarters", .mapper = 76, .writes = bank(2, 3) + bank(5, 0x3F),
     .chr = ChrPages{6, 7, 2, 3, 4, 5, 126, 127}},
    {.name = "Namco3446R0AndR1ReachNothing", .mapper = 76, .writes = bank(0, 9) + bank(1, 9),
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Namco3446Prg", .mapper = 76, .writes = bank(7, 4), .prg = PrgBanks{0, 4, 14, 15}},
    // 88: CHR A16 is PPU A12.
    {.name = "Namco3433Chr2kFromTheFirst64k", .mapper = 88, .writes = bank(0, 0x45),
     .chr = ChrPages{4, 5, 2, 3, 4, 5, 6, 7}},
    {.name = "Namco3433Chr1kFromTheSecond64k", .mapper = 88, .writes = bank(2, 3),
     .chr = ChrPages{0, 1, 2, 3, 67, 5, 6, 7}},
    // 95: bit 5 of R0 gives the top name tables their page, of R1 the bottom.
    {.name = "Namco3425R0Bit5", .mapper = 95, .writes = bank(0, 0x20), .chr = ChrPages{32, 33, 2, 3, 4, 5, 6, 7},
     .mirror = {1, 1, 0, 0}},
    {.name = "Namco3425R1Bit5", .mapper = 95, .writes = bank(0, 0) + bank(1, 0x22),
     .chr = ChrPages{0, 1, 34, 35, 4, 5, 6, 7}, .mirror = Horizontal},
    {.name = "Namco3425OneKBanksLeaveTheNameTables", .mapper = 95, .writes = bank(0x82, 0x20),
     .chr = ChrPages{0, 1, 2, 3, 32, 5, 6, 7}},
    // 154: 88's CHR, and bit 6 of every write picks the one page shown.
    {.name = "Namco3453Bit6OfTheSelect", .mapper = 154, .writes = {{Select, 0x40}}, .mirror = SinglePage1},
    {.name = "Namco3453AnyAddress", .mapper = 154, .writes = {{0xE000, 0x40}, {0xC000, 0}}, .mirror = SinglePage0},
    {.name = "Namco3453ChrAs3433", .mapper = 154, .writes = bank(2, 0x43), .chr = ChrPages{0, 1, 2, 3, 67, 5, 6, 7},
     .mirror = SinglePage1},
    // 118: MMC3, with CHR bit 7 as the name-table page of the slot's register.
    {.name = "TxsromBit7OfR0AndR1", .mapper = 118, .writes = bank(0, 0x80) + bank(1, 2),
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}, .mirror = {1, 1, 0, 0}},
    {.name = "TxsromInvertedR2ToR5", .mapper = 118, .writes = bank(0x82, 0x85) + bank(0x85, 0x80),
     .chr = ChrPages{5, 1, 2, 0, 4, 5, 6, 7}, .mirror = {1, 0, 0, 1}},
    {.name = "TxsromBit7IsNoChrLine", .mapper = 118, .writes = bank(2, 0x85),
     .chr = ChrPages{0, 1, 2, 3, 5, 5, 6, 7}, .mirror = SinglePage0, .chrPages = 32},
    {.name = "TxsromIgnoresA000", .mapper = 118, .writes = {{0xA000, 1}}},
    {.name = "TxsromPrgSwap", .mapper = 118, .writes = bank(0x46, 5), .prg = PrgBanks{14, 1, 5, 15},
     .mirror = SinglePage0},
};
BOARD_REGISTER_TABLE(Namco108, Namco108Cases);

constexpr uint16_t Control = 0x8000, PrgBank = 0xE000;

// 256 KB PRG (16 KB banks 0-15). MMC1A's PRG bit 4 lets bit 3 choose the
// 128 KB half of the fixed bank too; MMC1 keeps the fixed bank whatever.
const RegisterCase Mmc1aCases[] = {
    {.name = "FixedLastOfTheFirstHalf", .mapper = 155, .writes = mmc1Commit(PrgBank, 0x12),
     .prg = PrgBanks{4, 5, 14, 15}, .prgPages = 16},
    {.name = "FixedLastOfTheSecondHalf", .mapper = 155, .writes = mmc1Commit(PrgBank, 0x1A),
     .prg = PrgBanks{20, 21, 30, 31}, .prgPages = 16},
    {.name = "FixedFirstOfTheSecondHalf", .mapper = 155, .writes = mmc1Commit(Control, 0x08) + mmc1Commit(PrgBank, 0x19),
     .prg = PrgBanks{16, 17, 18, 19}, .mirror = SinglePage0, .prgPages = 16},
    {.name = "Bit4ClearIsMmc1", .mapper = 155, .writes = mmc1Commit(PrgBank, 0x02), .prg = PrgBanks{4, 5, 30, 31},
     .prgPages = 16},
    {.name = "Mmc1KeepsItsFixedBank", .mapper = 1, .writes = mmc1Commit(PrgBank, 0x12), .prg = PrgBanks{4, 5, 30, 31},
     .prgPages = 16},
};
BOARD_REGISTER_TABLE(Mmc1a, Mmc1aCases);

}  // namespace
}  // namespace varkel::test
