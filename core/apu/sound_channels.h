#pragma once
#include <cstdint>

#include "core/record/sound_state.h"

namespace varkel {

// The parts the sound unit's channels share (channel_units.cpp).
extern const uint8_t LengthLoads[32];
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

// Each channel: its register writes (`reg` 0-3 of its four), a tick of its
// timer at timer.nextTick, the frame sequencer's quarter- and half-frame
// clocks, its level now, the timer's sleep or wake after a change at `now`,
// and a sleeping timer carried up to a change at `now` before it is made.
void pulseWrite(int channel, int reg, uint8_t value);
void pulseTick(int channel);
void pulseQuarterFrame(int channel);
void pulseHalfFrame(int channel);
uint8_t pulseLevel(int channel);
void pulseKeepTimer(int channel, uint64_t now);
void pulseCarryTimer(int channel, uint64_t now);
void pulseStart(int channel, uint64_t now);

void triangleWrite(int reg, uint8_t value);
void triangleTick();
void triangleQuarterFrame();
void triangleHalfFrame();
uint8_t triangleLevel();
void triangleKeepTimer(uint64_t now);
void triangleCarryTimer(uint64_t now);
void triangleStart(uint64_t now);

void noiseWrite(int reg, uint8_t value);
void noiseTick();
void noiseQuarterFrame();
void noiseHalfFrame();
uint8_t noiseLevel();
void noiseKeepTimer(uint64_t now);
void noiseCarryTimer(uint64_t now);
void noiseStart(uint64_t now);

// The sample channel runs whether or not sound is synthesised: its byte count
// is what $4015 bit 4 reports.
// Its timer is carried up to a write before the write is made.
void sampleWrite(int reg, uint8_t value, uint64_t now);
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

// Each of the four timed channels' carry, before a change at `now` that may
// reach them all (a sweep at a frame sequencer clock).
void carryChannelTimers(uint64_t now);
// Each of the four timed channels' keepTimer, after a change at `now` that
// may reach them all (a frame sequencer clock, $4015, $4017).
void keepChannelTimers(uint64_t now);

// Tables of the console's two timings.
bool palTiming();

}  // namespace varkel
