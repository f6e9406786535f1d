#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/mappers/sunsoft5b_sound.h"
#include "core/mappers/vrc6_sound.h"

namespace varkel::test {
namespace {

using boards::Sunsoft5bSound;
using boards::Vrc6Sound;

void set5b(Sunsoft5bSound& chip, uint8_t reg, uint8_t value, uint64_t cycle = 0) {
    boards::sunsoft5bSelect(chip, reg);
    boards::sunsoft5bWrite(chip, value, cycle);
}

// --- Sunsoft 5B ---

struct TonePeriodCase {
    std::string name;
    uint8_t low, high;
    int cycles;  // between two flips of the output
};

class Sunsoft5bTonePeriod : public ::testing::TestWithParam<TonePeriodCase> {};

TEST_P(Sunsoft5bTonePeriod, FlipsEverySixteenCyclesAPeriodStep) {
    Sunsoft5bSound chip;
    set5b(chip, 2, GetParam().low);
    set5b(chip, 3, GetParam().high);
    EXPECT_EQ(boards::sunsoft5bTonePeriodCycles(chip, 1), GetParam().cycles);
}

const TonePeriodCase TonePeriods[] = {
    {"ZeroActsAsOne", 0x00, 0x00, 16},
    {"TwelveBits", 0xFF, 0x0F, 16 * 0xFFF},
    {"HighRegisterKeepsFourBits", 0x34, 0xF2, 16 * 0x234},
};
INSTANTIATE_TEST_SUITE_P(Table, Sunsoft5bTonePeriod, ::testing::ValuesIn(TonePeriods),
                         [](const auto& info) { return info.param.name; });

TEST(Sunsoft5bVolume, FourBitVolumeSitsOnTheOddSteps) {
    Sunsoft5bSound chip;
    const int expected[][2] = {{0x00, 0}, {0x01, 3}, {0x0C, 25}, {0x0F, 31}, {0xEF, 31}};
    for (const auto& [value, step] : expected) {
        set5b(chip, 8, static_cast<uint8_t>(value & 0x0F));
        EXPECT_EQ(boards::sunsoft5bChannelLevel(chip, 0), step) << "volume " << value;
    }
}

double db(float ratio) { return 20 * std::log10(ratio); }

TEST(Sunsoft5bVolume, ThreeDecibelsAVolumeStepAndVolume12AgainstTheConsolePulse) {
    EXPECT_NEAR(db(boards::sunsoft5bStepLevel(25)), -1.3, 0.01);
    EXPECT_NEAR(db(boards::sunsoft5bStepLevel(31)) - db(boards::sunsoft5bStepLevel(29)), 3.0, 0.01);
    EXPECT_NEAR(db(boards::sunsoft5bStepLevel(3)) - db(boards::sunsoft5bStepLevel(1)), 3.0, 0.01);
    EXPECT_EQ(boards::sunsoft5bStepLevel(0), 0);
}

// The envelope's level on channel A after a number of 16-cycle steps
// (period 1), by shape: the four shapes without "continue" act as $0 or $4.
struct EnvelopeCase {
    std::string name;
    uint8_t shape;
    std::vector<std::pair<int, int>> levelAfterSteps;
};

class Sunsoft5bEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Sunsoft5bEnvelope, FollowsItsShape) {
    Sunsoft5bSound chip;
    set5b(chip, 8, 0x10);
    set5b(chip, 0x0B, 1);
    set5b(chip, 0x0C, 0);
    set5b(chip, 0x0D, GetParam().shape, 1000);
    for (const auto& [steps, level] : GetParam().levelAfterSteps) {
        boards::sunsoft5bRunTo(chip, 1000 + 16 * static_cast<uint64_t>(steps));
        EXPECT_EQ(boards::sunsoft5bChannelLevel(chip, 0), level) << "after " << steps << " steps";
    }
}

const EnvelopeCase Envelopes[] = {
    {"FallThenSilence", 0x00, {{0, 31}, {1, 30}, {31, 0}, {32, 0}, {100, 0}}},
    {"RiseThenSilence", 0x07, {{0, 0}, {31, 31}, {32, 0}, {100, 0}}},
    {"FallingSaw", 0x08, {{0, 31}, {31, 0}, {32, 31}, {63, 0}}},
    {"FallThenRise", 0x0A, {{0, 31}, {31, 0}, {32, 0}, {63, 31}, {64, 31}}},
    {"FallThenHoldHigh", 0x0B, {{31, 0}, {32, 31}, {100, 31}}},
    {"RisingSaw", 0x0C, {{0, 0}, {31, 31}, {32, 0}}},
    {"RiseThenHold", 0x0D, {{31, 31}, {32, 31}, {100, 31}}},
    {"RiseThenFall", 0x0E, {{31, 31}, {32, 31}, {63, 0}, {64, 0}}},
    {"RiseThenHoldLow", 0x0F, {{31, 31}, {32, 0}, {100, 0}}},
};
INSTANTIATE_TEST_SUITE_P(Table, Sunsoft5bEnvelope, ::testing::ValuesIn(Envelopes),
                         [](const auto& info) { return info.param.name; });

TEST(Sunsoft5bRegisters, SelectWithAHighNibbleBlocksTheWrite) {
    Sunsoft5bSound chip;
    set5b(chip, 0x18, 0x0F);
    EXPECT_EQ(chip.registers[8], 0);
    set5b(chip, 0x08, 0x0F);
    EXPECT_EQ(chip.registers[8], 0x0F);
}

// --- VRC6 ---

void setVrc6(Vrc6Sound& chip, uint16_t address, uint8_t value, uint64_t cycle = 0) {
    boards::vrc6SoundRunTo(chip, cycle);
    boards::vrc6SoundWrite(chip, address, value, cycle);
}

struct Vrc6PeriodCase {
    std::string name;
    uint8_t frequencyControl;
    int pulseCycles, sawCycles;
};

class Vrc6Period : public ::testing::TestWithParam<Vrc6PeriodCase> {};

TEST_P(Vrc6Period, FrequencyControlShiftsThePeriod) {
    Vrc6Sound chip;
    setVrc6(chip, 0xA001, 0x23);
    setVrc6(chip, 0xA002, 0x81);
    setVrc6(chip, 0xB001, 0xFF);
    setVrc6(chip, 0xB002, 0x8F);
    setVrc6(chip, 0x9003, GetParam().frequencyControl);
    EXPECT_EQ(boards::vrc6StepCycles(chip, 1), GetParam().pulseCycles);
    EXPECT_EQ(boards::vrc6StepCycles(chip, 2), GetParam().sawCycles);
}

const Vrc6PeriodCase Vrc6Periods[] = {
    {"Plain", 0x00, 0x124, 0x1000},
    {"Times16", 0x02, 0x13, 0x100},
    {"Times256", 0x04, 0x02, 0x10},
    {"Times256WinsOverTimes16", 0x06, 0x02, 0x10},
};
INSTANTIATE_TEST_SUITE_P(Table, Vrc6Period, ::testing::ValuesIn(Vrc6Periods),
                         [](const auto& info) { return info.param.name; });

// Over one 16-step cycle a pulse of duty D is high for D + 1 steps; the mode
// bit holds it high.
TEST(Vrc6Pulse, HighForDutyPlusOneStepsOfSixteen) {
    for (int control : {0x0F, 0x3F, 0x7F, 0xAF}) {
        Vrc6Sound chip;
        setVrc6(chip, 0x9000, static_cast<uint8_t>(control));
        setVrc6(chip, 0x9001, 9);  // 10 cycles a step
        setVrc6(chip, 0x9002, 0x80);
        int high = 0;
        for (int step = 1; step <= 16; ++step) {
            boards::vrc6SoundRunTo(chip, 10 * static_cast<uint64_t>(step));
            high += boards::vrc6ChannelOutput(chip, 0) == 15;
        }
        const int expected = (control & 0x80) ? 16 : ((control >> 4) & 7) + 1;
        EXPECT_EQ(high, expected) << "control " << control;
    }
}

TEST(Vrc6Saw, SevenLevelsTwoStepsEachFromTheAccumulatorsTopFiveBits) {
    Vrc6Sound chip;
    setVrc6(chip, 0xB000, 42);
    setVrc6(chip, 0xB001, 0);  // a step every cycle
    setVrc6(chip, 0xB002, 0x80);
    std::vector<int> levels;
    for (int step = 1; step <= 15; ++step) {
        boards::vrc6SoundRunTo(chip, static_cast<uint64_t>(step));
        levels.push_back(boards::vrc6ChannelOutput(chip, 2));
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 5, 5, 10, 10, 15, 15, 21, 21, 26, 26, 31, 31, 0, 0}));
}

TEST(Vrc6Channels, HaltFreezesAndClearingEnableSilences) {
    Vrc6Sound chip;
    setVrc6(chip, 0xB000, 42);
    setVrc6(chip, 0xB002, 0x80);
    setVrc6(chip, 0x9003, 0x01, 3);  // after three steps: level 5
    boards::vrc6SoundRunTo(chip, 100);
    EXPECT_EQ(boards::vrc6ChannelOutput(chip, 2), 5);
    setVrc6(chip, 0xB002, 0x00, 101);
    EXPECT_EQ(boards::vrc6ChannelOutput(chip, 2), 0);
    EXPECT_EQ(chip.saw.accumulator, 0);
}

}  // namespace
}  // namespace varkel::test
