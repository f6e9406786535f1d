#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

constexpr uint16_t NtscPeriods[16] = {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068};
constexpr uint16_t PalPeriods[16] = {4, 8, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778};

NoiseChannel& noise() { return machine.sound.noise; }

uint32_t timerPeriod() { return (isPalTiming() ? PalPeriods : NtscPeriods)[noise().periodIndex]; }

bool audible() { return noise().lengthCounter > 0 && envelopeVolume(noise().envelope) > 0; }

void shift() {
    NoiseChannel& n = noise();
    const int tap = n.shortMode ? 6 : 1;
    const uint16_t feedback = (n.shiftRegister ^ (n.shiftRegister >> tap)) & 1;
    n.shiftRegister = static_cast<uint16_t>(n.shiftRegister >> 1 | feedback << 14);
}

}  // namespace

void noiseWriteControl(uint8_t value) { writeEnvelope(noise().envelope, value); }  // $400C

void noiseWritePeriod(uint8_t value) {  // $400E
    NoiseChannel& n = noise();
    n.shortMode = value >> 7;
    n.periodIndex = value & 0x0F;
}

void noiseWriteLength(uint8_t value) {  // $400F
    NoiseChannel& n = noise();
    if (machine.sound.channelEnabled[ChannelNoise]) n.lengthCounter = LengthLoads[value >> 3];
    n.envelope.start = 1;
}

void noiseTick() {
    shift();
    noise().timer.nextTick += timerPeriod();
}

void noiseQuarterFrame() { clockEnvelope(noise().envelope); }

void noiseHalfFrame() { clockLengthCounter(noise().lengthCounter, noise().envelope.loop); }

uint8_t noiseLevel() {
    if (!audible() || (noise().shiftRegister & 1)) return 0;
    return envelopeVolume(noise().envelope);
}

// A sleeping shift register stands still: its sequence resumes where it
// stopped, which no ear tells from the console's running on.
void noiseKeepTimer(uint64_t now) { keepTimer(noise().timer, audible(), now, timerPeriod()); }

void noiseCarryTimer(uint64_t now) { carryTimer(noise().timer, now, timerPeriod()); }

void noiseStart(uint64_t now) {
    startTimer(noise().timer, now, timerPeriod());
    noiseKeepTimer(now);
}

}  // namespace varkel
