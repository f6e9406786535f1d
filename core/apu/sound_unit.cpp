#include "core/apu/sound_unit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/apu/band_limited_step.h"
#include "core/apu/expansion_sound.h"
#include "core/apu/mixer.h"
#include "core/apu/sound_channels.h"
#include "core/apu/sound_registers.h"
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

inline void readLevels(uint8_t (&levels)[SoundChannelCount]) {
    uint8_t* level = levels;
    forEachUnit<ChannelUnits>([&level](const ChannelUnit& unit) { *level++ = unit.level(); });
}

void updateMix(uint64_t cycle) {
    MixerState& mixer = sound().mixer;
    uint8_t levels[SoundChannelCount];
    readLevels(levels);
    if (std::equal(std::begin(levels), std::end(levels), mixer.levels)) return;
    std::copy(std::begin(levels), std::end(levels), mixer.levels);
    const float output = mixLevels(levels);
    addStep(sound().steps, positionAt(cycle), output - mixer.output);
    mixer.output = output;
}

uint64_t nextEventTime() {
    uint64_t next = sound().sequencer.nextStep;
    forEachUnit<ChannelUnits>([&next](const ChannelUnit& unit) { next = std::min(next, unit.timer->nextTick); });
    return next;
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
        forEachUnit<ChannelUnits>([next](const ChannelUnit& unit) {
            if (unit.timer->nextTick == next) unit.tick();
        });
        updateMix(next);
    }
}

// Clearing an enable silences the channel at once: its length counter goes to 0.
void writeStatus(uint8_t value, uint64_t cycle) {
    SoundState& s = sound();
    for (int channel = 0; channel < SequencedChannelCount; ++channel) {
        s.channelEnabled[channel] = (value >> channel) & 1;
        if (!s.channelEnabled[channel]) *SequencedUnits[channel].lengthCounter = 0;
    }
    sampleSetEnabled(value & 0x10, cycle);
}

// A register write with the channel timers it reaches while sound is
// synthesised: `carry` before it, so that a sleeping timer's ticks up to the
// write count at the period they ran at, and `keep` after it, as the write
// may silence or wake a channel. A channel's own registers reach its timer
// alone, $4015 and $4017 every timer; the sample channel keeps its own.
struct RegisterWrite {
    void (*write)(uint8_t value, uint64_t now);
    void (*carry)(uint64_t now);
    void (*keep)(uint64_t now);
};

void reachesNoTimer(uint64_t) {}

using Write = void (*)(uint8_t value, uint64_t now);

template <SoundChannel Pulse, void (*write)(int channel, uint8_t value)>
constexpr RegisterWrite onPulse() {
    return {[](uint8_t value, uint64_t) { write(Pulse, value); }, SequencedUnits[Pulse].carryTimer,
            SequencedUnits[Pulse].keepTimer};
}
template <SoundChannel Channel, void (*write)(uint8_t value)>
constexpr RegisterWrite onChannel() {
    return {[](uint8_t value, uint64_t) { write(value); }, SequencedUnits[Channel].carryTimer,
            SequencedUnits[Channel].keepTimer};
}
constexpr RegisterWrite onSample(Write write) { return {write, reachesNoTimer, reachesNoTimer}; }
constexpr RegisterWrite onEveryChannel(Write write) { return {write, reachesNoTimer, keepChannelTimers}; }

