#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/cpu/cpu_bus.h"
#include "core/machine/frame_loop.h"
#include "core/mappers/bank_windows.h"
#include "core/machine/run_control.h"
#include "core/ppu/ppu_registers.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// One CPU access: a write of `value`, or a read that must give `value`.
struct Access {
    enum Kind { Write, Read } kind;
    uint16_t address;
    uint8_t value;
};

Access w(uint16_t address, uint8_t value) { return {Access::Write, address, value}; }
Access r(uint16_t address, uint8_t expected) { return {Access::Read, address, expected}; }

struct RegisterCase {
    std::string name;
    std::function<void()> setUp;  // may be empty
    std::vector<Access> accesses;
    std::function<void()> check;  // may be empty
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

uint8_t& ppuByte(uint16_t address) { return *machine.ppuMemory.PpuAddressMap[address]; }

const std::vector<RegisterCase>& registerCases() {
    static const std::vector<RegisterCase> cases = {
        {"FirstReadAfterAnAddressRepeatsTheByte",
         [] {
             ppuByte(0x2000) = 0x11;
             ppuByte(0x2001) = 0x22;
             machine.ppu.vblankPeriod = 1;
         },
         {w(0x2006, 0x20), w(0x2006, 0x00), r(0x2007, 0x11), r(0x2007, 0x11), r(0x2007, 0x22)},
         [] { EXPECT_EQ(machine.ppu.vramAddress, 0x2002); }},
        // A write ends the pause the address write left: the read after it
        // moves on like any other.
        {"WriteThenReadAfterAnAddress",
         [] {
             ppuByte(0x2006) = 0x66;
             machine.ppu.vblankPeriod = 1;
         },
         {w(0x2006, 0x20), w(0x2006, 0x05), w(0x2007, 0xAA), r(0x2007, 0x66)},
         [] {
             EXPECT_EQ(ppuByte(0x2005), 0xAA);
             EXPECT_EQ(machine.ppu.vramAddress, 0x2007);
         }},
        // Palette uploads step over the entries that mirror the backdrop by
        // reading: each read after a write must move on by one.
        {"ReadsBetweenWritesStepOverPaletteEntries",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2006, 0x3F), w(0x2006, 0x00), w(0x2007, 0x0F), w(0x2007, 0x01), w(0x2007, 0x02), w(0x2007, 0x03),
          r(0x2007, 0x00), w(0x2007, 0x05), w(0x2007, 0x06), w(0x2007, 0x07)},
         [] {
             const uint8_t* palette = machine.ppuMemory.PaletteMemory;
             EXPECT_EQ(palette[0], 0x0F) << "the backdrop keeps its colour";
             EXPECT_EQ(palette[4], 0x00);
             EXPECT_EQ(palette[5], 0x05);
             EXPECT_EQ(palette[7], 0x07);
         }},
        {"WriteRightAfterAnAddressThenReads",
         [] {
             ppuByte(0x2101) = 0x31;
             ppuByte(0x2102) = 0x32;
             machine.ppu.vblankPeriod = 1;
         },
         {w(0x2006, 0x21), w(0x2006, 0x00), w(0x2007, 0x30), r(0x2007, 0x31), r(0x2007, 0x32)},
         [] { EXPECT_EQ(machine.ppu.vramAddress, 0x2103); }},
        {"ChrRomDropsPatternWrites",
         [] {
             machine.cartridge.chrBankCount = 8;
             ppuByte(0x1FFF) = 0x5A;
             machine.ppu.vblankPeriod = 1;
         },
         {w(0x2006, 0x1F), w(0x2006, 0xFF), w(0x2007, 0x01), w(0x2007, 0x02)},
         [] {
             EXPECT_EQ(ppuByte(0x1FFF), 0x5A);
             EXPECT_EQ(ppuByte(0x2000), 0x02) << "the name table behind it takes its write";
             EXPECT_EQ(machine.ppu.vramAddress, 0x2001);
         }},
        {"ChrRamTakesPatternWrites",
         [] {
             machine.cartridge.chrBankCount = 0;
             machine.ppu.vblankPeriod = 1;
         },
         {w(0x2006, 0x00), w(0x2006, 0x10), w(0x2007, 0x77)},
         [] { EXPECT_EQ(ppuByte(0x0010), 0x77); }},
        {"AddressWrapsAfterTheTop",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2000, 0x04), w(0x2006, 0x3F), w(0x2006, 0xE5), w(0x2007, 0x01)},
         [] { EXPECT_EQ(machine.ppu.vramAddress, 0x0005); }},
        {"StatusReadRestartsTheAddressPair",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2006, 0x21), r(0x2002, 0x00), w(0x2006, 0x23), w(0x2006, 0x08)},
         [] { EXPECT_EQ(machine.ppu.vramAddress, 0x2308); }},
        {"ScrollAndAddressShareOneToggle",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2005, 0x10), w(0x2006, 0x45)},
         [] {
             EXPECT_EQ(machine.ppu.vramAddress, 0x0045) << "the address write completed the pair";
             EXPECT_EQ(machine.ppu.scrollX, 0x10);
         }},
        {"StatusReadRestartsTheScrollPair",
         {},
         {w(0x2005, 0x10), r(0x2002, 0x00), w(0x2005, 0x20)},
         [] {
             EXPECT_EQ(machine.ppu.scrollX, 0x20);
             EXPECT_EQ(machine.ppu.scrollY, 0);
         }},
        {"StatusReadClearsVblank",
         [] {
             machine.ppu.vblank = 1;
             machine.ppu.sprite0Hit = 1;
         },
         {r(0x2002, 0xC0), r(0x2002, 0x40)},
         {}},
        {"VerticalScrollOfTwoHundredFortyOrMoreIsZero",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2005, 7), w(0x2005, 239), w(0x2005, 7), w(0x2005, 240)},
         [] { EXPECT_EQ(machine.ppu.scrollY, 0); }},
        {"PaletteMirrors",
         [] { machine.ppu.vblankPeriod = 1; },
         {w(0x2006, 0x3F), w(0x2006, 0x10), w(0x2007, 0x21), w(0x2006, 0x3F), w(0x2006, 0x14), w(0x2007, 0x22),
          w(0x2006, 0x3F), w(0x2006, 0x30), r(0x2007, 0x21)},
         [] {
             const uint8_t* palette = machine.ppuMemory.PaletteMemory;
             EXPECT_EQ(palette[0], 0x21);
             EXPECT_EQ(palette[20], 0x22);
             EXPECT_EQ(palette[4], 0x00);
             EXPECT_EQ(palette[16], 0x00);
         }},
        {"RegistersRepeatEveryEightBytes",
         [] {
             machine.ppu.vblank = 1;
             machine.ppu.vblankPeriod = 1;
             ppuByte(0x2345) = 0x66;
         },
         {w(0x2008, 0x80), w(0x3FFD, 0x45), r(0x200A, 0x80), r(0x3FFA, 0), w(0x3FFE, 0x23), w(0x2FFE, 0x45),
          r(0x3FFF, 0x66), r(0x2000, 0), r(0x3FF9, 0)},
         [] {
             EXPECT_EQ(machine.ppu.nmiOnVblank, 1);
             EXPECT_EQ(machine.ppu.scrollX, 0x45);
             EXPECT_EQ(machine.ppu.vramAddress, 0x2345);
         }},
        {"SpriteAddressSkipsOneReadIncrement",
         [] {
             for (int i = 0; i < 256; ++i) machine.ppu.oam[i] = static_cast<uint8_t>(i);
         },
         {w(0x2003, 5), r(0x2004, 5), r(0x2004, 5), r(0x2004, 6)},
         {}},
        {"SpriteWritesWrapAtTheTop",
         {},
         {w(0x2003, 0xFF), w(0x2004, 0xAB), w(0x2004, 0xCD)},
         [] {
             EXPECT_EQ(machine.ppu.oam[255], 0xAB);
             EXPECT_EQ(machine.ppu.oam[0], 0xCD);
             EXPECT_EQ(machine.ppu.oamAddress, 1);
         }},
        {"AddressDuringVblankMovesOnlyTheAddress",
         [] {
             machine.ppu.vblankPeriod = 1;
             machine.ppu.scrollX = 9;
             machine.ppu.renderLine = 100;
         },
         {w(0x2006, 0x23), w(0x2006, 0x45)},
         [] {
             EXPECT_EQ(machine.ppu.vramAddress, 0x2345);
             EXPECT_EQ(machine.ppu.scrollX, 9);
             EXPECT_EQ(machine.ppu.renderLine, 100);
             EXPECT_EQ(machine.ppu.renderLineFromAddress, 0);
         }},
        // Line 210 of name table 0 (coarse Y 26, fine Y 2) is shown by the
        // next drawn line: its renderLine, one step on, is 210 - 8.
        {"AddressInThePictureMovesThePicture",
         [] {
             machine.ppu.scrollY = 50;
             machine.ppu.nameTableBase = 0x2C00;
         },
         {w(0x2006, 0x23), w(0x2006, 0x45)},
         [] {
             const PpuState& ppu = machine.ppu;
             EXPECT_EQ(ppu.vramAddress, 0x2345);
             EXPECT_EQ(ppu.nameTableBase, 0x2000);
             EXPECT_EQ(ppu.renderLine, 210 - 9);
             EXPECT_EQ(ppu.scrollX, 40);
             EXPECT_EQ(ppu.scrollY, 0);
             EXPECT_EQ(ppu.renderLineFromAddress, 1);
         }},
        // The mid-picture sequence: name table 1, Y = $5B (coarse 11, fine 3),
        // X = $2D (coarse 5, fine 5), then the low byte of the address they form.
        {"ScrollSplitTakesTheLatch",
         {},
         {w(0x2006, 0x04), w(0x2005, 0x5B), w(0x2005, 0x2D), w(0x2006, 0x65)},
         [] {
             const PpuState& ppu = machine.ppu;
             EXPECT_EQ(ppu.vramAddress, 0x3565);
             EXPECT_EQ(ppu.nameTableBase, 0x2400);
             EXPECT_EQ(ppu.renderLine, 0x5B - 9);
             EXPECT_EQ(ppu.scrollX, 0x2D);
             EXPECT_EQ(ppu.scrollY, 0);
         }},
        {"VerticalScrollInThePictureWaitsForTheNextFrame",
         [] { machine.ppu.scrollY = 50; },
         {w(0x2005, 0x08), w(0x2005, 100)},
         [] {
             EXPECT_EQ(machine.ppu.scrollX, 0x08) << "the horizontal scroll acts at once";
             EXPECT_EQ(machine.ppu.scrollY, 50);
             machine.frame.scanline = static_cast<uint16_t>(machine.timing.linesPerFrame - 1);
             nextScanline();
             EXPECT_EQ(machine.ppu.scrollY, 100) << "from the frame start";
         }},
        {"ControlBits",
         {},
         {w(0x2000, 0xBE), w(0x2001, 0x18)},
         [] {
             const PpuState& ppu = machine.ppu;
             EXPECT_EQ(ppu.nmiOnVblank, 1);
             EXPECT_EQ(ppu.tallSprites, 1);
             EXPECT_EQ(ppu.backgroundTableHigh, 1);
             EXPECT_EQ(ppu.spriteTableHigh, 1);
             EXPECT_EQ(ppu.increment32, 1);
             EXPECT_EQ(ppu.nameTableBase, 0x2800);
             EXPECT_EQ(ppu.showSprites, 1);
             EXPECT_EQ(ppu.showBackground, 1);
         }},
        {"MaskTakesGreyClippingAndEmphasis",
         {},
         {w(0x2001, 0xA5)},
         [] {
             const PpuState& ppu = machine.ppu;
             EXPECT_EQ(ppu.emphasis, 5) << "red and blue";
             EXPECT_EQ(ppu.greyscale, 1);
             EXPECT_EQ(ppu.clipBackgroundLeft, 1);
             EXPECT_EQ(ppu.clipSpritesLeft, 0);
             EXPECT_EQ(ppu.showSprites, 0);
             EXPECT_EQ(ppu.showBackground, 0);
         }},
        {"ControlWriteInVblankRaisesNoNmi",
         [] {
             machine.ppu.vblank = 1;
             machine.cpu.PC = 0x8000;
         },
         {w(0x2000, 0x80)},
         [] { EXPECT_EQ(machine.cpu.PC, 0x8000); }},
    };
    return cases;
}

