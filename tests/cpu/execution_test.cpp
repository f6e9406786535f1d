#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

class ExecutionTest : public MachineTest {
protected:
    void runAt(uint16_t address, std::initializer_list<uint8_t> instruction) {
        poke(address, instruction);
        machine.cpu.PC = address;
        stepInstruction();
    }
    uint8_t stackAt(uint8_t index) const { return machine.bus.StackPage[index]; }
};

struct ArithmeticCase {
    const char* name;
    uint8_t opcode;  // immediate form
    uint8_t a, m, pBefore;
    uint8_t aAfter;
    uint8_t flagsAfter;  // N, V, Z, C
};

constexpr uint8_t ArithmeticFlags = FlagNegative | FlagOverflow | FlagZero | FlagCarry;

TEST_F(ExecutionTest, ArithmeticSetsTheFlagsOfBinaryMath) {
    const ArithmeticCase cases[] = {
        {"ADC signed overflow", 0x69, 0x50, 0x50, 0, 0xA0, FlagNegative | FlagOverflow},
        {"ADC unsigned carry", 0x69, 0xFF, 0x01, 0, 0x00, FlagZero | FlagCarry},
        {"ADC adds the carry in", 0x69, 0x10, 0x01, FlagCarry, 0x12, 0},
        {"ADC ignores decimal mode", 0x69, 0x09, 0x01, FlagDecimal, 0x0A, 0},
        {"SBC overflow into negative", 0xE9, 0x00, 0x80, FlagCarry, 0x80, FlagNegative | FlagOverflow},
        {"SBC borrow", 0xE9, 0x50, 0xF0, FlagCarry, 0x60, 0},
        {"SBC without carry borrows one more", 0xE9, 0x05, 0x03, 0, 0x01, FlagCarry},
        {"CMP less", 0xC9, 0x10, 0x20, 0, 0x10, FlagNegative},
        {"CMP equal", 0xC9, 0x20, 0x20, 0, 0x20, FlagZero | FlagCarry},
        {"CMP keeps V", 0xC9, 0x30, 0x20, FlagOverflow, 0x30, FlagOverflow | FlagCarry},
    };
    for (const ArithmeticCase& c : cases) {
        machine.cpu.A = c.a;
        machine.cpu.P = c.pBefore;
        runAt(0x0200, {c.opcode, c.m});
        EXPECT_EQ(machine.cpu.A, c.aAfter) << c.name;
        EXPECT_EQ(machine.cpu.P & ArithmeticFlags, c.flagsAfter) << c.name;
    }
}

TEST_F(ExecutionTest, ShiftsAndRotatesThroughTheCarry) {
    struct ShiftCase {
        const char* name;
        uint8_t opcode;  // accumulator form
        uint8_t a, carryIn, aAfter, carryOut;
    };
    const ShiftCase cases[] = {
        {"ASL", 0x0A, 0x81, 1, 0x02, 1}, {"LSR", 0x4A, 0x81, 1, 0x40, 1},
        {"ROL", 0x2A, 0x81, 1, 0x03, 1}, {"ROR", 0x6A, 0x80, 1, 0xC0, 0},
    };
    for (const ShiftCase& c : cases) {
        machine.cpu.A = c.a;
        machine.cpu.P = c.carryIn ? FlagCarry : 0;
        runAt(0x0200, {c.opcode});
        EXPECT_EQ(machine.cpu.A, c.aAfter) << c.name;
        EXPECT_EQ(machine.cpu.P & FlagCarry, c.carryOut) << c.name;
    }
    poke(0x0010, {0x80});
    machine.cpu.P = 0;
    runAt(0x0200, {0x06, 0x10});  // ASL $10
    EXPECT_EQ(cpuRead(0x0010), 0x00);
    EXPECT_EQ(machine.cpu.P & (FlagCarry | FlagZero), FlagCarry | FlagZero);
}

TEST_F(ExecutionTest, JsrPushesTheLastByteOfItselfAndRtsResumesAfterIt) {
    powerOnWithProgram({});
    machine.bus.PrgView[0x4000] = 0x20;  // JSR $0300 at $C000
    machine.bus.PrgView[0x4001] = 0x00;
    machine.bus.PrgView[0x4002] = 0x03;
    poke(0x0300, {0x60});  // RTS
    machine.cpu.PC = 0xC000;
    stepInstruction();
    EXPECT_EQ(stackAt(0xFF), 0xC0);
    EXPECT_EQ(stackAt(0xFE), 0x02);
    stepInstruction();
    EXPECT_EQ(machine.cpu.PC, 0xC003);
}

