#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/apu/expansion_sound.h"
#include "core/apu/sound_unit.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_analysis.h"

namespace varkel::test {
namespace {

constexpr double NtscClock = 1789773;
constexpr double PalClock = 1662607;
constexpr int Rate = 44100;

// The sound unit driven with register writes at chosen CPU cycles, its
// output taken on the console clock.
class SoundTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        powerOnWithProgram({0xEA});
        machine.settings.soundEnabled = 1;
        host.onSound = [this](const int16_t* samples, int count) { output.insert(output.end(), samples, samples + count); };
    }
    // Synthesis starts at cycle 0 with the channels' timers.
    void start(TimingStandard timing = TimingNtsc, int rate = Rate) {
        setTimingMode(timing);
        host.soundRate = rate;
        outputRate = rate;
        soundPowerOn(0);
        soundEndFrame(0);
        output.clear();
        now = 0;
    }
    void write(uint64_t cycle, uint16_t address, uint8_t value) {
        playTo(cycle);
        soundWrite(address, value, cycle);
    }
    // Frames end every 20,000 cycles, as the VBlank line would end them.
    void playTo(uint64_t cycle) {
        while (now + FrameCycles <= cycle) {
            now += FrameCycles;
            soundEndFrame(now);
        }
        soundCatchUp(cycle);
    }
    void playSeconds(double seconds) { playTo(now + static_cast<uint64_t>(seconds * clock()) + FrameCycles); }
    double clock() const { return machine.timing.linesPerFrame == 312 ? PalClock : NtscClock; }
    uint64_t cycles(double seconds) const { return static_cast<uint64_t>(seconds * clock()); }
    // The output between two times in seconds.
    std::span<const int16_t> between(double from, double to) const {
        const size_t first = static_cast<size_t>(from * outputRate);
        const size_t last = std::min(output.size(), static_cast<size_t>(to * outputRate));
        return first < last ? std::span<const int16_t>(output).subspan(first, last - first) : std::span<const int16_t>();
    }
    // When the output last moved by more than `threshold` from one sample to
    // the next, in seconds: a tone's edges, not the high-pass's slow settling
    // once it stops.
    double lastSound(int threshold = 100) const {
        for (size_t i = output.size(); i-- > 1;) {
            if (std::abs(output[i] - output[i - 1]) > threshold) return static_cast<double>(i) / outputRate;
        }
        return 0;
    }
    // A pulse at constant volume 15, duty `duty`, timer `timer`, length halted.
    void pulseTone(int channel, uint8_t duty, uint16_t timer, uint64_t at = 0) {
        const uint16_t base = static_cast<uint16_t>(0x4000 + 4 * channel);
        write(at, 0x4015, 0x0F);
        write(at, base, static_cast<uint8_t>(duty << 6 | 0x30 | 15));
        write(at, base + 1, 0x08);  // sweep off, negate: no muting from the target
        write(at, base + 2, timer & 0xFF);
        write(at, base + 3, static_cast<uint8_t>(timer >> 8));
    }

    static constexpr uint64_t FrameCycles = 20000;
    std::vector<int16_t> output;
    int outputRate = Rate;
    uint64_t now = 0;
};

TEST_F(SoundTest, PulseAndTriangleKeepTheConsolePitch) {
    struct Case {
        TimingStandard timing;
        bool triangle;
        double expected;
    };
    const Case cases[] = {
        {TimingNtsc, false, 440.39}, {TimingNtsc, true, 220.19}, {TimingPal, false, PalClock / (16 * 254)},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " Hz");
        start(c.timing);
        if (c.triangle) {
            write(0, 0x4015, 0x04);
            write(0, 0x4008, 0xFF);
            write(0, 0x400A, 253);
            write(0, 0x400B, 0x00);
        } else {
            pulseTone(0, 2, 253);
        }
        playSeconds(1.1);
        EXPECT_NEAR(toneFrequency(between(0.1, 1.1), Rate), c.expected, 0.01);
    }
}

