#include "core/apu/apu.h"

#include "core/apu/sound_unit.h"
#include "core/record/machine_state.h"

namespace varkel {

const uint8_t LengthTable[32] = {
    5,  126, 10, 1,  19, 2,  40, 3,  80, 4,  30, 5,  7,  6,  13, 7,
    6,  8,   12, 9,  24, 10, 48, 11, 96, 12, 36, 13, 8,  14, 16, 15,
};

namespace {

constexpr uint16_t DmcRateTable[16] = {4182, 4710,  5264,  5593,  6258,  7046,  7919,  8363,
                                       9420, 11186, 12604, 13983, 18885, 21096, 24858, 32767};
constexpr float DecayStartVolume = 12;
constexpr int RegisterCount = 0x16;  // $4000-$4015

ApuState& apu() { return machine.apu; }

void writeSquareControl(int channel, uint8_t value) {
    apu().squareDuty[channel] = value >> 6;
    apu().squareHalt[channel] = (value >> 5) & 1;
    apu().squareConstantVolume[channel] = (value >> 4) & 1;
    apu().squareVolume[channel] = (value & 0x10) ? static_cast<float>(value & 0x0F) : DecayStartVolume;
    apu().squareDecayStep[channel] = 0;  // decay mode holds its volume
}

void writeSquareTimerLow(int channel, uint8_t value) {
    apu().squareTimer[channel] = static_cast<uint16_t>((apu().squareTimer[channel] & 0x700) | value);
}

// Loads the length counter whether or not the channel is enabled.
void writeSquareTimerHigh(int channel, uint8_t value) {
    apu().squareTimer[channel] = static_cast<uint16_t>((apu().squareTimer[channel] & 0xFF) | (value & 7) << 8);
    apu().squareLength[channel] = LengthTable[value >> 3];
}

void writeDmcControl(uint8_t value) {
    apu().dmcInterruptEnabled = value >> 7;
    apu().dmcLoop = (value >> 6) & 1;
    apu().dmcRate = DmcRateTable[value & 0x0F];
}

void writeDmcLevel(uint8_t value) {
    apu().dmcLevel = (value >> 1) & 0x3F;
    apu().dmcLevelBit0 = value & 1;
}

void writeDmcAddress(uint8_t value) {
    apu().dmcSampleAddress = static_cast<uint16_t>(0xC000 + 64 * value);
}

void writeDmcLength(uint8_t value) {
    apu().dmcLengthWritten = value;
    apu().dmcLength = static_cast<uint16_t>(128 * value + 1);
}

// Clearing an enable leaves the length counter as it is.
void writeStatus(uint8_t value) {
    apu().squareEnabled[0] = value & 1;
    apu().squareEnabled[1] = (value >> 1) & 1;
    apu().triangleEnabled = (value >> 2) & 1;
    apu().noiseEnabled = (value >> 3) & 1;
    apu().dmcEnabled = (value >> 4) & 1;
}

void ignore(uint8_t) {}  // sweep, triangle, noise and $4014 change nothing here

using RegisterWriter = void (*)(uint8_t value);
constexpr RegisterWriter RegisterWriters[RegisterCount] = {
    [](uint8_t v) { writeSquareControl(0, v); },   ignore,
    [](uint8_t v) { writeSquareTimerLow(0, v); },  [](uint8_t v) { writeSquareTimerHigh(0, v); },
    [](uint8_t v) { writeSquareControl(1, v); },   ignore,
    [](uint8_t v) { writeSquareTimerLow(1, v); },  [](uint8_t v) { writeSquareTimerHigh(1, v); },
    ignore, ignore, ignore, ignore,
    ignore, ignore, ignore, ignore,
    writeDmcControl, writeDmcLevel, writeDmcAddress, writeDmcLength,
    ignore, writeStatus,
};

uint8_t squareOutputLevel(int channel) {
    const ApuState& state = apu();
    bool silent = !state.squareEnabled[channel] || (state.squareLength[channel] == 0 && !state.squareHalt[channel]);
    return silent ? 0 : static_cast<uint8_t>(state.squareVolume[channel]);
}

}  // namespace

// The sound unit hears every write after the registers have taken it.
void apuWriteRegister(uint16_t address, uint8_t value) {
    unsigned index = address - 0x4000u;
    if (index < RegisterCount) RegisterWriters[index](value);
    soundWrite(address, value, soundAccessCycle());
}

// Bit 4 is the sample channel's: set while sample bytes remain to be read.
uint8_t apuReadStatus() {
    const ApuState& state = apu();
    const bool sampleBytesRemain = soundSampleBytesRemain(soundAccessCycle());
    return static_cast<uint8_t>((state.squareLength[0] != 0) | (state.squareLength[1] != 0) << 1 |
                                state.triangleEnabled << 2 | state.noiseEnabled << 3 | sampleBytesRemain << 4);
}

// The halt flag never stops the count: a counter runs down in every frame its
// channel is enabled.
void apuFrameUpdate() {
    ApuState& state = apu();
    for (int channel = 0; channel < 2; ++channel) {
        state.outputLevel[channel] = squareOutputLevel(channel);
        if (!state.squareConstantVolume[channel] && state.squareVolume[channel] > 0) {
            state.squareVolume[channel] -= state.squareDecayStep[channel];
        }
        if (state.squareEnabled[channel] && state.squareLength[channel] > 0) --state.squareLength[channel];
    }
}

}  // namespace varkel
