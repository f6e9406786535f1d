#include "core/apu/sound_channels.h"

#include "core/record/machine_state.h"

namespace varkel {

void carryChannelTimers(uint64_t now) {
    forEachUnit<SequencedUnits>([now](const SequencedUnit& unit) { unit.carryTimer(now); });
}

void keepChannelTimers(uint64_t now) {
    forEachUnit<SequencedUnits>([now](const SequencedUnit& unit) { unit.keepTimer(now); });
}

void writeEnvelope(Envelope& envelope, uint8_t value) {
    envelope.loop = (value >> 5) & 1;
    envelope.constantVolume = (value >> 4) & 1;
    envelope.parameter = value & 0x0F;
}

void clockEnvelope(Envelope& envelope) {
    if (envelope.start) {
        envelope.start = 0;
        envelope.decay = 15;
        envelope.divider = envelope.parameter;
    } else if (envelope.divider > 0) {
        --envelope.divider;
    } else {
        envelope.divider = envelope.parameter;
        if (envelope.decay > 0) {
            --envelope.decay;
        } else if (envelope.loop) {
            envelope.decay = 15;
        }
    }
}

uint8_t envelopeVolume(const Envelope& envelope) {
    return envelope.constantVolume ? envelope.parameter : envelope.decay;
}

void clockLengthCounter(uint8_t& counter, bool halted) {
    if (!halted && counter > 0) --counter;
}

void startTimer(ChannelTimer& timer, uint64_t now, uint32_t period) {
    timer.asleep = 0;
    timer.nextTick = now + period;
}

uint64_t carryTimer(ChannelTimer& timer, uint64_t now, uint32_t period) {
    if (!timer.asleep || timer.sleptAt == NeverTime || timer.sleptAt > now) return 0;
    const uint64_t skipped = (now - timer.sleptAt) / period + 1;
    timer.sleptAt += skipped * period;
    return skipped;
}

uint64_t keepTimer(ChannelTimer& timer, bool audible, uint64_t now, uint32_t period) {
    if (!audible) {
        if (!timer.asleep) {
            timer.asleep = 1;
            timer.sleptAt = timer.nextTick;
            timer.nextTick = NeverTime;
        }
        return 0;
    }
    if (!timer.asleep) {
        if (timer.nextTick == NeverTime) timer.nextTick = now + period;  // never started
        return 0;
    }
    if (timer.sleptAt == NeverTime) {  // never started
        timer.asleep = 0;
        timer.nextTick = now + period;
        return 0;
    }
    const uint64_t skipped = carryTimer(timer, now, period);
    timer.asleep = 0;
    timer.nextTick = timer.sleptAt;
    return skipped;
}

}  // namespace varkel
