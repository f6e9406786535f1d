#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

// Cycles from the start of a sequence to each step, and the sequence's length.
struct SequenceTiming {
    uint32_t steps[5];
    uint32_t length;
};
constexpr SequenceTiming NtscFourStep{{7457, 14913, 22371, 29829, 0}, 29830};
constexpr SequenceTiming NtscFiveStep{{7457, 14913, 22371, 29829, 37281}, 37282};
constexpr SequenceTiming PalFourStep{{8313, 16627, 24939, 33253, 0}, 33254};
constexpr SequenceTiming PalFiveStep{{8313, 16627, 24939, 33253, 41565}, 41566};

// Which clocks each step gives: bit 0 the quarter frame, bit 1 the half frame.
constexpr uint8_t FourStepClocks[4] = {1, 3, 1, 3};
constexpr uint8_t FiveStepClocks[5] = {1, 3, 1, 0, 3};

FrameSequencer& sequencer() { return machine.sound.sequencer; }

const SequenceTiming& timing() {
    if (isPalTiming()) return sequencer().fiveStep ? PalFiveStep : PalFourStep;
    return sequencer().fiveStep ? NtscFiveStep : NtscFourStep;
}

void quarterFrame() {
    forEachUnit<SequencedUnits>([](const SequencedUnit& unit) { unit.quarterFrame(); });
}

void halfFrame() {
    forEachUnit<SequencedUnits>([](const SequencedUnit& unit) { unit.halfFrame(); });
}

// A sweep may change a sleeping pulse's period.
void clock(uint8_t clocks, uint64_t now) {
    carryChannelTimers(now);
    if (clocks & 1) quarterFrame();
    if (clocks & 2) halfFrame();
    keepChannelTimers(now);
}

void scheduleStep() {
    FrameSequencer& s = sequencer();
    s.nextStep = s.sequenceStart + timing().steps[s.step];
}

}  // namespace

void frameSequencerStart(uint64_t now) {
    sequencer().sequenceStart = now;
    sequencer().step = 0;
    scheduleStep();
}

// The 5-step mode clocks both units at once when selected.
void frameSequencerWrite(uint8_t value, uint64_t now) {
    sequencer().fiveStep = value >> 7;
    if (!machine.sound.synthesizing) return;
    frameSequencerStart(now);
    if (sequencer().fiveStep) clock(3, now);
}

void frameSequencerTick() {
    FrameSequencer& s = sequencer();
    const uint64_t now = s.nextStep;
    const uint8_t stepCount = s.fiveStep ? 5 : 4;
    clock((s.fiveStep ? FiveStepClocks : FourStepClocks)[s.step], now);
    if (++s.step == stepCount) {
        s.step = 0;
        s.sequenceStart += timing().length;
    }
    scheduleStep();
}

}  // namespace varkel