// Past $FFFF the program counter goes on at $0000, and an operand split
// across $FFFF or a page edge is read byte by byte, on both roads through
// the interpreter: the single step and the scanline run.
TEST_F(ExecutionTest, ProgramCounterWrapsFromTheTopOfMemoryToZero) {
    struct WrapCase {
        const char* name;
        uint16_t at;
        std::initializer_list<uint8_t> instruction;
        uint16_t pcAfter;
        uint8_t aAfter;
    };
    const WrapCase cases[] = {
        {"LDA # at $FFFF takes its operand from $0000", 0xFFFF, {0xA9}, 0x0001, 0x42},
        {"BNE forward across $FFFF", 0xFFF0, {0xD0, 0x20}, 0x0012, 0},
        {"BNE backward from $0000 across it", 0x0000, {0xD0, 0xF0}, 0xFFF2, 0},
        {"JMP at $FFFE takes its high byte from $0000", 0xFFFE, {0x4C, 0x34}, 0x4234, 0},
        {"JMP with its operand across a RAM page edge", 0x00FE, {0x4C, 0x78, 0x56}, 0x5678, 0},
        {"JMP with its operand across the stack page's end", 0x01FE, {0x4C, 0x78, 0x56}, 0x5678, 0},
        {"JMP at the end of work RAM takes its high byte from the first mirror", 0x07FE, {0x4C, 0x34}, 0x4234, 0},
        {"LDA # just inside work RAM's end", 0x07FC, {0xA9, 0x17}, 0x07FE, 0x17},
    };
    for (const bool scanlineRun : {false, true}) {
        for (const WrapCase& c : cases) {
            powerOnWithProgram({});
            poke(0x0000, {0x42});
            uint16_t address = c.at;
            for (const uint8_t byte : c.instruction) {
                if (address >= 0x8000) {
                    machine.bus.PrgView[address - 0x8000] = byte;
                } else {
                    poke(address, {byte});
                }
                ++address;
            }
            machine.cpu.PC = c.at;
            machine.cpu.P = 0;  // Z clear: the branches are taken
            if (scanlineRun) {
                machine.run.cyclesLeft = 1;  // one instruction, then the line is over
                runScanlineInstructions();
            } else {
                stepInstruction();
            }
            const char* road = scanlineRun ? " (scanline run)" : "";
            EXPECT_EQ(machine.cpu.PC, c.pcAfter) << c.name << road;
            EXPECT_EQ(machine.cpu.A, c.aAfter) << c.name << road;
        }
    }
}

// The scanline run charges the passes of a loop that only waits at once;
// every loop must still end its lines exactly as single steps do: same
// registers, same place in the loop, same counts.
TEST_F(ExecutionTest, LoopsEndTheirLinesAsSingleStepsDo) {
    struct LoopCase {
        const char* name;
        std::initializer_list<uint8_t> program;  // at $8000, with A, X, Y = 0
    };
    const LoopCase cases[] = {
        {"JMP to itself", {0x4C, 0x00, 0x80}},
        {"LDA zp, BEQ back", {0xA5, 0x10, 0xF0, 0xFC}},
        {"CMP of RAM, BNE back", {0xCD, 0x00, 0x03, 0xD0, 0xFB}},
        {"LDX #, then TXA, ADC #, BCC back", {0xA2, 0x05, 0x8A, 0x69, 0x00, 0x90, 0xFB}},
        {"a count: DEX, BNE back", {0xCA, 0xD0, 0xFD}},
        {"a store: STA zp, JMP back", {0x85, 0x10, 0x4C, 0x00, 0x80}},
        {"a status poll: LDA $2002, BPL back", {0xAD, 0x02, 0x20, 0x10, 0xFB}},
        {"a status poll through a mirror: BIT $3FFA, BVC back", {0x2C, 0xFA, 0x3F, 0x50, 0xFB}},
        {"a data read that moves the address: LDA $2007, JMP back", {0xAD, 0x07, 0x20, 0x4C, 0x00, 0x80}},
        {"a branch inside: LDA zp, BNE out, JMP back", {0xA5, 0x10, 0xD0, 0x03, 0x4C, 0x00, 0x80}},
    };
    constexpr int Lines = 5;
    for (const LoopCase& c : cases) {
        CpuRegisters stepped[Lines];
        RunControl steppedRun[Lines];
        PpuState steppedPpu[Lines];
        for (const bool scanlineRun : {false, true}) {
            powerOnWithProgram(c.program);
            poke(0x0300, {0x05});
            machine.ppu.writeToggle = 1;  // the first status read clears it
            machine.run.cyclesLeft = 0;
            machine.run.instructionsExecuted = 0;
            for (int line = 0; line < Lines; ++line) {
                machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft + 113);
                if (scanlineRun) {
                    runScanlineInstructions();
                    EXPECT_EQ(machine.cpu.PC, stepped[line].PC) << c.name << ", line " << line;
                    EXPECT_EQ(machine.cpu.A, stepped[line].A) << c.name << ", line " << line;
                    EXPECT_EQ(machine.cpu.X, stepped[line].X) << c.name << ", line " << line;
                    EXPECT_EQ(machine.cpu.P, stepped[line].P) << c.name << ", line " << line;
                    EXPECT_EQ(machine.run.cyclesLeft, steppedRun[line].cyclesLeft) << c.name << ", line " << line;
                    EXPECT_EQ(machine.run.instructionsExecuted, steppedRun[line].instructionsExecuted)
                        << c.name << ", line " << line;
                    EXPECT_EQ(machine.ppu.vramAddress, steppedPpu[line].vramAddress) << c.name << ", line " << line;
                    EXPECT_EQ(machine.ppu.writeToggle, steppedPpu[line].writeToggle) << c.name << ", line " << line;
                } else {
                    while (machine.run.cyclesLeft > 0) stepInstruction();
                    stepped[line] = machine.cpu;
                    steppedRun[line] = machine.run;
                    steppedPpu[line] = machine.ppu;
                }
            }
        }
    }
}