// A looped sample of $F0 bytes goes down 4 steps and up 4 each byte: one
// cycle per 8 bits, so 8 periods of the rate.
TEST_F(SoundTest, LoopedSampleKeepsItsRate) {
    const uint16_t ntscPeriods[16] = {428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54};
    const uint16_t palPeriods[16] = {398, 354, 316, 298, 276, 236, 210, 198, 176, 148, 132, 118, 98, 78, 66, 50};
    for (int i = 0x4000; i < 0x4100; ++i) machine.bus.PrgView[i] = 0xF0;
    for (TimingStandard timing : {TimingNtsc, TimingPal}) {
        for (uint8_t rate = 0; rate < 16; ++rate) {
            const double expected = clock() * 0 + (timing == TimingNtsc ? NtscClock / (8 * ntscPeriods[rate])
                                                                         : PalClock / (8 * palPeriods[rate]));
            SCOPED_TRACE(testing::Message() << "rate " << int(rate) << ", " << expected << " Hz");
            start(timing);
            write(0, 0x4011, 64);
            write(0, 0x4010, static_cast<uint8_t>(0x40 | rate));
            write(0, 0x4012, 0x00);
            write(0, 0x4013, 0x01);
            write(0, 0x4015, 0x10);
            playSeconds(0.35);
            EXPECT_NEAR(toneFrequency(between(0.05, 0.35), Rate), expected, expected * 5e-5);
        }
    }
}

// The second harmonic against the first: |cos(pi x duty)|; the output's
// high-pass lies far below both.
TEST_F(SoundTest, DutySetsTheHarmonics) {
    const double duties[4] = {0.125, 0.25, 0.5, 0.75};
    for (uint8_t duty = 0; duty < 4; ++duty) {
        SCOPED_TRACE(testing::Message() << "duty " << int(duty));
        start();
        pulseTone(0, duty, 111);  // 998.8 Hz
        playSeconds(0.6);
        const double f = NtscClock / (16 * 112);
        const auto tone = between(0.1, 0.6);
        const double ratio = std::sqrt(tonePower(tone, Rate, 2 * f) / tonePower(tone, Rate, f));
        EXPECT_NEAR(ratio, std::abs(std::cos(3.14159265 * duties[duty])), 0.03);
    }
}

// Decay from 15 to 0 takes 1 + 15 x (period + 1) quarter frames of 7457.5 cycles.
TEST_F(SoundTest, EnvelopeDecaysInQuarterFrames) {
    for (uint8_t period : {0, 3, 9}) {
        SCOPED_TRACE(testing::Message() << "decay period " << int(period));
        start();
        write(0, 0x4015, 0x01);
        write(0, 0x4000, static_cast<uint8_t>(0x80 | period));  // decay, no loop
        write(0, 0x4001, 0x08);
        write(0, 0x4002, 111);
        write(0, 0x4003, 0x08);  // 254 half frames: longer than the decay
        playSeconds(1.5);
        const double expected = (1 + 15.0 * (period + 1)) * 7457.5 / NtscClock;
        EXPECT_NEAR(lastSound(), expected, 0.006);
    }
}

// The length counter silences a channel after its load in half frames: two per
// 29,830 cycles in 4-step mode, two per 37,282 in 5-step mode; halt keeps it.
TEST_F(SoundTest, LengthCounterSilencesInHalfFrames) {
    struct Case {
        uint8_t mode;  // $4017
        uint8_t lengthIndex;
        bool halted;
        double seconds;  // 0: still sounding at the end
    };
    const Case cases[] = {
        {0x00, 0, false, 5 * 29830 / NtscClock},  {0x00, 3, false, 29830 / NtscClock},
        {0x00, 6, false, 40 * 29830 / NtscClock}, {0x80, 0, false, 4 * 37282 / NtscClock + 37281 / NtscClock},
        {0x00, 0, true, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode) << " index " << std::dec
                                        << int(c.lengthIndex) << (c.halted ? " halted" : ""));
        start();
        write(0, 0x4017, c.mode);
        write(1, 0x4015, 0x01);
        write(1, 0x4000, static_cast<uint8_t>(0x80 | (c.halted ? 0x30 : 0x10) | 15));
        write(1, 0x4001, 0x08);
        write(1, 0x4002, 111);
        write(1, 0x4003, static_cast<uint8_t>(c.lengthIndex << 3));
        playSeconds(0.8);
        if (c.seconds == 0) {
            EXPECT_GT(lastSound(), 0.75);
        } else {
            EXPECT_NEAR(lastSound(), c.seconds, 0.004);
        }
    }
}

