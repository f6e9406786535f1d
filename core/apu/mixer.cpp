#include "core/apu/mixer.h"

#include <algorithm>
#include <cmath>

namespace varkel {

namespace {

constexpr float Pi = 3.14159265f;
// Output stage corners: one high-pass that only takes away the DC, low enough
// that a console's flat-topped low squares keep their shape and the bass its
// weight (a console recording shows about 47 Hz with its recording chain), and
// the console's low-pass.
constexpr float HighPassHz = 35;
constexpr float LowPassHz = 14000;
// Full mixer output to 16 bits, with room for the high-pass's overshoot.
constexpr float SampleScale = 30000;

float highPassCoefficient(float cornerHz, int rate) {
    const float rc = 1 / (2 * Pi * cornerHz);
    const float dt = 1.0f / static_cast<float>(rate);
    return rc / (rc + dt);
}

float lowPassCoefficient(float cornerHz, int rate) {
    const float rc = 1 / (2 * Pi * cornerHz);
    const float dt = 1.0f / static_cast<float>(rate);
    return dt / (rc + dt);
}

// The console's two curves as measured (nesdev's figures), with the second
// group's gain and its noise and sample weights set to a console recording:
// an NES-001 playing volumes.nes puts the triangle 0.9 dB, the noise 1.3 dB and
// the sample level 2 dB under those figures against the pulses. The curve's
// bend stays as measured (the triangle's weight with it), so a raised sample
// level still presses the triangle and noise down as on the console.
constexpr float PulseGain = 95.88f, PulseUnits = 8128;
constexpr float OtherGain = 143.3f, TriangleUnits = 8227, NoiseUnits = 12810, SampleUnits = 25540;

}  // namespace

float mixLevels(const uint8_t levels[SoundChannelCount]) {
    const float pulses = static_cast<float>(levels[ChannelPulse1] + levels[ChannelPulse2]);
    const float pulseOut = pulses == 0 ? 0 : PulseGain / (PulseUnits / pulses + 100);
    const float tnd = levels[ChannelTriangle] / TriangleUnits + levels[ChannelNoise] / NoiseUnits +
                      levels[ChannelSample] / SampleUnits;
    const float tndOut = tnd == 0 ? 0 : OtherGain / (1 / tnd + 100);
    return pulseOut + tndOut;
}

void resetOutputFilters(OutputFilters& filters, int rate, float level) {
    filters.highPass = highPassCoefficient(HighPassHz, rate);
    filters.lowPassGain = lowPassCoefficient(LowPassHz, rate);
    filters.highInput = level;
    filters.highOutput = 0;
    filters.lowOutput = 0;
}

void filterToSamples(OutputFilters& f, const float* mixed, int16_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = mixed[i];
        f.highOutput = f.highPass * (f.highOutput + x - f.highInput);
        f.highInput = x;
        f.lowOutput += f.lowPassGain * (f.highOutput - f.lowOutput);
        const float scaled = std::clamp(f.lowOutput * SampleScale, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(scaled + (scaled >= 0 ? 0.5f : -0.5f));
    }
}

}  // namespace varkel