// A waiting loop is taken up again on the next line, but only where the
// counts show the program did nothing else in between: an interrupt taken
// between two lines, whose handler changes what the loop waits on, ends the
// wait as single steps end it.
TEST_F(ExecutionTest, AnInterruptBetweenLinesEndsAWait) {
    // $8000: LDA $10, BEQ $8000, JMP $8004 (waits there); NMI at $8010: INC $10, RTI.
    const std::initializer_list<uint8_t> program = {0xA5, 0x10, 0xF0, 0xFC, 0x4C, 0x04, 0x80};
    constexpr int Lines = 6, InterruptBefore = 3;
    CpuRegisters stepped[Lines];
    uint64_t steppedCycles[Lines];
    for (const bool scanlineRun : {false, true}) {
        powerOnWithProgram(program);
        poke(0x8010, {0xE6, 0x10, 0x40});
        poke(0xFFFA, {0x10, 0x80});  // the NMI vector
        machine.run.cyclesLeft = 0;
        machine.run.cyclesExecuted = 0;
        for (int line = 0; line < Lines; ++line) {
            if (line == InterruptBefore) takeNmi();
            machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft + 113);
            if (scanlineRun) {
                runScanlineInstructions();
                EXPECT_EQ(machine.cpu.PC, stepped[line].PC) << "line " << line;
                EXPECT_EQ(machine.cpu.A, stepped[line].A) << "line " << line;
                EXPECT_EQ(machine.run.cyclesExecuted, steppedCycles[line]) << "line " << line;
            } else {
                while (machine.run.cyclesLeft > 0) stepInstruction();
                stepped[line] = machine.cpu;
                steppedCycles[line] = machine.run.cyclesExecuted;
            }
        }
        EXPECT_EQ(machine.cpu.PC, 0x8004) << (scanlineRun ? "scanline run" : "single steps");
    }
}

// A PPUStat poll is taken up again on the next line only while the flags
// stay as they were: VBlank starting between two lines ends the wait as
// single steps end it, wherever in the pass the line boundary falls.
TEST_F(ExecutionTest, VblankBetweenLinesEndsAStatusPoll) {
    // $8000: LDA $2002, BPL $8000, JMP $8005 (waits there).
    const std::initializer_list<uint8_t> program = {0xAD, 0x02, 0x20, 0x10, 0xFB, 0x4C, 0x05, 0x80};
    constexpr int Lines = 5, VblankBefore = 3;
    for (int budget = 110; budget < 117; ++budget) {
        uint16_t steppedPc[Lines];
        uint64_t steppedCycles[Lines];
        for (const bool scanlineRun : {false, true}) {
            powerOnWithProgram(program);
            machine.run.cyclesLeft = 0;
            machine.run.cyclesExecuted = 0;
            for (int line = 0; line < Lines; ++line) {
                if (line == VblankBefore) machine.ppu.vblank = 1;
                machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft + budget);
                if (scanlineRun) {
                    runScanlineInstructions();
                    EXPECT_EQ(machine.cpu.PC, steppedPc[line]) << "budget " << budget << ", line " << line;
                    EXPECT_EQ(machine.run.cyclesExecuted, steppedCycles[line]) << "budget " << budget << ", line " << line;
                } else {
                    while (machine.run.cyclesLeft > 0) stepInstruction();
                    steppedPc[line] = machine.cpu.PC;
                    steppedCycles[line] = machine.run.cyclesExecuted;
                }
            }
        }
    }
}

