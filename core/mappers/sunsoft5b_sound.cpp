// The Sunsoft 5B's sound unit (see sunsoft5b_sound.h). The chip's own clock
// is the CPU's halved, and its tone counters count that clock in eights: a
// tone flips its output every 16 x period CPU cycles, the noise register
// shifts every 32 x period and the envelope steps every 16 x period.
#include "core/mappers/sunsoft5b_sound.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/apu/expansion_sound.h"

namespace varkel::boards {

namespace {

constexpr uint8_t ToneDisableBits = 0x01, NoiseDisableBits = 0x08;  // $07, shifted by the channel
constexpr uint8_t EnvelopeEnabled = 0x10;                          // $08-$0A
constexpr uint8_t ShapeHold = 0x01, ShapeAlternate = 0x02, ShapeAttack = 0x04, ShapeContinue = 0x08;  // $0D
constexpr uint8_t TopStep = 31;

// The register value 0 counts as 1, as on the chip.
int atLeastOne(int period) { return std::max(period, 1); }

int tonePeriod(const Sunsoft5bSound& chip, int channel) {
    return atLeastOne(chip.registers[2 * channel] | (chip.registers[2 * channel + 1] & 0x0F) << 8);
}
int noisePeriodCycles(const Sunsoft5bSound& chip) { return 32 * atLeastOne(chip.registers[6] & 0x1F); }
int envelopeStepCycles(const Sunsoft5bSound& chip) {
    return 16 * atLeastOne(chip.registers[0x0B] | chip.registers[0x0C] << 8);
}

// The 4-bit volume V sits on the envelope's 5-bit scale at 2V + 1; 0 is off.
int volumeStep(uint8_t volume) { return volume == 0 ? 0 : 2 * volume + 1; }

// Each step is 1.5 dB (each 4-bit volume step 3 dB). The measured level: a
// 5B square at volume 12 (step 25) sounds 1.3 dB below the 2A03 pulse at
// volume 15 (nesdev wiki, NSFe "mixe" chunk, whose 5B figure is taken at
// volume 12 because the chip's output amplifier squashes the loudest steps).
constexpr double Volume12AgainstPulseDb = -1.3;
constexpr double DbPerStep = 1.5;

struct StepLevels {
    float levels[TopStep + 1] = {};
    StepLevels() {
        for (int step = 1; step <= TopStep; ++step) {
            levels[step] = static_cast<float>(std::pow(10.0, (Volume12AgainstPulseDb + DbPerStep * (step - 25)) / 20.0));
        }
    }
};
const StepLevels Levels;

float output(const Sunsoft5bSound& chip) {
    const uint8_t mixer = chip.registers[7];
    float sum = 0;
    for (int c = 0; c < Sunsoft5bSound::Channels; ++c) {
        const bool tone = chip.toneHigh[c] || (mixer & (ToneDisableBits << c));
        const bool noise = chip.noiseBit || (mixer & (NoiseDisableBits << c));
        if (tone && noise) sum += Levels.levels[sunsoft5bChannelLevel(chip, c)];
    }
    return sum * soundConsolePulseLevel();
}

// At the end of a ramp the shape decides: drop to 0 and stay, stay at the
// end (or its opposite), or start again (the other way round).
void endOfRamp(Sunsoft5bSound& chip) {
    const uint8_t shape = chip.registers[0x0D];
    if (!(shape & ShapeContinue)) {
        chip.envelopeStep = 0;
        chip.envelopeMask = 0;
        chip.envelopeHolding = 1;
        return;
    }
    if (shape & ShapeAlternate) chip.envelopeMask ^= TopStep;
    if (shape & ShapeHold) {
        chip.envelopeHolding = 1;
    } else {
        chip.envelopeStep = 0;
    }
}

void stepEnvelope(Sunsoft5bSound& chip) {
    if (chip.envelopeHolding) return;
    if (chip.envelopeStep < TopStep) {
        ++chip.envelopeStep;
    } else {
        endOfRamp(chip);
    }
}

// Taps at bits 0 and 3, the new bit coming in at the top of 17.
void shiftNoise(Sunsoft5bSound& chip) {
    const uint32_t feedback = (chip.noiseShift ^ (chip.noiseShift >> 3)) & 1;
    chip.noiseShift = (chip.noiseShift >> 1) | (feedback << 16);
    chip.noiseBit = chip.noiseShift & 1;
}

// The earliest timer due by `cycle`: tone 0-2, 3 the noise, 4 the envelope; -1 if none.
int nextTimer(const Sunsoft5bSound& chip, uint64_t cycle, uint64_t& when) {
    const uint64_t times[5] = {chip.toneNext[0], chip.toneNext[1], chip.toneNext[2], chip.noiseNext, chip.envelopeNext};
    int which = -1;
    when = cycle;
    for (int t = 0; t < 5; ++t) {
        if (times[t] <= when && (which < 0 || times[t] < when)) {
            which = t;
            when = times[t];
        }
    }
    return which;
}

void tick(Sunsoft5bSound& chip, int timer, uint64_t when) {
    if (timer < Sunsoft5bSound::Channels) {
        chip.toneHigh[timer] ^= 1;
        chip.toneNext[timer] = when + static_cast<uint64_t>(sunsoft5bTonePeriodCycles(chip, timer));
    } else if (timer == Sunsoft5bSound::Channels) {
        shiftNoise(chip);
        chip.noiseNext = when + static_cast<uint64_t>(noisePeriodCycles(chip));
    } else {
        stepEnvelope(chip);
        chip.envelopeNext = chip.envelopeHolding ? Sunsoft5bSound::Never
                                                 : when + static_cast<uint64_t>(envelopeStepCycles(chip));
    }
}

// Writing the shape starts the envelope over.
void restartEnvelope(Sunsoft5bSound& chip, uint64_t cycle) {
    chip.envelopeStep = 0;
    chip.envelopeMask = (chip.registers[0x0D] & ShapeAttack) ? 0 : TopStep;
    chip.envelopeHolding = 0;
    chip.envelopeNext = cycle + static_cast<uint64_t>(envelopeStepCycles(chip));
}

bool channelHasVolume(const Sunsoft5bSound& chip, int channel) {
    return (chip.registers[8 + channel] & (EnvelopeEnabled | 0x0F)) != 0;
}

// A generator no channel can be heard through rests until one can (a
// silent game would otherwise tick the power-on's 16-cycle periods all
// along); it then starts a whole period on, a phase no one hears.
void parkOrWake(uint64_t& next, bool heard, uint64_t cycle, int period) {
    if (!heard) {
        next = Sunsoft5bSound::Never;
    } else if (next == Sunsoft5bSound::Never) {
        next = cycle + static_cast<uint64_t>(period);
    }
}

void scheduleGenerators(Sunsoft5bSound& chip, uint64_t cycle) {
    const uint8_t mixer = chip.registers[7];
    bool noiseHeard = false;
    for (int c = 0; c < Sunsoft5bSound::Channels; ++c) {
        const bool loud = channelHasVolume(chip, c);
        parkOrWake(chip.toneNext[c], loud && !(mixer & (ToneDisableBits << c)), cycle,
                   sunsoft5bTonePeriodCycles(chip, c));
        noiseHeard = noiseHeard || (loud && !(mixer & (NoiseDisableBits << c)));
    }
    parkOrWake(chip.noiseNext, noiseHeard, cycle, noisePeriodCycles(chip));
}

}  // namespace

int sunsoft5bTonePeriodCycles(const Sunsoft5bSound& chip, int channel) { return 16 * tonePeriod(chip, channel); }

int sunsoft5bChannelLevel(const Sunsoft5bSound& chip, int channel) {
    const uint8_t volume = chip.registers[8 + channel];
    if (volume & EnvelopeEnabled) return chip.envelopeStep ^ chip.envelopeMask;
    return volumeStep(volume & 0x0F);
}

float sunsoft5bStepLevel(int step) {
    Sunsoft5bSound one;
    one.registers[7] = 0x3F;  // tone and noise both off: the channel holds its level
    one.registers[8] = EnvelopeEnabled;
    one.envelopeStep = static_cast<uint8_t>(std::clamp(step, 0, 31));
    return output(one) / soundConsolePulseLevel();
}

void sunsoft5bRunTo(Sunsoft5bSound& chip, uint64_t cycle) {
    if (cycle <= chip.ranTo) return;
    uint64_t when = 0;
    for (int timer = nextTimer(chip, cycle, when); timer >= 0; timer = nextTimer(chip, cycle, when)) {
        tick(chip, timer, when);
        soundExpansionLevel(when, output(chip));
    }
    chip.ranTo = cycle;
}

void sunsoft5bSelect(Sunsoft5bSound& chip, uint8_t value) { chip.selected = value; }

void sunsoft5bWrite(Sunsoft5bSound& chip, uint8_t value, uint64_t cycle) {
    if (chip.selected & 0xF0) return;
    const int r = chip.selected;
    chip.registers[r] = value;
    if (r == 0x0D) restartEnvelope(chip, cycle);
    scheduleGenerators(chip, cycle);
    soundExpansionLevel(cycle, output(chip));
}

bool sunsoft5bHolds(const Sunsoft5bSound& chip) {
    const uint64_t latest = chip.ranTo + (1u << 21);  // no timer waits longer than 16 x 65535 cycles
    const auto near = [&](uint64_t t) { return t == Sunsoft5bSound::Never || t <= latest; };
    const bool timersNear = std::all_of(std::begin(chip.toneNext), std::end(chip.toneNext), near) &&
                            near(chip.noiseNext) && near(chip.envelopeNext);
    return timersNear && chip.envelopeStep <= TopStep && (chip.envelopeMask == 0 || chip.envelopeMask == TopStep) &&
           chip.envelopeHolding <= 1 && chip.noiseBit <= 1 && chip.noiseShift < (1u << 17) && chip.noiseShift != 0 &&
           std::all_of(std::begin(chip.toneHigh), std::end(chip.toneHigh), [](uint8_t b) { return b <= 1; });
}

}  // namespace varkel::boards