class PpuRegisterTest : public MachineTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(PpuRegisterTest, AccessesGiveTheWrittenResults) {
    const RegisterCase& c = GetParam();
    if (c.setUp) c.setUp();
    for (size_t i = 0; i < c.accesses.size(); ++i) {
        const Access& a = c.accesses[i];
        if (a.kind == Access::Write) {
            cpuWrite(a.address, a.value);
        } else {
            EXPECT_EQ(cpuRead(a.address), a.value) << "access " << i << ", read of $" << std::hex << a.address;
        }
    }
    if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(Sequences, PpuRegisterTest, ::testing::ValuesIn(registerCases()),
                         [](const auto& info) { return info.param.name; });

using SpriteDmaTest = MachineTest;

TEST_F(SpriteDmaTest, CopiesThePageTheCpuSeesAndLeavesTheAddress) {
    struct PageCase {
        uint8_t page;
        bool hasStorage;  // register pages reach only never-written bytes
    } const pages[] = {{0x02, true}, {0x09, true}, {0x60, true}, {0x80, true}, {0x20, false}, {0x40, false}};
    powerOnWithProgram({0xEA});
    for (const PageCase& c : pages) {
        for (int i = 0; i < 256; ++i) {
            if (c.hasStorage) *machine.bus.CpuAddressMap[c.page * 256 + i] = static_cast<uint8_t>(i ^ 0x5A);
        }
        std::fill(std::begin(machine.ppu.oam), std::end(machine.ppu.oam), 0xEE);
        machine.ppu.oamAddress = 7;
        cpuWrite(0x4014, c.page);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(machine.ppu.oam[i], c.hasStorage ? (i ^ 0x5A) : 0) << "page $" << std::hex << int(c.page) << " byte " << i;
        }
        EXPECT_EQ(machine.ppu.oamAddress, 7);
    }
}

using PpuPowerOnTest = MachineTest;

TEST_F(PpuPowerOnTest, ClearsOnlyTheNameTablePagesTheMirroringReaches) {
    setMirroring(0, 0, 2, 2);
    uint8_t* tiles = machine.ppuMemory.nameTables.TileBytes;
    for (int page = 0; page < 4; ++page) tiles[page * TilesPerPage + 10] = static_cast<uint8_t>(0x40 + page);
    machine.ppuMemory.PaletteMemory[3] = 0x16;
    powerOnWithProgram({0xEA});
    EXPECT_EQ(tiles[0 * TilesPerPage + 10], 0);
    EXPECT_EQ(tiles[1 * TilesPerPage + 10], 0x41);
    EXPECT_EQ(tiles[2 * TilesPerPage + 10], 0);
    EXPECT_EQ(tiles[3 * TilesPerPage + 10], 0x43);
    EXPECT_EQ(machine.ppuMemory.PaletteMemory[3], 0);
}

}  // namespace
}  // namespace varkel::test