// Controller port accesses and picture register writes leave the clock in
// the scanline run's copy, but a sample fetch's stall owed when they come
// is still charged at them: the line's budget shrinks by it and the run's
// cycles count it.
TEST_F(ExecutionTest, ClocklessAccessesStillChargeAnOwedStall) {
    const struct {
        const char* name;
        std::initializer_list<uint8_t> program;  // a pass: a 4-cycle access, then JMP $8000 (3 cycles)
    } cases[] = {
        {"LDA $4016", {0xAD, 0x16, 0x40, 0x4C, 0x00, 0x80}},
        {"LDA $4017", {0xAD, 0x17, 0x40, 0x4C, 0x00, 0x80}},
        {"STA $2006", {0x8D, 0x06, 0x20, 0x4C, 0x00, 0x80}},
        {"STA $4016", {0x8D, 0x16, 0x40, 0x4C, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        for (const uint16_t stall : {uint16_t{0}, uint16_t{4}}) {
            powerOnWithProgram(c.program);
            machine.sound.sample.stallOwed = stall;
            machine.run.cyclesLeft = 113;
            machine.run.cyclesExecuted = 0;
            machine.run.instructionsExecuted = 0;
            runScanlineInstructions();
            const uint64_t n = machine.run.instructionsExecuted;
            const uint64_t instructionCycles = n / 2 * 7 + (n % 2) * 4;
            EXPECT_EQ(machine.sound.sample.stallOwed, 0) << c.name << ", stall " << stall;
            EXPECT_EQ(machine.run.cyclesExecuted, instructionCycles + stall) << c.name << ", stall " << stall;
            EXPECT_EQ(n, stall ? 31u : 33u) << c.name << ", stall " << stall;
        }
    }
}

// A program that rewrites its own next instruction in work RAM runs the
// rewritten one: STA $0306 turns LDX #$11 into LDX #$EA.
TEST_F(ExecutionTest, ScanlineRunFetchesCodeAsItWasJustWritten) {
    powerOnWithProgram({});
    poke(0x0300, {0xA9, 0xEA, 0x8D, 0x06, 0x03, 0xA2, 0x11, 0x4C, 0x07, 0x03});  // ... $0307: JMP $0307
    machine.cpu.PC = 0x0300;
    machine.run.cyclesLeft = 20;
    runScanlineInstructions();
    EXPECT_EQ(machine.cpu.X, 0xEA);
    EXPECT_EQ(machine.cpu.PC, 0x0307);
}

TEST_F(ExecutionTest, BrkAndRtiResumeTwoBytesOnAndPLeavesBreakClear) {
    powerOnWithProgram({});
    machine.bus.PrgView[0x4000] = 0x00;  // BRK at $C000
    machine.bus.PrgView[0x7FFE] = 0x00;  // IRQ/BRK vector: $0300
    machine.bus.PrgView[0x7FFF] = 0x03;
    poke(0x0300, {0x40});  // RTI
    machine.cpu.P = FlagBit5;
    machine.cpu.PC = 0xC000;
    stepInstruction();
    EXPECT_EQ(machine.cpu.PC, 0x0300);
    EXPECT_EQ(stackAt(0xFF), 0xC0);
    EXPECT_EQ(stackAt(0xFE), 0x02);
    EXPECT_EQ(stackAt(0xFD), FlagBit5 | FlagBreak);
    EXPECT_EQ(machine.cpu.P, FlagBit5 | FlagInterrupt);
    stepInstruction();
    EXPECT_EQ(machine.cpu.PC, 0xC002);
    EXPECT_EQ(machine.cpu.P, FlagBit5);
    takeIrq();
    EXPECT_EQ(stackAt(0xFD), FlagBit5) << "an IRQ after a BRK must not look like one";
}

TEST_F(ExecutionTest, InterruptsResumeAtTheInterruptedInstruction) {
    powerOnWithProgram({});
    machine.bus.PrgView[0x7FFA] = 0x00;  // NMI vector: $0300
    machine.bus.PrgView[0x7FFB] = 0x03;
    poke(0x0300, {0x40});  // RTI
    machine.cpu.PC = 0x8123;
    machine.cpu.P = FlagBit5 | FlagCarry;
    takeNmi();
    EXPECT_EQ(stackAt(0xFF), 0x81);
    EXPECT_EQ(stackAt(0xFE), 0x23);
    stepInstruction();
    EXPECT_EQ(machine.cpu.PC, 0x8123);
    EXPECT_EQ(machine.cpu.P, FlagBit5 | FlagCarry);
}

// B lives only in a pushed copy of P: set by PHP and BRK, clear for NMI and
// IRQ; bit 5 is always pushed set.
TEST_F(ExecutionTest, PushedStatusCarriesBreakOnlyFromSoftware) {
    enum Push { Php, Brk, Nmi, Irq };
    const struct {
        const char* name;
        Push push;
        uint8_t pushed;
    } cases[] = {{"PHP", Php, 0xF1}, {"BRK", Brk, 0xF1}, {"NMI", Nmi, 0xE1}, {"IRQ", Irq, 0xE1}};
    for (const auto& c : cases) {
        machine.cpu.S = 0xFF;
        machine.cpu.P = FlagNegative | FlagOverflow | FlagCarry;  // bit 5 clear, as no pull leaves it
        switch (c.push) {
            case Php: runAt(0x0200, {0x08}); break;
            case Brk: runAt(0x0200, {0x00}); break;
            case Nmi: takeNmi(); break;
            case Irq: takeIrq(); break;
        }
        EXPECT_EQ(stackAt(machine.cpu.S + 1), c.pushed) << c.name;
        EXPECT_FALSE(machine.cpu.P & FlagBreak) << c.name;
    }
}

TEST_F(ExecutionTest, PulledStatusDropsBreakAndKeepsBit5) {
    const struct {
        const char* name;
        uint8_t opcode;
        uint8_t pulled, p;
    } cases[] = {{"PLP all set", 0x28, 0xFF, 0xEF}, {"PLP all clear", 0x28, 0x00, 0x20},
                 {"RTI all set", 0x40, 0xFF, 0xEF}, {"RTI all clear", 0x40, 0x00, 0x20}};
    for (const auto& c : cases) {
        machine.cpu.S = 0xFC;
        machine.bus.StackPage[0xFD] = c.pulled;
        machine.bus.StackPage[0xFE] = 0x00;  // RTI's resume address: $0200
        machine.bus.StackPage[0xFF] = 0x02;
        runAt(0x0200, {c.opcode});
        EXPECT_EQ(machine.cpu.P, c.p) << c.name;
    }
}

TEST_F(ExecutionTest, IrqIsRefusedWhileInterruptsAreDisabledAndNotKept) {
    machine.cpu.PC = 0x0200;
    machine.cpu.P = FlagInterrupt;
    machine.cpu.S = 0xFF;
    takeIrq();
    EXPECT_EQ(machine.cpu.PC, 0x0200);
    EXPECT_EQ(machine.cpu.S, 0xFF);
    runAt(0x0200, {0x58});  // CLI
    EXPECT_EQ(machine.cpu.PC, 0x0201) << "a refused request is not taken later";
}

TEST_F(ExecutionTest, StackWrapsInsideItsPage) {
    machine.cpu.S = 0x00;
    machine.cpu.A = 0x99;
    runAt(0x0200, {0x48});  // PHA
    EXPECT_EQ(cpuRead(0x0100), 0x99);
    EXPECT_EQ(machine.cpu.S, 0xFF);
    machine.cpu.A = 0;
    runAt(0x0200, {0x68});  // PLA
    EXPECT_EQ(machine.cpu.A, 0x99);
    EXPECT_EQ(machine.cpu.S, 0x00);
}

TEST_F(ExecutionTest, BitCopiesTheTopBitsOfMemory) {
    poke(0x0010, {0xC0});
    machine.cpu.A = 0x01;
    machine.cpu.P = 0;
    runAt(0x0200, {0x24, 0x10});
    EXPECT_EQ(machine.cpu.P, FlagNegative | FlagOverflow | FlagZero);
}

}  // namespace
}  // namespace varkel::test
