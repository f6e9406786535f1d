#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_analysis.h"

namespace varkel::test {
namespace {

// The runner's WAV: 16-bit mono after the plain 44-byte header.
std::vector<int16_t> wavSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples((bytes.size() > 44 ? bytes.size() - 44 : 0) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

constexpr int Rate = 44100;
constexpr double FrameSeconds = 29780.0 / 1789773;
constexpr double ConsolePulseHz = 1789773.0 / (16 * 254);

struct ChipTone {
    const char* what;
    double frequency;
    double dbAgainstPulse;  // the published ratio to the console pulse at volume 15
};

// Each cartridge plays the console pulse and then the chip's tones, 60
// frames each with a frame of silence between (chip_tones.inc); each is
// measured over 30 frames from its 15th, the ratio as RMS about the mean.
void expectTones(const std::string& cartridge, const std::vector<ChipTone>& chipTones) {
    TempDir dir;
    const auto wavPath = dir.path("chip.wav");
    const int frames = 5 + 61 * static_cast<int>(chipTones.size() + 1);
    const RunResult run = runHeadless(std::string(VARKEL_CARTRIDGES_DIR) + "/" + cartridge + " --frames " +
                                      std::to_string(frames) + " --text --wav " + wavPath.string() + " --wav-rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("TONES DONE"), std::string::npos) << run.output;
    const std::vector<int16_t> samples = wavSamples(wavPath);
    const auto window = [&](int tone) {
        const size_t first = static_cast<size_t>((2 + 61 * tone + 15) * FrameSeconds * Rate);
        const size_t count = static_cast<size_t>(30 * FrameSeconds * Rate);
        EXPECT_LE(first + count, samples.size());
        return std::span<const int16_t>(samples.data() + std::min(first, samples.size()),
                                        std::min(count, samples.size() - std::min(first, samples.size())));
    };
    const auto levelDb = [](std::span<const int16_t> s) {
        const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
        double sum = 0;
        for (int16_t x : s) sum += (x - mean) * (x - mean);
        return 10 * std::log10(sum / static_cast<double>(s.size()));
    };
    const std::span<const int16_t> pulse = window(0);
    ASSERT_FALSE(pulse.empty());
    EXPECT_NEAR(toneFrequency(pulse, Rate), ConsolePulseHz, 1.0);
    for (size_t i = 0; i < chipTones.size(); ++i) {
        SCOPED_TRACE(chipTones[i].what);
        const std::span<const int16_t> tone = window(static_cast<int>(i + 1));
        ASSERT_FALSE(tone.empty());
        EXPECT_NEAR(toneFrequency(tone, Rate), chipTones[i].frequency, 1.0);
        EXPECT_NEAR(levelDb(tone) - levelDb(pulse), chipTones[i].dbAgainstPulse, 1.5);
    }
}

// Channel A at volume 12: 1.3 dB below the console pulse (nesdev wiki, NSFe "mixe").
TEST(SoundChipCartridgeTest, Sunsoft5bToneAgainstTheConsolePulse) {
    expectTones("sound-5b.nes", {{"5B channel A", 1789773.0 / (32 * 127), -1.3}});
}

// The saw's seven levels 0, 5, 10 ... 31 (rate 42) against the pulse's 0 and 15.
double sawAgainstPulseDb() {
    const double levels[] = {0, 5, 10, 15, 21, 26, 31};
    const double mean = std::accumulate(std::begin(levels), std::end(levels), 0.0) / 7;
    double sum = 0;
    for (double v : levels) sum += (v - mean) * (v - mean);
    return 20 * std::log10(std::sqrt(sum / 7) / 7.5);
}

// VRC6's pulse at volume 15 is as loud as the console's (nesdev wiki, VRC6 audio).
TEST(SoundChipCartridgeTest, Vrc6PulseAndSawAgainstTheConsolePulse) {
    expectTones("sound-vrc6.nes", {{"VRC6 pulse 1", 1789773.0 / (16 * 254), 0.0},
                                   {"VRC6 saw", 1789773.0 / (14 * 291), sawAgainstPulseDb()}});
}

}  // namespace
}  // namespace varkel::test