constexpr RegisterRow<RegisterWrite> RegisterRows[] = {
    {SoundRegister::Pulse1Control, onPulse<ChannelPulse1, pulseWriteControl>()},               // $4000
    {SoundRegister::Pulse1Sweep, onPulse<ChannelPulse1, pulseWriteSweep>()},                   // $4001
    {SoundRegister::Pulse1TimerLow, onPulse<ChannelPulse1, pulseWriteTimerLow>()},             // $4002
    {SoundRegister::Pulse1TimerHigh, onPulse<ChannelPulse1, pulseWriteTimerHigh>()},           // $4003
    {SoundRegister::Pulse2Control, onPulse<ChannelPulse2, pulseWriteControl>()},               // $4004
    {SoundRegister::Pulse2Sweep, onPulse<ChannelPulse2, pulseWriteSweep>()},                   // $4005
    {SoundRegister::Pulse2TimerLow, onPulse<ChannelPulse2, pulseWriteTimerLow>()},             // $4006
    {SoundRegister::Pulse2TimerHigh, onPulse<ChannelPulse2, pulseWriteTimerHigh>()},           // $4007
    {SoundRegister::TriangleLinear, onChannel<ChannelTriangle, triangleWriteLinear>()},        // $4008
    {SoundRegister::TriangleTimerLow, onChannel<ChannelTriangle, triangleWriteTimerLow>()},    // $400A
    {SoundRegister::TriangleTimerHigh, onChannel<ChannelTriangle, triangleWriteTimerHigh>()},  // $400B
    {SoundRegister::NoiseControl, onChannel<ChannelNoise, noiseWriteControl>()},               // $400C
    {SoundRegister::NoisePeriod, onChannel<ChannelNoise, noiseWritePeriod>()},                 // $400E
    {SoundRegister::NoiseLength, onChannel<ChannelNoise, noiseWriteLength>()},                 // $400F
    {SoundRegister::SampleControl, onSample(sampleWriteControl)},                              // $4010
    {SoundRegister::SampleLevel, onSample(sampleWriteLevel)},                                  // $4011
    {SoundRegister::SampleAddress, onSample(sampleWriteAddress)},                              // $4012
    {SoundRegister::SampleLength, onSample(sampleWriteLength)},                                // $4013
    {SoundRegister::Status, onEveryChannel(writeStatus)},                                      // $4015
    {SoundRegister::FrameCounter, onEveryChannel(frameSequencerWrite)},                        // $4017
};
static_assert(eachRegisterOnce(RegisterRows), "a sound register has two rows");
// $4009 and $400D, which do nothing on the console, reach no timer either.
constexpr auto RegisterWrites =
    registerTable<RegisterWrite>(RegisterRows, {[](uint8_t, uint64_t) {}, reachesNoTimer, reachesNoTimer});

double consoleClock() { return isPalTiming() ? PalConsoleClock : NtscConsoleClock; }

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
    sampleRunTo(cycle);
    frameSequencerStart(cycle);
    forEachUnit<SequencedUnits>([cycle](const SequencedUnit& unit) { unit.start(cycle); });
    readLevels(s.mixer.levels);
    s.mixer.output = mixLevels(s.mixer.levels);
    const float level = s.mixer.output + s.mixer.expansion;
    clearSteps(s.steps, level);
    resetOutputFilters(s.filters, output.rate, level);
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
    const RegisterWrite& handler = RegisterWrites[registerSlot(address)];
    if (sound().synthesizing) handler.carry(cycle);
    handler.write(value, cycle);
    if (sound().synthesizing) {
        handler.keep(cycle);
        updateMix(cycle);
    }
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
    if (auto boardSound = machine.boardHooks.soundCatchUp) boardSound(cycle);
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
    s.mixer.expansion = 0;
    sampleSetEnabled(false, cycle);
    const platform::Host::SoundOutput output = wantedOutput();
    if (output.rate > 0) startSynthesis(cycle, output);
}

void soundExpansionLevel(uint64_t cycle, float level) {
    MixerState& mixer = sound().mixer;
    if (level == mixer.expansion) return;
    if (sound().synthesizing) addStep(sound().steps, positionAt(cycle), level - mixer.expansion);
    mixer.expansion = level;
}

float soundConsolePulseLevel() {
    constexpr uint8_t OnePulseAtFull[SoundChannelCount] = {15, 0, 0, 0, 0};
    return mixLevels(OnePulseAtFull);
}

float soundConsoleSampleLevel(uint8_t level) {
    const uint8_t sampleAlone[SoundChannelCount] = {0, 0, 0, 0, static_cast<uint8_t>(level & 0x7F)};
    return mixLevels(sampleAlone);
}

void soundSilence() {
    if (sound().clock.rate > 0) platform::host().dropQueuedSound();
    sound().synthesizing = 0;
    sound().clock.rate = 0;
}

}  // namespace varkel
