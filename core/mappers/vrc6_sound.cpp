// VRC6's sound unit (see vrc6_sound.h). Each channel's divider counts its
// 12-bit period plus one in CPU cycles, shortened by the frequency control;
// a pulse steps its 16-step duty counter at each run-out, the sawtooth its
// 14-step accumulator sequence.
#include "core/mappers/vrc6_sound.h"

#include <algorithm>

#include "core/apu/expansion_sound.h"

namespace varkel::boards {

namespace {

constexpr uint8_t ChannelEnabled = 0x80;                              // $9002, $A002, $B002
constexpr uint8_t PulseConstant = 0x80;                               // $9000, $A000: the mode bit
constexpr uint8_t Halt = 0x01, Times16 = 0x02, Times256 = 0x04;       // $9003
constexpr int SawChannel = 2;
constexpr int SawSteps = 14;

// The chip's DAC is linear, and a pulse at volume 15 is as loud as the
// console's pulse at volume 15 (nesdev wiki, VRC6 audio; the NSFe "mixe"
// chunk's VRC6 default of 0 dB against the 2A03 pulse): one DAC step is a
// fifteenth of the console pulse.
float output(const Vrc6Sound& chip) {
    const int sum = vrc6ChannelOutput(chip, 0) + vrc6ChannelOutput(chip, 1) + vrc6ChannelOutput(chip, SawChannel);
    return static_cast<float>(sum) * soundConsolePulseLevel() / 15.0f;
}

uint8_t periodHigh(const Vrc6Sound& chip, int channel) {
    return channel == SawChannel ? chip.saw.periodHigh : chip.pulse[channel].periodHigh;
}

bool running(const Vrc6Sound& chip, int channel) {
    return (periodHigh(chip, channel) & ChannelEnabled) && !(chip.frequencyControl & Halt);
}

// A stopped divider starts a whole period after it is let go.
void restartTimer(Vrc6Sound& chip, int channel, uint64_t cycle) {
    chip.next[channel] = running(chip, channel) ? cycle + static_cast<uint64_t>(vrc6StepCycles(chip, channel))
                                                : Vrc6Sound::Never;
}

void tick(Vrc6Sound& chip, int channel, uint64_t when) {
    if (channel == SawChannel) {
        Vrc6Saw& saw = chip.saw;
        saw.step = static_cast<uint8_t>((saw.step + 1) % SawSteps);
        if (saw.step == 0) {
            saw.accumulator = 0;
        } else if (saw.step % 2 == 0) {
            saw.accumulator = static_cast<uint8_t>(saw.accumulator + (saw.rate & 0x3F));
        }
    } else {
        Vrc6Pulse& pulse = chip.pulse[channel];
        pulse.step = static_cast<uint8_t>((pulse.step - 1) & 15);
    }
    chip.next[channel] = when + static_cast<uint64_t>(vrc6StepCycles(chip, channel));
}

int nextTimer(const Vrc6Sound& chip, uint64_t cycle, uint64_t& when) {
    int which = -1;
    when = cycle;
    for (int c = 0; c < 3; ++c) {
        if (chip.next[c] <= when && (which < 0 || chip.next[c] < when)) {
            which = c;
            when = chip.next[c];
        }
    }
    return which;
}

// Clearing E silences the channel and sends it back to the start of its wave.
void writePeriodHigh(Vrc6Sound& chip, int channel, uint8_t value, uint64_t cycle) {
    const bool wasEnabled = periodHigh(chip, channel) & ChannelEnabled;
    if (channel == SawChannel) {
        chip.saw.periodHigh = value;
        if (!(value & ChannelEnabled)) chip.saw.accumulator = chip.saw.step = 0;
    } else {
        chip.pulse[channel].periodHigh = value;
        if (!(value & ChannelEnabled)) chip.pulse[channel].step = 15;
    }
    if (wasEnabled != bool(value & ChannelEnabled)) restartTimer(chip, channel, cycle);
}

void writeFrequencyControl(Vrc6Sound& chip, uint8_t value, uint64_t cycle) {
    const bool wasHalted = chip.frequencyControl & Halt;
    chip.frequencyControl = value & (Halt | Times16 | Times256);
    if (wasHalted == bool(value & Halt)) return;
    for (int c = 0; c < 3; ++c) restartTimer(chip, c, cycle);
}

}  // namespace

int vrc6StepCycles(const Vrc6Sound& chip, int channel) {
    const int low = channel == SawChannel ? chip.saw.periodLow : chip.pulse[channel].periodLow;
    const int period = low | (periodHigh(chip, channel) & 0x0F) << 8;
    const int shift = (chip.frequencyControl & Times256) ? 8 : (chip.frequencyControl & Times16) ? 4 : 0;
    return (period >> shift) + 1;
}

int vrc6ChannelOutput(const Vrc6Sound& chip, int channel) {
    if (!(periodHigh(chip, channel) & ChannelEnabled)) return 0;
    if (channel == SawChannel) return chip.saw.accumulator >> 3;
    const Vrc6Pulse& pulse = chip.pulse[channel];
    const int duty = (pulse.control >> 4) & 7;
    const bool high = (pulse.control & PulseConstant) || pulse.step <= duty;
    return high ? pulse.control & 0x0F : 0;
}

void vrc6SoundRunTo(Vrc6Sound& chip, uint64_t cycle) {
    if (cycle <= chip.ranTo) return;
    uint64_t when = 0;
    for (int channel = nextTimer(chip, cycle, when); channel >= 0; channel = nextTimer(chip, cycle, when)) {
        tick(chip, channel, when);
        soundExpansionLevel(when, output(chip));
    }
    chip.ranTo = cycle;
}

void vrc6SoundWrite(Vrc6Sound& chip, uint16_t address, uint8_t value, uint64_t cycle) {
    const int channel = ((address >> 12) - 0x9) & 3;
    switch (address) {
        case 0x9000: case 0xA000: chip.pulse[channel].control = value; break;
        case 0x9001: case 0xA001: chip.pulse[channel].periodLow = value; break;
        case 0x9002: case 0xA002: case 0xB002: writePeriodHigh(chip, channel, value, cycle); break;
        case 0x9003: writeFrequencyControl(chip, value, cycle); break;
        case 0xB000: chip.saw.rate = value & 0x3F; break;
        case 0xB001: chip.saw.periodLow = value; break;
        default: return;
    }
    soundExpansionLevel(cycle, output(chip));
}

bool vrc6SoundHolds(const Vrc6Sound& chip) {
    const uint64_t latest = chip.ranTo + 4097;
    for (int c = 0; c < 3; ++c) {
        const bool stopped = chip.next[c] == Vrc6Sound::Never;
        if (running(chip, c) == stopped || (!stopped && chip.next[c] > latest)) return false;
    }
    return chip.pulse[0].step <= 15 && chip.pulse[1].step <= 15 && chip.saw.step < SawSteps &&
           chip.saw.rate <= 0x3F && chip.frequencyControl <= 7;
}

}  // namespace varkel::boards
