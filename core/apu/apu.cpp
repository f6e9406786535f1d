#include "core/apu/apu.h"

#include "core/apu/sound_channels.h"
#include "core/apu/sound_registers.h"
#include "core/apu/sound_unit.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

// The status bits count frames, the channels' length counters half frames
// (two a frame): each load is half the channels' own, except that entries 1
// and 4 run out a frame sooner (126 and 19): the count games see through
// $4015 has always had those two.
constexpr std::array<uint8_t, 32> lengthFrames() {
    std::array<uint8_t, 32> frames{};
    for (size_t index = 0; index < frames.size(); ++index) frames[index] = LengthLoads[index] / 2;
    frames[1] = 126;
    frames[4] = 19;
    return frames;
}

constexpr uint8_t DecayModeVolume = 12;

ApuState& apu() { return machine.apu; }

void writeSquareControl(int channel, uint8_t value) {
    apu().squareHalt[channel] = (value >> 5) & 1;
    apu().squareVolume[channel] = (value & 0x10) ? value & 0x0F : DecayModeVolume;
}

// Loads the length counter whether or not the channel is enabled.
void writeSquareLength(int channel, uint8_t value) { apu().squareLength[channel] = LengthTable[value >> 3]; }

// Clearing an enable leaves the length counter as it is.
void writeStatus(uint8_t value) {
    apu().squareEnabled[0] = value & 1;
    apu().squareEnabled[1] = (value >> 1) & 1;
    apu().triangleEnabled = (value >> 2) & 1;
    apu().noiseEnabled = (value >> 3) & 1;
}

// What a game observes of each register; the sound unit hears all of them.
using RegisterWriter = void (*)(uint8_t value);
constexpr RegisterRow<RegisterWriter> ObservedRegisters[] = {
    {SoundRegister::Pulse1Control, [](uint8_t v) { writeSquareControl(0, v); }},   // $4000
    {SoundRegister::Pulse1TimerHigh, [](uint8_t v) { writeSquareLength(0, v); }},  // $4003
    {SoundRegister::Pulse2Control, [](uint8_t v) { writeSquareControl(1, v); }},   // $4004
    {SoundRegister::Pulse2TimerHigh, [](uint8_t v) { writeSquareLength(1, v); }},  // $4007
    {SoundRegister::Status, writeStatus},                                          // $4015
};
static_assert(eachRegisterOnce(ObservedRegisters), "a sound register has two rows");
constexpr auto RegisterWriters = registerTable<RegisterWriter>(ObservedRegisters, [](uint8_t) {});

uint8_t squareOutputLevel(int channel) {
    const ApuState& state = apu();
    bool silent = !state.squareEnabled[channel] || (state.squareLength[channel] == 0 && !state.squareHalt[channel]);
    return silent ? 0 : state.squareVolume[channel];
}

}  // namespace

const std::array<uint8_t, 32> LengthTable = lengthFrames();

// The sound unit hears every write after the registers have taken it.
void apuWriteRegister(uint16_t address, uint8_t value) {
    RegisterWriters[registerSlot(address)](value);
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
        if (state.squareEnabled[channel] && state.squareLength[channel] > 0) --state.squareLength[channel];
    }
}

}  // namespace varkel
