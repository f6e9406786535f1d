#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "tests/support/machine_fixture.h"

// The undocumented opcodes' cases that the external CPU suites leave open.
namespace varkel::test {
namespace {

class UndocumentedOpcodeTest : public InstructionTest {};

constexpr uint8_t ArithmeticFlags = FlagNegative | FlagOverflow | FlagZero | FlagCarry;

// ARR: A AND the byte, rotated right through the carry; the carry then comes
// from bit 6 of the result and V from bit 6 xor bit 5, not from the rotation.
TEST_F(UndocumentedOpcodeTest, ArrTakesCarryAndOverflowFromTheResult) {
    const struct {
        uint8_t a, m, carryIn, aAfter, flagsAfter;
    } cases[] = {
        {0xFF, 0xFF, 1, 0xFF, FlagNegative | FlagCarry},  // bits 6 and 5 both set: no overflow
        {0xFF, 0x80, 0, 0x40, FlagOverflow | FlagCarry},  // bit 6 only
        {0x40, 0xFF, 0, 0x20, FlagOverflow},              // bit 5 only
        {0x01, 0xFF, 0, 0x00, FlagZero},                  // bit 0 rotated out is not the carry
        {0x00, 0xFF, 1, 0x80, FlagNegative},
    };
    for (const auto& c : cases) {
        machine.cpu.A = c.a;
        machine.cpu.P = FlagBit5 | (c.carryIn ? FlagCarry : 0) | FlagOverflow;
        runAt0200({0x6B, c.m});
        EXPECT_EQ(machine.cpu.A, c.aAfter) << std::hex << int(c.a) << " " << int(c.m);
        EXPECT_EQ(machine.cpu.P & ArithmeticFlags, c.flagsAfter) << std::hex << int(c.a) << " " << int(c.m);
    }
}

// AXS: X = (A AND X) - byte like a compare: the carry in is not a borrow, the
// carry out says "no borrow", V is left alone and A is unchanged.
TEST_F(UndocumentedOpcodeTest, AxsSubtractsFromAAndXLikeACompare) {
    const struct {
        uint8_t a, x, m, pBefore, xAfter, flagsAfter;
    } cases[] = {
        {0xF0, 0x3C, 0x10, 0, 0x20, FlagCarry},
        {0xFF, 0x05, 0x06, FlagCarry, 0xFF, FlagNegative},
        {0xFF, 0x05, 0x05, 0, 0x00, FlagZero | FlagCarry},
        {0x0F, 0xF0, 0x01, FlagOverflow, 0xFF, FlagNegative | FlagOverflow},
    };
    for (const auto& c : cases) {
        machine.cpu.A = c.a;
        machine.cpu.X = c.x;
        machine.cpu.P = c.pBefore;
        runAt0200({0xCB, c.m});
        EXPECT_EQ(machine.cpu.X, c.xAfter) << std::hex << int(c.a) << " " << int(c.x) << " " << int(c.m);
        EXPECT_EQ(machine.cpu.A, c.a);
        EXPECT_EQ(machine.cpu.P & ArithmeticFlags, c.flagsAfter) << std::hex << int(c.a) << " " << int(c.x);
    }
}

// The combined read-modify-write opcodes store the modified byte, and its
// carry out feeds the accumulator operation that follows.
TEST_F(UndocumentedOpcodeTest, CombinedOpcodesPassTheModifiedByteAndItsCarryOn) {
    const struct {
        const char* name;
        uint8_t opcode;  // zero-page form
        uint8_t a, m, carryIn, aAfter, mAfter, flagsAfter;
    } cases[] = {
        {"RRA: rotated-out bit is the carry in", 0x67, 0x10, 0x01, 0, 0x11, 0x00, 0},
        {"RRA: carry rotated in, none out", 0x67, 0x10, 0x02, 1, 0x91, 0x81, FlagNegative},
        {"RRA: carry out of both steps", 0x67, 0x01, 0xFF, 1, 0x01, 0xFF, FlagCarry},
        {"ISC: increment wraps, then subtract", 0xE7, 0x05, 0xFF, 1, 0x05, 0x00, FlagCarry},
        {"ISC: borrow", 0xE7, 0x10, 0x10, 1, 0xFF, 0x11, FlagNegative},
        {"DCP: compare with the decremented byte", 0xC7, 0x10, 0x11, 0, 0x10, 0x10, FlagZero | FlagCarry},
        {"SLO: bit 7 shifted out is the carry", 0x07, 0x01, 0x80, 0, 0x01, 0x00, FlagCarry},
        {"RLA: carry rotated in, then AND", 0x27, 0x03, 0x80, 1, 0x01, 0x01, FlagCarry},
        {"SRE: bit 0 shifted out, then EOR", 0x47, 0x80, 0x03, 0, 0x81, 0x01, FlagNegative | FlagCarry},
    };
    for (const auto& c : cases) {
        poke(0x0010, {c.m});
        machine.cpu.A = c.a;
        machine.cpu.P = c.carryIn ? FlagCarry : 0;
        EXPECT_EQ(runAt0200({c.opcode, 0x10}), 5) << c.name;
        EXPECT_EQ(cpuRead(0x0010), c.mAfter) << c.name;
        EXPECT_EQ(machine.cpu.A, c.aAfter) << c.name;
        EXPECT_EQ(machine.cpu.P & ArithmeticFlags, c.flagsAfter) << c.name;
    }
}

// A wrong length loses the program's place, so one opcode of each mode.
TEST_F(UndocumentedOpcodeTest, EachModeTakesItsOperandBytes) {
    const struct {
        uint8_t opcode;
        int length, cycles;
    } cases[] = {
        {0x1A, 1, 2}, {0x80, 2, 2}, {0x04, 2, 3}, {0x14, 2, 4}, {0x0C, 3, 4}, {0x1C, 3, 4},  // NOPs
        {0x0B, 2, 2}, {0x4B, 2, 2}, {0x6B, 2, 2}, {0xCB, 2, 2}, {0xEB, 2, 2},                // immediate
        {0x03, 2, 8}, {0x07, 2, 5}, {0x0F, 3, 6}, {0x13, 2, 8}, {0x17, 2, 6}, {0x1B, 3, 7}, {0x1F, 3, 7},
        {0xA3, 2, 6}, {0xA7, 2, 3}, {0xAF, 3, 4}, {0xB3, 2, 5}, {0xB7, 2, 4}, {0xBF, 3, 4},  // LAX
        {0x83, 2, 6}, {0x87, 2, 3}, {0x8F, 3, 4}, {0x97, 2, 4},                              // SAX
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runAt0200({c.opcode, 0x10, 0x03}), c.cycles) << std::hex << int(c.opcode);
        EXPECT_EQ(machine.cpu.PC, 0x0200 + c.length) << std::hex << int(c.opcode);
    }
}

// The unstable opcodes as the console usually runs them; instr_test checks
// LXA, and SHY and SHX without a page crossing.
TEST_F(UndocumentedOpcodeTest, UnstableOpcodesDoTheCommonApproximations) {
    const struct {
        const char* name;
        std::initializer_list<uint8_t> instruction;
        uint8_t a, x, y, s;
        int length, cycles;
        uint8_t aAfter, xAfter, sAfter;
        uint16_t storedAt;  // 0: nothing stored
        uint8_t stored;
    } cases[] = {
        {"ANE: A OR $FF, AND X, AND the byte", {0x8B, 0xF0}, 0x12, 0x3C, 0, 0xFD, 2, 2, 0x30, 0x3C, 0xFD, 0, 0},
        {"SHA abs,Y: A AND X AND high byte + 1", {0x9F, 0x00, 0x06}, 0xFF, 0xF3, 0x05, 0xFD, 3, 5, 0xFF, 0xF3, 0xFD,
         0x0605, 0x03},
        {"SHA (zp),Y", {0x93, 0x10}, 0xFE, 0x0F, 0x02, 0xFD, 2, 6, 0xFE, 0x0F, 0xFD, 0x0602, 0x06},
        {"SHS: S = A AND X, stored AND high byte + 1", {0x9B, 0x00, 0x06}, 0xF3, 0x3F, 0x01, 0xFD, 3, 5, 0xF3, 0x3F,
         0x33, 0x0601, 0x03},
        {"SHY across a page: the value becomes the high byte", {0x9C, 0xF0, 0x06}, 0, 0x20, 0x05, 0xFD, 3, 5, 0, 0x20,
         0xFD, 0x0510, 0x05},
        {"SHX across a page", {0x9E, 0xFF, 0x04}, 0, 0x07, 0x01, 0xFD, 3, 5, 0, 0x07, 0xFD, 0x0500, 0x05},
        {"LAS: A, X and S = memory AND S", {0xBB, 0x00, 0x06}, 0, 0, 0x05, 0xF3, 3, 4, 0xC3, 0xC3, 0xC3, 0, 0},
    };
    for (const auto& c : cases) {
        for (uint16_t a = 0x0300; a < 0x0800; ++a) poke(a, {0});
        poke(0x0010, {0x00, 0x06});
        poke(0x0605, {0xC7});
        machine.cpu.A = c.a;
        machine.cpu.X = c.x;
        machine.cpu.Y = c.y;
        machine.cpu.S = c.s;
        EXPECT_EQ(runAt0200(c.instruction), c.cycles) << c.name;
        EXPECT_EQ(machine.cpu.PC, 0x0200 + c.length) << c.name;
        EXPECT_EQ(machine.cpu.A, c.aAfter) << c.name;
        EXPECT_EQ(machine.cpu.X, c.xAfter) << c.name;
        EXPECT_EQ(machine.cpu.S, c.sAfter) << c.name;
        if (c.storedAt) {
            EXPECT_EQ(cpuRead(c.storedAt), c.stored) << c.name;
        }
    }
    EXPECT_EQ(machine.cpu.P & FlagNegative, FlagNegative) << "LAS sets N from its result";
}

// The NOPs with a memory operand read it, and a register that reacts to being
// read reacts: NOP $2002 acknowledges VBlank as BIT $2002 would.
TEST_F(UndocumentedOpcodeTest, OperandReadingNopReadsThroughTheTraps) {
    machine.ppu.vblank = 1;
    machine.cpu.A = 0x55;
    machine.cpu.P = FlagBit5;
    EXPECT_EQ(runAt0200({0x0C, 0x02, 0x20}), 4);
    EXPECT_EQ(machine.cpu.PC, 0x0203);
    EXPECT_EQ(machine.ppu.vblank, 0);
    EXPECT_EQ(machine.cpu.A, 0x55);
    EXPECT_EQ(machine.cpu.P, FlagBit5);
}

}  // namespace
}  // namespace varkel::test