// Each sweep step moves the timer by timer >> shift: pulse 1 negates in ones'
// complement, pulse 2 in twos'.
TEST_F(SoundTest, SweepStepsTheTimer) {
    struct Case {
        int channel;
        uint8_t sweep;
        uint16_t timer, afterOne, afterTwo;
    };
    const Case cases[] = {
        {0, 0x81, 0x100, 0x180, 0x240},  // up by half, every half frame
        {0, 0x89, 0x200, 0x0FF, 0x07F},  // down, ones' complement
        {1, 0x89, 0x200, 0x100, 0x080},  // down, twos' complement
        {0, 0x91, 0x100, 0x180, 0x180},  // every second half frame
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "pulse " << c.channel + 1 << " sweep " << std::hex << int(c.sweep));
        start();
        const uint16_t base = static_cast<uint16_t>(0x4000 + 4 * c.channel);
        write(0, 0x4015, 0x03);
        write(0, base, 0xBF);
        write(0, base + 1, c.sweep);
        write(0, base + 2, c.timer & 0xFF);
        write(0, base + 3, static_cast<uint8_t>(c.timer >> 8));
        playTo(14913 + 1);  // first half frame
        EXPECT_EQ(machine.sound.pulse[c.channel].period, c.afterOne);
        playTo(29829 + 1);
        EXPECT_EQ(machine.sound.pulse[c.channel].period, c.afterTwo);
    }
}

// A timer below 8 or a sweep target past $7FF mutes the pulse, sweep enabled or not.
TEST_F(SoundTest, SweepRulesMuteThePulse) {
    struct Case {
        uint8_t sweep;
        uint16_t timer;
        bool sounds;
    };
    const Case cases[] = {
        {0x08, 7, false}, {0x08, 8, true}, {0x01, 0x500, true}, {0x01, 0x600, false}, {0x09, 0x600, true},
        {0x00, 0x3FF, true}, {0x00, 0x400, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "sweep " << std::hex << int(c.sweep) << " timer " << c.timer);
        start();
        write(0, 0x4015, 0x01);
        write(0, 0x4000, 0xBF);
        write(0, 0x4001, c.sweep);
        write(0, 0x4002, c.timer & 0xFF);
        write(0, 0x4003, static_cast<uint8_t>(c.timer >> 8));
        playSeconds(0.3);
        EXPECT_EQ(rootMeanSquare(between(0.05, 0.3)) > 300, c.sounds);
    }
}

// Square waves against the same tone from pulse 1 alone: two pulses at 15 give
// 95.88 / (8128 / 30 + 100) where one gives 95.88 / (8128 / 15 + 100). The
// sample level swinging 0-127 moves 143.3 / (1 / (t / 8227 + d / 25540) + 100)
// with the silent triangle resting at its first step, t = 15.
TEST_F(SoundTest, MixerFollowsTheConsoleCurves) {
    const uint16_t timer = 253;
    const uint64_t half = 8 * (timer + 1);  // cycles per half wave
    auto play = [&](int pulses, bool sample) {
        start();
        if (pulses >= 1) pulseTone(0, 2, timer);
        if (pulses == 2) pulseTone(1, 2, timer);
        for (uint64_t k = 0; sample && k < 800; ++k) write(half / 2 + k * half, 0x4011, k % 2 ? 0 : 127);
        playSeconds(0.6);
        return rootMeanSquare(between(0.1, 0.6));
    };
    const double one = play(1, false);
    EXPECT_NEAR(play(2, false) / one, 1.7304, 0.01);
    EXPECT_NEAR(play(0, true) / one, 2.4022, 0.02);
}

// A board's chip that swings between 0 and the console pulse's full level
// sounds as loud as the pulse, at the pitch its level changes give.
TEST_F(SoundTest, ExpansionLevelJoinsTheOutputAfterTheMixer) {
    const uint16_t timer = 253;
    const uint64_t half = 8 * (timer + 1);
    auto chipTone = [&](uint64_t from, uint64_t to) {
        for (uint64_t edge = from, k = 0; edge < to; edge += half, ++k) {
            playTo(edge);
            soundExpansionLevel(edge, k % 2 ? 0 : soundConsolePulseLevel());
        }
    };
    start();
    pulseTone(0, 2, timer);
    write(cycles(0.6), 0x4015, 0);
    chipTone(cycles(0.8), cycles(1.4));
    playSeconds(0);
    const double pulse = rootMeanSquare(between(0.1, 0.6));
    EXPECT_NEAR(rootMeanSquare(between(0.9, 1.4)) / pulse, 1, 0.01);
    EXPECT_NEAR(toneFrequency(between(0.9, 1.4), Rate), NtscClock / (16 * (timer + 1)), 0.05);
}

