#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

class AddressingTest : public InstructionTest {};

struct ReadCase {
    const char* name;
    std::initializer_list<uint8_t> instruction;
    uint8_t x, y;
    uint16_t expectedAddress;
};

TEST_F(AddressingTest, EffectiveAddressesWrapAsThe6502Does) {
    const ReadCase cases[] = {
        {"LDA $FFFF,X wraps to $0000", {0xBD, 0xFF, 0xFF}, 1, 0, 0x0000},
        {"LDA $F0,X stays in page zero", {0xB5, 0xF0}, 0x20, 0, 0x0010},
        {"LDX $80,Y stays in page zero", {0xB6, 0x80}, 0, 0x90, 0x0010},
        {"LDA ($F0,X) with X=$1F reads the pointer at $0F", {0xA1, 0xF0}, 0x1F, 0, 0x0634},
        {"LDA ($F0,X) with X=$0F reads the pointer at $FF/$00", {0xA1, 0xF0}, 0x0F, 0, 0x0512},
        {"LDA ($FF),Y takes the high byte from $00", {0xB1, 0xFF}, 0, 2, 0x0514},
    };
    for (const ReadCase& c : cases) {
        poke(0x000F, {0x34, 0x06});
        poke(0x00FF, {0x12});
        poke(0x0000, {0x05});
        machine.cpu.X = c.x;
        machine.cpu.Y = c.y;
        runAt0200(c.instruction);
        EXPECT_EQ(machine.instruction.effectiveAddress, c.expectedAddress) << c.name;
        EXPECT_EQ(machine.instruction.operandIsAddress, 1) << c.name;
    }
}

TEST_F(AddressingTest, IndirectJumpTakesItsHighByteFromTheSamePage) {
    poke(0x10FF, {0x34});
    poke(0x1000, {0x12});
    poke(0x1100, {0x99});
    runAt0200({0x6C, 0xFF, 0x10});
    EXPECT_EQ(machine.cpu.PC, 0x1234);
}

TEST_F(AddressingTest, CyclesAreChargedFromTheTableAlone) {
    struct CycleCase {
        const char* name;
        std::initializer_list<uint8_t> instruction;
        uint8_t p;
        int cycles;
    };
    const CycleCase cases[] = {
        {"BNE taken", {0xD0, 0x10}, 0, 3},
        {"BNE not taken", {0xD0, 0x10}, FlagZero, 3},
        {"LDA abs,X across a page", {0xBD, 0xFF, 0x12}, 0, 4},
        {"STA abs,X", {0x9D, 0x00, 0x03}, 0, 4},
        {"STA (zp),Y", {0x91, 0x10}, 0, 5},
        {"NOP $3A", {0x3A}, 0, 2},
        {"NOP zp $04", {0x04, 0x10}, 0, 3},
        {"NOP zp,X $54", {0x54, 0x10}, 0, 4},
        {"NOP abs,X across a page", {0x1C, 0xFF, 0x12}, 0, 4},
        {"LAX (zp),Y", {0xB3, 0x10}, 0, 5},
        {"DCP abs,Y", {0xDB, 0x00, 0x03}, 0, 7},
        {"ISC (zp,X)", {0xE3, 0x10}, 0, 8},
        {"undefined $02", {0x02}, 0, 2},
    };
    machine.cpu.X = 1;
    for (const CycleCase& c : cases) {
        machine.cpu.P = c.p;
        EXPECT_EQ(runAt0200(c.instruction), c.cycles) << c.name;
    }
}

// The opcodes that halt the console stay one-byte no-ops that let the window
// handle its messages twice.
TEST_F(AddressingTest, UndefinedOpcodesAdvanceOneBytePumpingTwice) {
    for (uint8_t opcode : {0x02, 0x12, 0x72, 0xB2, 0xF2}) {
        uint64_t before = host.pumpCount;
        EXPECT_EQ(runAt0200({opcode, 0xA9, 0x01}), 2) << std::hex << int(opcode);
        EXPECT_EQ(machine.cpu.PC, 0x0201) << std::hex << int(opcode);
        EXPECT_EQ(host.pumpCount - before, 2u) << std::hex << int(opcode);
    }
}

TEST_F(AddressingTest, ARunOfUndefinedBytesStillEndsTheScanline) {
    for (uint16_t a = 0x0200; a < 0x0400; ++a) poke(a, {0x02});
    machine.cpu.PC = 0x0200;
    machine.run.cyclesLeft = 113;
    runScanlineInstructions();
    EXPECT_EQ(machine.cpu.PC, 0x0200 + 57);
}

TEST_F(AddressingTest, ImmediateStoreWritesToPageZero) {
    machine.cpu.A = 0x77;
    EXPECT_EQ(runAt0200({0x89, 0x10}), 2);
    EXPECT_EQ(cpuRead(0x0010), 0x77);
}

TEST_F(AddressingTest, OperandBytesAreReadThroughTheirOwnWindow) {
    powerOnWithProgram({});
    machine.bus.PrgView[0x3FFE] = 0xAD;  // LDA $xxxx at $BFFE
    machine.bus.PrgView[0x3FFF] = 0x10;
    machine.bus.PrgView[0x4000] = 0x00;  // first byte of the $C000 window
    poke(0x0010, {0x5C});
    machine.cpu.PC = 0xBFFE;
    stepInstruction();
    EXPECT_EQ(machine.instruction.effectiveAddress, 0x0010);
    EXPECT_EQ(machine.cpu.A, 0x5C);
}

TEST_F(AddressingTest, OperandFetchesIgnoreTheTraps) {
    machine.cartridge.sramEnabled = 0;
    machine.bus.BatteryRam[0x100] = 0xEE;
    machine.cpu.PC = 0x60FF;
    machine.bus.BatteryRam[0xFF] = 0xA9;  // LDA #$EE, fetched from cartridge RAM although it is disabled
    stepInstruction();
    EXPECT_EQ(machine.cpu.A, 0xEE);
}

}  // namespace
}  // namespace varkel::test
