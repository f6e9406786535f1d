#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/cpu/cpu_bus.h"
#include "core/input/game_genie.h"
#include "core/machine/run_control.h"
#include "core/mappers/bank_windows.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

using GameGenieTest = MachineTest;
using Lines = std::vector<std::string>;

TEST_F(GameGenieTest, DecodesLettersIntoAddressValueAndCompare) {
    struct Case {
        const char* line;
        uint8_t eightLetters;
        uint16_t address;
        uint8_t value, compare;
    };
    const Case cases[] = {
        {"GXSXGKSV", 1, 0xA4DC, 0x2C, 0xED}, {"gxsxgksv", 1, 0xA4DC, 0x2C, 0xED}, {"GxSxGkSv", 1, 0xA4DC, 0x2C, 0xED},
        {"AAAAAA", 0, 0x8000, 0x00, 0x00},   {"NNNNNNNN", 1, 0xFFFF, 0xFF, 0xFF},
        {"AAAAAE", 0, 0x8000, 0x08, 0x00},    // a 6-letter code takes value bit 3 from letter 6
        {"AAAAAEAA", 1, 0x8000, 0x00, 0x08},  // an 8-letter one from letter 8; letter 6 feeds compare
        {"AAEAAA", 0, 0x8000, 0x00, 0x00},    // bit 3 of letter 3 is unused
    };
    for (const Case& c : cases) {
        ASSERT_EQ(decodeGenieCodes({c.line}).size(), 1u) << c.line;
        const GenieCode& code = machine.genie.genieCodes[0];
        EXPECT_EQ(code.eightLetters, c.eightLetters) << c.line;
        EXPECT_EQ(code.address, c.address) << c.line;
        EXPECT_EQ(code.value, c.value) << c.line;
        EXPECT_EQ(code.compare, c.compare) << c.line;
    }
}

TEST_F(GameGenieTest, KeepsOnlyTheCodesInCapitalsAndInOrder) {
    const Lines memo{"GXSXGKSV", "gxsxgksv", "AAAAAAA", "", "GxSxGkSv", "AAAAAA ", " AAAAA", "AAAAAB", "sxiopo"};
    EXPECT_EQ(decodeGenieCodes(memo), (Lines{"GXSXGKSV", "GXSXGKSV", "GXSXGKSV", "SXIOPO"}));
    EXPECT_EQ(machine.genie.genieCodeCount, 4);
    EXPECT_EQ(machine.genie.genieCodes[3].address, 0x91D9) << "SXIOPO is the fourth code";

    EXPECT_TRUE(decodeGenieCodes({"AAAAAAA"}).empty());
    EXPECT_EQ(machine.genie.genieCodeCount, 0) << "each decode starts a new table";
}

// What a loaded state's table shows in the memo: each code in the letters
// that decode to it, the third letter's spare bit set for 8-letter codes.
TEST_F(GameGenieTest, ActiveCodesAreSpelledAsTheyDecode) {
    const Lines typed{"GXSXGKSV", "AAAAAA", "NNNNNNNN", "SXIOPO", "AAAAAE", "AAAAAEAA", "aaeaaa", "YEUZUGAA"};
    decodeGenieCodes(typed);
    EXPECT_EQ(activeGenieCodes(),
              (Lines{"GXSXGKSV", "AAAAAA", "NNNNNNNN", "SXIOPO", "AAAAAE", "AAEAAEAA", "AAAAAA", "YEUZUGAA"}));
    const GenieTable decoded = machine.genie;
    decodeGenieCodes(activeGenieCodes());
    for (int i = 0; i < decoded.genieCodeCount; ++i) {
        const GenieCode &a = decoded.genieCodes[i], &b = machine.genie.genieCodes[i];
        EXPECT_EQ(std::tie(a.eightLetters, a.address, a.value, a.compare),
                  std::tie(b.eightLetters, b.address, b.value, b.compare)) << typed[i];
    }
}

TEST_F(GameGenieTest, CodesPastTheFiftiethAreDropped) {
    Lines memo(MaxGenieCodes + 2, "AAAAAA");
    EXPECT_EQ(decodeGenieCodes(memo).size(), size_t(MaxGenieCodes));
    EXPECT_EQ(machine.genie.genieCodeCount, MaxGenieCodes);
}

// Every PRG bank is filled with its own number; window 0 ($8000) is switched
// between banks 3 and 5 while an 8-letter code wants 5 and a 6-letter code
// patches window 1 ($A000) whatever is mapped there.
TEST_F(GameGenieTest, AnEightLetterCodePatchesOnlyWhileItsBankIsMapped) {
    machine.genie.genieCodes[0] = {1, 0x8123, 0x77, 5};
    machine.genie.genieCodes[1] = {0, 0xA000, 0x66, 0};
    machine.genie.genieCodeCount = 2;
    for (int bank = 0; bank < 8; ++bank) std::fill_n(machine.PrgImage + bank * PrgBankSize, PrgBankSize, bank);
    machine.cartridge.prgBankCount = 8;
    powerOn();
    ASSERT_EQ(cpuRead(0x8123), 0) << "power-on maps bank 0, which does not match";
    EXPECT_EQ(cpuRead(0xA000), 0x66) << "six letters patch at power-on";

    struct Step {
        int16_t bank;
        uint8_t read;
    };
    for (Step step : {Step{3, 3}, Step{5, 0x77}, Step{3, 3}, Step{5, 0x77}}) {
        machine.banks.prgSelects[0] = step.bank;
        machine.banks.prgSelects[1] = static_cast<int16_t>(step.bank + 1);
        applyPrgSelects();
        EXPECT_EQ(cpuRead(0x8123), step.read) << "bank " << step.bank;
        EXPECT_EQ(cpuRead(0x8124), step.bank) << "neighbours keep their bytes";
        EXPECT_EQ(cpuRead(0xA000), 0x66);
    }
}

// Codes at one address apply in table order: a later 6-letter code wins, a
// later 8-letter code compares with what the earlier one left.
TEST_F(GameGenieTest, CodesAtOneAddressApplyInTableOrder) {
    powerOnWithProgram({0x10});
    machine.genie.genieCodes[0] = {0, 0x8000, 0x20, 0};
    machine.genie.genieCodes[1] = {1, 0x8000, 0x30, 0x20};
    machine.genie.genieCodes[2] = {1, 0x8000, 0x40, 0x10};
    machine.genie.genieCodeCount = 3;
    applyGenieCodes();
    EXPECT_EQ(cpuRead(0x8000), 0x30);
}

}  // namespace
}  // namespace varkel::test
