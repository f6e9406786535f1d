#pragma once
#include <cstdint>

#include "core/record/sound_state.h"

// The pulse unit the console's two pulses and MMC5's two share: duty
// sequencer, timer period, envelope and length load. What differs stays with
// each owner: the console's sweep and frame sequencer, MMC5's fixed 240 Hz
// clock and its lack of the short-period mute.
namespace varkel {

// The sequencer steps backwards through these after a restart at 0.
inline constexpr uint8_t PulseDutySequences[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};

// Envelope parts shared with the noise channel (channel_units.cpp).
void writeEnvelope(Envelope& envelope, uint8_t value);
uint8_t envelopeVolume(const Envelope& envelope);

inline uint32_t pulseTimerPeriod(const PulseChannel& p) { return 2u * (p.period + 1u); }

// $4000 / $4004 / $5000 / $5004: duty and envelope.
inline void pulseUnitWriteControl(PulseChannel& p, uint8_t value) {
    p.duty = value >> 6;
    writeEnvelope(p.envelope, value);
}

// $4002 / $4006 / $5002 / $5006
inline void pulseUnitWriteTimerLow(PulseChannel& p, uint8_t value) {
    p.period = static_cast<uint16_t>((p.period & 0x700) | value);
}

// $4003 / $4007 / $5003 / $5007: `lengthLoad` is the length counter's load
// for the written index, taken only by an enabled channel.
inline void pulseUnitWriteTimerHigh(PulseChannel& p, uint8_t value, bool enabled, uint8_t lengthLoad) {
    p.period = static_cast<uint16_t>((p.period & 0xFF) | (value & 7) << 8);
    if (enabled) p.lengthCounter = lengthLoad;
    p.sequencePosition = 0;
    p.envelope.start = 1;
}

inline void pulseUnitStep(PulseChannel& p) { p.sequencePosition = (p.sequencePosition - 1) & 7; }

// The volume while the duty step is high, given whether the owner lets it sound.
inline uint8_t pulseUnitLevel(const PulseChannel& p, bool sounding) {
    if (!sounding || !PulseDutySequences[p.duty][p.sequencePosition]) return 0;
    return envelopeVolume(p.envelope);
}

}  // namespace varkel
