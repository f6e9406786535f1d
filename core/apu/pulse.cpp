#include "core/apu/pulse_unit.h"
#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

PulseChannel& pulse(int channel) { return machine.sound.pulse[channel]; }

uint32_t timerPeriod(const PulseChannel& p) { return pulseTimerPeriod(p); }

// Pulse 1 negates in ones' complement, pulse 2 in twos'.
int sweepTarget(int channel) {
    const PulseChannel& p = pulse(channel);
    const int change = p.period >> p.sweepShift;
    if (!p.sweepNegate) return p.period + change;
    return p.period - change - (channel == ChannelPulse1 ? 1 : 0);
}

// A muted channel stays silent whether or not its sweep is enabled.
bool muted(int channel) { return pulse(channel).period < 8 || sweepTarget(channel) > 0x7FF; }

bool audible(int channel) {
    const PulseChannel& p = pulse(channel);
    return p.lengthCounter > 0 && !muted(channel) && envelopeVolume(p.envelope) > 0;
}

}  // namespace

void pulseWriteControl(int channel, uint8_t value) {  // $4000 / $4004
    pulseUnitWriteControl(pulse(channel), value);
}

void pulseWriteSweep(int channel, uint8_t value) {  // $4001 / $4005
    PulseChannel& p = pulse(channel);
    p.sweepEnabled = value >> 7;
    p.sweepPeriod = (value >> 4) & 7;
    p.sweepNegate = (value >> 3) & 1;
    p.sweepShift = value & 7;
    p.sweepReload = 1;
}

void pulseWriteTimerLow(int channel, uint8_t value) {  // $4002 / $4006
    pulseUnitWriteTimerLow(pulse(channel), value);
}

void pulseWriteTimerHigh(int channel, uint8_t value) {  // $4003 / $4007
    pulseUnitWriteTimerHigh(pulse(channel), value, machine.sound.channelEnabled[channel], LengthLoads[value >> 3]);
}

void pulseTick(int channel) {
    PulseChannel& p = pulse(channel);
    pulseUnitStep(p);
    p.timer.nextTick += timerPeriod(p);
}

void pulseQuarterFrame(int channel) { clockEnvelope(pulse(channel).envelope); }

void pulseHalfFrame(int channel) {
    PulseChannel& p = pulse(channel);
    clockLengthCounter(p.lengthCounter, p.envelope.loop);
    if (p.sweepDivider == 0 && p.sweepEnabled && p.sweepShift > 0 && !muted(channel)) {
        p.period = static_cast<uint16_t>(sweepTarget(channel));
    }
    if (p.sweepDivider == 0 || p.sweepReload) {
        p.sweepDivider = p.sweepPeriod;
        p.sweepReload = 0;
    } else {
        --p.sweepDivider;
    }
}

uint8_t pulseLevel(int channel) { return pulseUnitLevel(pulse(channel), audible(channel)); }

void pulseKeepTimer(int channel, uint64_t now) {
    PulseChannel& p = pulse(channel);
    const uint64_t skipped = keepTimer(p.timer, audible(channel), now, timerPeriod(p));
    p.sequencePosition = static_cast<uint8_t>((p.sequencePosition - skipped) & 7);
}

void pulseCarryTimer(int channel, uint64_t now) {
    PulseChannel& p = pulse(channel);
    const uint64_t skipped = carryTimer(p.timer, now, timerPeriod(p));
    p.sequencePosition = static_cast<uint8_t>((p.sequencePosition - skipped) & 7);
}

void pulseStart(int channel, uint64_t now) {
    startTimer(pulse(channel).timer, now, timerPeriod(pulse(channel)));
    pulseKeepTimer(channel, now);
}

}  // namespace varkel
