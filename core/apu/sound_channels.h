#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/record/machine_state.h"

namespace varkel {

// In half-frame clocks: the console's length counter loads, indexed by bits
// 3-7 of $4003, $4007, $400B and $400F.
inline constexpr uint8_t LengthLoads[32] = {
    10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
    12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30,
};

// The parts the sound unit's channels share (channel_units.cpp).
void writeEnvelope(Envelope& envelope, uint8_t value);
void clockEnvelope(Envelope& envelope);
uint8_t envelopeVolume(const Envelope& envelope);
void clockLengthCounter(uint8_t& counter, bool halted);
// Starts the timer afresh: its first tick comes one period after `now`.
void startTimer(ChannelTimer& timer, uint64_t now, uint32_t period);
// Brings a sleeping timer's kept tick past `now` at `period`; returns how many
// ticks that passed. Called before a change of period, so that the ticks
// slept through count at the period they ran at.
uint64_t carryTimer(ChannelTimer& timer, uint64_t now, uint32_t period);
// Sleeps while `audible` is false and wakes in phase when it turns true;
// returns how many ticks the timer slept through.
uint64_t keepTimer(ChannelTimer& timer, bool audible, uint64_t now, uint32_t period);

// Each channel: its register writes, a tick of its timer at timer.nextTick,
// the frame sequencer's quarter- and half-frame clocks, its level now, the
// timer's sleep or wake after a change at `now`, and a sleeping timer carried
// up to a change at `now` before it is made. A pulse's `channel` is
// ChannelPulse1 or ChannelPulse2.
void pulseWriteControl(int channel, uint8_t value);    // $4000 / $4004
void pulseWriteSweep(int channel, uint8_t value);      // $4001 / $4005
void pulseWriteTimerLow(int channel, uint8_t value);   // $4002 / $4006
void pulseWriteTimerHigh(int channel, uint8_t value);  // $4003 / $4007
void pulseTick(int channel);
void pulseQuarterFrame(int channel);
void pulseHalfFrame(int channel);
uint8_t pulseLevel(int channel);
void pulseKeepTimer(int channel, uint64_t now);
void pulseCarryTimer(int channel, uint64_t now);
void pulseStart(int channel, uint64_t now);

void triangleWriteLinear(uint8_t value);     // $4008
void triangleWriteTimerLow(uint8_t value);   // $400A
void triangleWriteTimerHigh(uint8_t value);  // $400B
void triangleTick();
void triangleQuarterFrame();
void triangleHalfFrame();
uint8_t triangleLevel();
void triangleKeepTimer(uint64_t now);
void triangleCarryTimer(uint64_t now);
void triangleStart(uint64_t now);

void noiseWriteControl(uint8_t value);  // $400C
void noiseWritePeriod(uint8_t value);   // $400E
void noiseWriteLength(uint8_t value);   // $400F
void noiseTick();
void noiseQuarterFrame();
void noiseHalfFrame();
uint8_t noiseLevel();
void noiseKeepTimer(uint64_t now);
void noiseCarryTimer(uint64_t now);
void noiseStart(uint64_t now);

// The sample channel runs whether or not sound is synthesised: its byte count
// is what $4015 bit 4 reports. Its writes carry its timer up to `now` before
// they change anything.
void sampleWriteControl(uint8_t value, uint64_t now);  // $4010
void sampleWriteLevel(uint8_t value, uint64_t now);    // $4011
void sampleWriteAddress(uint8_t value, uint64_t now);  // $4012
void sampleWriteLength(uint8_t value, uint64_t now);   // $4013
void sampleSetEnabled(bool enabled, uint64_t now);
void sampleTick();
uint8_t sampleLevel();
// Ticks up to and including `time` (used while nothing else is synthesised).
void sampleRunTo(uint64_t time);

// 4- or 5-step mode from a $4017 write at `now`.
void frameSequencerWrite(uint8_t value, uint64_t now);
void frameSequencerStart(uint64_t now);
// The step due at sequencer.nextStep.
void frameSequencerTick();

// Each of the four sequenced channels' carry, before a change at `now` that
// may reach them all (a sweep at a frame sequencer clock).
void carryChannelTimers(uint64_t now);
// Each of the four sequenced channels' keepTimer, after a change at `now`
// that may reach them all (a frame sequencer clock, $4015, $4017).
void keepChannelTimers(uint64_t now);

// What the event loop and the mixer ask of every channel, in SoundChannel order.
struct ChannelUnit {
    ChannelTimer* timer;
    void (*tick)();  // due at timer->nextTick
    uint8_t (*level)();
};

constexpr ChannelUnit ChannelUnits[SoundChannelCount] = {
    {&machine.sound.pulse[ChannelPulse1].timer, [] { pulseTick(ChannelPulse1); },
     [] { return pulseLevel(ChannelPulse1); }},
    {&machine.sound.pulse[ChannelPulse2].timer, [] { pulseTick(ChannelPulse2); },
     [] { return pulseLevel(ChannelPulse2); }},
    {&machine.sound.triangle.timer, triangleTick, triangleLevel},
    {&machine.sound.noise.timer, noiseTick, noiseLevel},
    {&machine.sound.sample.timer, sampleTick, sampleLevel},
};

// What the frame sequencer and $4015 ask of the four channels they reach, in
// SoundChannel order. The sample channel keeps its own timer.
struct SequencedUnit {
    uint8_t* lengthCounter;
    void (*quarterFrame)();
    void (*halfFrame)();
    void (*carryTimer)(uint64_t now);
    void (*keepTimer)(uint64_t now);
    void (*start)(uint64_t now);
};

constexpr SequencedUnit SequencedUnits[SequencedChannelCount] = {
    {&machine.sound.pulse[ChannelPulse1].lengthCounter,
     [] { pulseQuarterFrame(ChannelPulse1); }, [] { pulseHalfFrame(ChannelPulse1); },
     [](uint64_t now) { pulseCarryTimer(ChannelPulse1, now); }, [](uint64_t now) { pulseKeepTimer(ChannelPulse1, now); },
     [](uint64_t now) { pulseStart(ChannelPulse1, now); }},
    {&machine.sound.pulse[ChannelPulse2].lengthCounter,
     [] { pulseQuarterFrame(ChannelPulse2); }, [] { pulseHalfFrame(ChannelPulse2); },
     [](uint64_t now) { pulseCarryTimer(ChannelPulse2, now); }, [](uint64_t now) { pulseKeepTimer(ChannelPulse2, now); },
     [](uint64_t now) { pulseStart(ChannelPulse2, now); }},
    {&machine.sound.triangle.lengthCounter, triangleQuarterFrame, triangleHalfFrame,
     triangleCarryTimer, triangleKeepTimer, triangleStart},
    {&machine.sound.noise.lengthCounter, noiseQuarterFrame, noiseHalfFrame,
     noiseCarryTimer, noiseKeepTimer, noiseStart},
};

// Calls step(unit) for each unit of `Table` in table order. Each unit is a
// compile-time constant there, so that the calls through it stay direct
// calls, inlined where they were before the table.
template <const auto& Table, size_t Index, typename Step>
inline void callWithUnit(Step& step) {
    constexpr auto unit = Table[Index];
    step(unit);
}

template <const auto& Table, typename Step>
inline void forEachUnit(Step&& step) {
    [&]<size_t... Index>(std::index_sequence<Index...>) {
        (callWithUnit<Table, Index>(step), ...);
    }(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace varkel
