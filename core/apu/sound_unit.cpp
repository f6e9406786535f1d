#include "core/apu/sound_unit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/apu/band_limited_step.h"
#include "core/apu/mixer.h"
#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"
#include "platform/host.h"

namespace varkel {

namespace {

// The console's CPU clocks, for sound that keeps the console's pitch.
constexpr double NtscConsoleClock = 1789773;
constexpr double PalConsoleClock = 1662607;
// Live play keeps what the host asks queued, by default two frames, and
// bends the rate by at most half a percent to stay there.
constexpr double QueuedFramesWanted = 2;
constexpr double MostRateBend = 0.005;

SoundState& sound() { return machine.sound; }

uint64_t nominalFrameCycles() {
    return uint64_t{machine.timing.cyclesPerScanline} * machine.timing.linesPerFrame;
}

double positionAt(uint64_t cycle) {
    const SoundClock& clock = sound().clock;
    const double elapsed = static_cast<double>(static_cast<int64_t>(cycle - clock.frameStartCycle));
    return clock.frameStartPosition + elapsed * clock.samplesPerCycle;
}

void updateMix(uint64_t cycle) {
    MixerState& mixer = sound().mixer;
    const uint8_t levels[5] = {pulseLevel(0), pulseLevel(1), triangleLevel(), noiseLevel(), sampleLevel()};
    if (std::equal(levels, levels + 5, mixer.levels)) return;
    std::copy(levels, levels + 5, mixer.levels);
    const float output = mixLevels(levels);
    addStep(sound().steps, positionAt(cycle), output - mixer.output);
    mixer.output = output;
}

uint64_t nextEventTime() {
    const SoundState& s = sound();
    return std::min({s.sequencer.nextStep, s.pulse[0].timer.nextTick, s.pulse[1].timer.nextTick,
                     s.triangle.timer.nextTick, s.noise.timer.nextTick, s.sample.timer.nextTick});
}

// Every tick due up to and including `cycle`, in time order, each heard by the mixer.
void runChannelsTo(uint64_t cycle) {
    SoundState& s = sound();
    if (!s.synthesizing) {
        sampleRunTo(cycle);
        return;
    }
    for (uint64_t next = nextEventTime(); next <= cycle; next = nextEventTime()) {
        if (s.sequencer.nextStep == next) frameSequencerTick();
        if (s.pulse[0].timer.nextTick == next) pulseTick(0);
        if (s.pulse[1].timer.nextTick == next) pulseTick(1);
        if (s.triangle.timer.nextTick == next) triangleTick();
        if (s.noise.timer.nextTick == next) noiseTick();
        if (s.sample.timer.nextTick == next) sampleTick();
        updateMix(next);
    }
    s.time = std::max(s.time, cycle);
}

void writeStatus(uint8_t value, uint64_t cycle) {
    SoundState& s = sound();
    for (int channel = 0; channel < 4; ++channel) s.channelEnabled[channel] = (value >> channel) & 1;
    if (!s.channelEnabled[0]) s.pulse[0].lengthCounter = 0;
    if (!s.channelEnabled[1]) s.pulse[1].lengthCounter = 0;
    if (!s.channelEnabled[2]) s.triangle.lengthCounter = 0;
    if (!s.channelEnabled[3]) s.noise.lengthCounter = 0;
    sampleSetEnabled(value & 0x10, cycle);
}

// Before a write to `group` (the four registers of $4000 + 4 * group) may
// change a period: a sleeping timer's ticks up to the write count at the
// period they ran at. The sample channel carries its own.
void carryTimerToWrite(int group, uint64_t cycle) {
    if (!sound().synthesizing) return;
    switch (group) {
        case 0: pulseCarryTimer(0, cycle); break;
        case 1: pulseCarryTimer(1, cycle); break;
        case 2: triangleCarryTimer(cycle); break;
        case 3: noiseCarryTimer(cycle); break;
        default: break;
    }
}

// After a write to `group` (the four registers of $4000 + 4 * group): only the
// channel written can have fallen silent or woken, except through $4015 and
// $4017, which reach them all.
void keepTimersAfterWrite(int group, uint64_t cycle) {
    if (!sound().synthesizing) return;
    switch (group) {
        case 0: pulseKeepTimer(0, cycle); break;
        case 1: pulseKeepTimer(1, cycle); break;
        case 2: triangleKeepTimer(cycle); break;
        case 3: noiseKeepTimer(cycle); break;
        case 4: break;  // the sample channel keeps its own timer
        default: keepChannelTimers(cycle); break;
    }
}

double consoleClock() { return palTiming() ? PalConsoleClock : NtscConsoleClock; }

// Following the frames: how many samples the next frame yields, bent by the
// queue's fill level, and how fast its cycles must go to give them.
void planNextFrame(const platform::Host::SoundOutput& output) {
    SoundClock& clock = sound().clock;
    if (!clock.followsFrames) {
        clock.samplesPerCycle = clock.rate / consoleClock();
        return;
    }
    const double perFrame = static_cast<double>(clock.rate) / machine.timing.targetFrameRate;
    const double wanted = output.wantedQueued > 0 ? output.wantedQueued : perFrame * QueuedFramesWanted;
    const double shortfall = std::clamp((wanted - output.queuedSamples) / wanted, -1.0, 1.0);
    const double samples = perFrame * (1 + MostRateBend * shortfall) + clock.samplesOwed;
    clock.samplesThisFrame = std::min(static_cast<int>(samples), MaxFrameSamples);
    clock.samplesOwed = samples - clock.samplesThisFrame;
    const uint64_t cycles = clock.previousFrameCycles ? clock.previousFrameCycles : nominalFrameCycles();
    clock.samplesPerCycle = (clock.samplesThisFrame - clock.frameStartPosition) / static_cast<double>(cycles);
}

void startSynthesis(uint64_t cycle, const platform::Host::SoundOutput& output) {
    SoundState& s = sound();
    buildStepTable();
    s.synthesizing = 1;
    s.time = cycle;
    sampleRunTo(cycle);
    frameSequencerStart(cycle);
    pulseStart(0, cycle);
    pulseStart(1, cycle);
    triangleStart(cycle);
    noiseStart(cycle);
    const uint8_t levels[5] = {pulseLevel(0), pulseLevel(1), triangleLevel(), noiseLevel(), sampleLevel()};
    std::copy(levels, levels + 5, s.mixer.levels);
    s.mixer.output = mixLevels(levels);
    clearSteps(s.steps, s.mixer.output);
    resetOutputFilters(s.filters, output.rate, s.mixer.output);
    SoundClock& clock = s.clock;
    clock = SoundClock{};
    clock.rate = output.rate;
    clock.followsFrames = output.followsFrames;
    clock.frameStartCycle = cycle;
    planNextFrame(output);
}

// Nowhere, while the settings turn sound off.
platform::Host::SoundOutput wantedOutput() {
    return machine.settings.soundEnabled ? platform::host().soundOutput() : platform::Host::SoundOutput{};
}

// Reads the frame's samples out of the step buffer, filtered, to the host.
void finishFrame(uint64_t cycle, const platform::Host::SoundOutput& output) {
    SoundState& s = sound();
    SoundClock& clock = s.clock;
    const double end = positionAt(cycle);
    const int count = clock.followsFrames ? clock.samplesThisFrame : std::clamp(static_cast<int>(end), 0, MaxFrameSamples);
    float mixed[MaxFrameSamples];
    readSteps(s.steps, mixed, count);
    filterToSamples(s.filters, mixed, s.frameSamples, count);
    if (count > 0) platform::host().queueSound(s.frameSamples, count);
    // A frame that ran longer or shorter than planned leaves a little over;
    // the next frame's plan takes it back.
    clock.frameStartPosition = std::clamp(end - count, -1.0, 2.0);
    clock.previousFrameCycles = cycle - clock.frameStartCycle;
    clock.frameStartCycle = cycle;
    planNextFrame(output);
}

}  // namespace

uint64_t soundAccessCycle() { return std::max<uint64_t>(machine.run.cyclesExecuted, 1) - 1; }

void soundWrite(uint16_t address, uint8_t value, uint64_t cycle) {
    runChannelsTo(cycle);
    const int reg = address & 3;
    const int group = address >> 2 & 7;
    carryTimerToWrite(group, cycle);
    switch (group) {
        case 0: pulseWrite(0, reg, value); break;
        case 1: pulseWrite(1, reg, value); break;
        case 2: triangleWrite(reg, value); break;
        case 3: noiseWrite(reg, value); break;
        case 4: sampleWrite(reg, value, cycle); break;
        default:
            if (address == 0x4015) writeStatus(value, cycle);
            if (address == 0x4017) frameSequencerWrite(value, cycle);
            break;
    }
    keepTimersAfterWrite(group, cycle);
    if (sound().synthesizing) updateMix(cycle);
}

bool soundSampleBytesRemain(uint64_t cycle) {
    runChannelsTo(cycle);
    return sound().sample.bytesRemaining > 0;
}

void soundCatchUp(uint64_t cycle) { runChannelsTo(cycle); }

uint16_t soundTakeFetchStall() {
    const uint16_t stall = sound().sample.stallOwed;
    sound().sample.stallOwed = 0;
    return stall;
}

void soundCatchUpFetches(uint64_t cycle) {
    const SampleChannel& s = sound().sample;
    if (s.bytesRemaining > 0 && s.timer.nextTick <= cycle) runChannelsTo(cycle);
}

void soundEndFrame(uint64_t cycle) {
    SoundState& s = sound();
    runChannelsTo(cycle);
    const platform::Host::SoundOutput output = wantedOutput();
    const bool sameOutput = output.rate == s.clock.rate && output.followsFrames == (s.clock.followsFrames != 0);
    if (s.synthesizing && output.rate > 0 && sameOutput) {
        finishFrame(cycle, output);
    } else if (output.rate > 0) {
        startSynthesis(cycle, output);
    } else {
        s.synthesizing = 0;
        s.clock.rate = 0;
    }
}

// Only the sample channel's timing survives: its byte count runs on from here.
void soundPowerOn(uint64_t cycle) {
    SoundState& s = sound();
    std::construct_at(&s.pulse[0]);
    std::construct_at(&s.pulse[1]);
    std::construct_at(&s.triangle);
    std::construct_at(&s.noise);
    std::construct_at(&s.sample);
    std::construct_at(&s.sequencer);
    std::fill(std::begin(s.channelEnabled), std::end(s.channelEnabled), 0);
    s.synthesizing = 0;
    s.clock.rate = 0;
    sampleSetEnabled(false, cycle);
    const platform::Host::SoundOutput output = wantedOutput();
    if (output.rate > 0) startSynthesis(cycle, output);
}

void soundSilence() {
    if (sound().clock.rate > 0) platform::host().dropQueuedSound();
    sound().synthesizing = 0;
    sound().clock.rate = 0;
}

}  // namespace varkel