// Pulse 1 at volume 15 (duty 50 %) against $4011 moving 120 -> 58 as the pulse
// goes high and back as it goes low: on the console's curves (the triangle
// resting at 15) the two cancel.
// A new timer value waits for the divider to run out: from power-on (timer 0)
// the first step comes at cycle 2, then one every 2 x (253 + 1) cycles. After
// the $4003 write the sequence is low for 4 steps, then high for 4.
TEST_F(SoundTest, PulseAndSampleLevelInAntiPhaseCancel) {
    const uint16_t timer = 253;
    const uint64_t step = 2 * (timer + 1);
    auto play = [&](bool cancel) {
        start();
        write(0, 0x4011, 120);
        pulseTone(0, 2, timer);
        for (uint64_t k = 0; cancel && k < 600; ++k) {
            write(2 + 3 * step + 8 * step * k, 0x4011, 58);
            write(2 + 7 * step + 8 * step * k, 0x4011, 120);
        }
        playSeconds(1.0);
        return rootMeanSquare(between(0.2, 1.0));
    };
    const double plain = play(false);
    const double cancelled = play(true);
    EXPECT_LT(20 * std::log10(cancelled / plain), -30) << plain << " against " << cancelled;
}

// Both pulses set to one period together, pulse 1 played alone, then both
// silenced, restarted with $4003/$4007 and made audible at 12.5 %: their
// sequencers restart together and their timers stayed in step, so each period
// holds one pulse of the two summed (95.88 / (8128 / 30 + 100) against
// 95.88 / (8128 / 15 + 100) for one), not two pulses side by side.
TEST_F(SoundTest, PulsesRestartedTogetherPlayInStep) {
    const uint16_t timer = 111;  // 998.8 Hz; a step is 224 cycles
    auto peakToPeak = [](std::span<const int16_t> window) {
        const auto [low, high] = std::minmax_element(window.begin(), window.end());
        return static_cast<double>(*high) - *low;
    };
    start();
    pulseTone(0, 0, timer);
    playSeconds(0.3);
    const double one = peakToPeak(between(0.1, 0.3));
    // However many steps pulse 1 made alone, the restart brings the two together.
    for (uint64_t steps : {1601, 1603, 1606}) {
        SCOPED_TRACE(testing::Message() << steps << " steps alone");
        start();
        pulseTone(0, 0, timer);
        pulseTone(1, 0, timer);
        write(0, 0x4004, 0x30);  // pulse 2 silent while pulse 1 plays
        const uint64_t quiet = steps * 224 + 100;
        write(quiet, 0x4000, 0x30);
        const uint64_t silence = 300;  // no frame sequencer step in between
        const uint64_t restart = quiet + silence;
        write(restart, 0x4003, 0x00);
        write(restart, 0x4007, 0x00);
        write(restart, 0x4000, 0x3F);
        write(restart, 0x4004, 0x3F);
        playSeconds(0.3);
        const double from = static_cast<double>(restart) / NtscClock + 0.05;
        EXPECT_NEAR(peakToPeak(between(from, from + 0.2)) / one, 1.7304, 0.06);
    }
}

// One high-pass at about 35 Hz: a slow square from the sample level keeps
// its flat top, sagging toward the middle as e^(-2 pi fc t); the sag between
// two points of a half wave gives the corner.
TEST_F(SoundTest, HighPassCornerLetsTheBassThrough) {
    start();
    const uint64_t half = cycles(0.025);  // a 20 Hz square
    for (uint64_t k = 0; k < 40; ++k) write(k * half, 0x4011, k % 2 ? 0 : 127);
    playSeconds(1.0);
    const double edge = 30 * 0.025;  // a rising edge, once the filters have settled
    const double early = 0.002, late = 0.020;
    auto at = [&](double seconds) { return static_cast<double>(between(edge + seconds, 1.0)[0]); };
    ASSERT_GT(at(late), 0) << "the top sags through the middle";
    const double corner = std::log(at(early) / at(late)) / (2 * 3.14159265 * (late - early));
    EXPECT_LT(corner, 60);
    EXPECT_GT(corner, 20) << "the output keeps no DC";
}

// What lies off the harmonics of a 4 kHz pulse: aliases, and the spurs a step
// snapped to the nearest of the table's phases would leave about every harmonic.
TEST_F(SoundTest, PulseHarmonicsDoNotAlias) {
    for (int rate : {44100, 22050}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        start(TimingNtsc, rate);
        pulseTone(0, 2, 26);  // 4,143 Hz
        playSeconds(0.5);
        const auto tone = between(0.1, 0.1 + 8192.0 / rate);
        ASSERT_EQ(tone.size(), 8192u);
        EXPECT_LT(offHarmonicEnergyDb(tone, rate, NtscClock / (16 * 27), 40), -67);
    }
}

}  // namespace
}  // namespace varkel::test
