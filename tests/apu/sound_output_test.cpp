#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/apu/apu.h"
#include "core/cpu/cpu_bus.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "tests/support/headless_run.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_analysis.h"
#include "tools/run_frames.h"

namespace varkel::test {
namespace {

const std::string SoundCartridge = std::string(VARKEL_CARTRIDGES_DIR) + "/sound.nes";

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

uint32_t little(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The runner writes the plain 44-byte layout: "fmt " then "data", sizes that add up.
Wav readWav(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    Wav wav;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return wav;
    }
    wav.channels = static_cast<int>(little(bytes, 22, 2));
    wav.rate = static_cast<int>(little(bytes, 24, 4));
    wav.bits = static_cast<int>(little(bytes, 34, 2));
    const uint32_t dataBytes = little(bytes, 40, 4);
    EXPECT_EQ(little(bytes, 4, 4), dataBytes + 36);
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) wav.samples.push_back(static_cast<int16_t>(little(bytes, at, 2)));
    return wav;
}

// A recording from elsewhere (16-bit mono) may carry other chunks: each is found by its name.
Wav readRecording(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    Wav wav;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            wav.channels = static_cast<int>(little(bytes, body + 2, 2));
            wav.rate = static_cast<int>(little(bytes, body + 4, 4));
            wav.bits = static_cast<int>(little(bytes, body + 14, 2));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const size_t end = std::min<size_t>(body + size, bytes.size());
            for (size_t i = body; i + 1 < end; i += 2) wav.samples.push_back(static_cast<int16_t>(little(bytes, i, 2)));
        }
        at = body + size + (size & 1);
    }
    return wav;
}

// The cartridge waits with BIT $4015 for its sample to end, then prints so.
TEST(SoundCartridgeTest, AWaitForTheSampleToEndEnds) {
    const RunResult run = runHeadless(SoundCartridge + " --frames 30 --text");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("SAMPLE ENDED"), std::string::npos) << run.output;
}

// Each tone of the cartridge, 60 frames long, measured over its middle: the
// windows leave 15 frames either side for the start-up and the sample wait.
TEST(SoundCartridgeTest, RunnerWavHoldsEachChannelsTone) {
    TempDir dir;
    const auto wavPath = dir.path("tones.wav");
    const RunResult run = runHeadless(SoundCartridge + " --frames 340 --wav " + wavPath.string() + " --wav-rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Wav wav = readWav(wavPath);
    ASSERT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.channels, 1);
    ASSERT_EQ(wav.bits, 16);
    constexpr double FrameSeconds = 29780.0 / 1789773;
    struct Tone {
        const char* channel;
        double frequency;  // 0: noise, only heard
    };
    const Tone tones[] = {{"pulse 1", 440.39}, {"pulse 2", 658.00}, {"triangle", 220.19}, {"noise", 0}, {"sample", 1575.5}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(tones[i].channel);
        const size_t first = static_cast<size_t>((10 + 61 * i + 15) * FrameSeconds * wav.rate);
        const size_t count = static_cast<size_t>(30 * FrameSeconds * wav.rate);
        ASSERT_LE(first + count, wav.samples.size());
        const std::span<const int16_t> window(wav.samples.data() + first, count);
        EXPECT_GT(rootMeanSquare(window), 150);  // silence stays near 0
        if (tones[i].frequency > 0) {
            EXPECT_NEAR(toneFrequency(window, wav.rate), tones[i].frequency, 0.05);
        }
    }
}

// sound-mmc5.nes plays the console's pulse 1 (timer 253), a frame of
// silence, then MMC5's pulse 1 (timer 169), 60 frames each at volume 15:
// MMC5's pulse is as loud as the console's (nesdev wiki, "MMC5 audio").
TEST(SoundCartridgeTest, Mmc5PulseSoundsAtTheConsolePulsesLevel) {
    TempDir dir;
    const auto wavPath = dir.path("mmc5.wav");
    const RunResult run = runHeadless(std::string(VARKEL_CARTRIDGES_DIR) + "/sound-mmc5.nes --frames 140 --wav " +
                                      wavPath.string() + " --wav-rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Wav wav = readWav(wavPath);
    ASSERT_EQ(wav.rate, 44100);
    constexpr double FrameSeconds = 29780.0 / 1789773;
    const auto toneWindow = [&](int tone) {
        const size_t first = static_cast<size_t>((3 + 61 * tone + 15) * FrameSeconds * wav.rate);
        const size_t count = static_cast<size_t>(30 * FrameSeconds * wav.rate);
        EXPECT_LE(first + count, wav.samples.size());
        return std::span<const int16_t>(wav.samples.data() + first, std::min(count, wav.samples.size() - first));
    };
    const std::span<const int16_t> console = toneWindow(0), mmc5 = toneWindow(1);
    EXPECT_NEAR(toneFrequency(mmc5, wav.rate), 1789773.0 / (16 * (169 + 1)), 1.0);
    const double ratioDb = 20 * std::log10(rootMeanSquare(mmc5) / rootMeanSquare(console));
    EXPECT_NEAR(ratioDb, 0.0, 1.5);
}

// After A, volumes.nes plays twelve tones near 1 kHz: pulse 1 at each duty,
// both pulses in unison at each duty, the triangle, noise long and short, and
// the sample level swinging by 30; then twice more with the sample level
// resting at 48 and 96. Each of the twelve tones' levels in the first round,
// against the console's recording once the two recordings' overall gain is
// taken out, is within 1 dB. The later rounds are printed: the console's
// noise there moves with the resting level in a way no mixer curve follows.
TEST(SoundCartridgeTest, VolumeTestTonesMatchTheConsoleRecording) {
    SKIP_WITHOUT_ROMS(cartridge, "apu/volume_tests/volumes.nes");
    SKIP_WITHOUT_ROMS(recording, "apu/volume_tests/nes-001.wav");
    TempDir dir;
    const auto wavPath = dir.path("volumes.wav");
    const RunResult run = runHeadless(cartridge.string() + " --frames 2760 --press 30:a:4 --wav " + wavPath.string() +
                                      " --wav-rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Wav ours = readWav(wavPath);
    const Wav console = readRecording(recording);
    ASSERT_EQ(console.rate, 44100);
    ASSERT_EQ(console.channels, 1);
    ASSERT_EQ(console.bits, 16);
    constexpr double Lead = 0.02, Length = 0.5;  // the pulses' decay is alike in both
    const std::vector<double> ourLevels = toneLevelsDb(ours.samples, ours.rate, Lead, Length);
    const std::vector<double> consoleLevels = toneLevelsDb(console.samples, console.rate, Lead, Length);
    constexpr int Tones = 12, Rounds = 3;
    ASSERT_EQ(consoleLevels.size(), size_t{Tones * Rounds});
    ASSERT_EQ(ourLevels.size(), size_t{Tones * Rounds});
    double gain = 0;
    for (int i = 0; i < Tones; ++i) gain += (consoleLevels[i] - ourLevels[i]) / Tones;
    const char* const names[Tones] = {"pulse 12.5%", "pulse 25%", "pulse 50%", "pulse 75%",
                                      "2 pulses 12.5%", "2 pulses 25%", "2 pulses 50%", "2 pulses 75%",
                                      "triangle", "noise long", "noise short", "sample level"};
    for (int i = 0; i < Tones * Rounds; ++i) {
        const double ourLevel = ourLevels[i] + gain;
        std::printf("round %d %-15s ours %6.2f dB console %6.2f dB (%+.2f)\n", i / Tones + 1, names[i % Tones], ourLevel,
                    consoleLevels[i], ourLevel - consoleLevels[i]);
        if (i < Tones) {
            EXPECT_NEAR(ourLevel, consoleLevels[i], 1.0) << names[i];
        }
    }
}

// The demo is a newcomer's first sound: a tune that never falls silent, and a
// drum (noise, far more zero crossings than the tune) when A is pressed.
TEST(SoundCartridgeTest, DemoPlaysItsTuneAndADrumOnA) {
    TempDir dir;
    const auto wavPath = dir.path("demo.wav");
    const std::string demo = std::string(VARKEL_CARTRIDGES_DIR) + "/varkel-demo.nes";
    const RunResult run = runHeadless(demo + " --frames 330 --press 300:a:5 --wav " + wavPath.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Wav wav = readWav(wavPath);
    const auto framesAt = [&](int frame, int frames) {
        const size_t samplesPerFrame = static_cast<size_t>(wav.rate / 60);
        EXPECT_LE((frame + frames) * samplesPerFrame, wav.samples.size());
        return std::span<const int16_t>(wav.samples.data() + frame * samplesPerFrame, frames * samplesPerFrame);
    };
    for (int frame = 0; frame < 270; frame += 30) EXPECT_GT(rootMeanSquare(framesAt(frame, 30)), 300) << "frame " << frame;
    const double tune = zeroCrossingFrequency(framesAt(290, 8), wav.rate);
    const double drum = zeroCrossingFrequency(framesAt(302, 6), wav.rate);
    EXPECT_GT(drum, 2 * tune) << "tune " << tune << ", with the drum " << drum;
}

// n163_sound.nes plays a console pulse at volume 15, then the Namco 163's
// square at volume 15 with one channel enabled and with four, 60 frames each
// with three frames of silence between. The 163's level against the pulse is
// nesdev's 16.5 dB; with four channels the one sounding is heard a quarter
// of the time (-12 dB), at the same pitch: 1789773 x 3867 / (15 x 65536 x 16).
TEST(SoundCartridgeTest, Namco163ToneAgainstTheConsolePulse) {
    TempDir dir;
    const auto wavPath = dir.path("n163.wav");
    const std::string cartridge = std::string(VARKEL_CARTRIDGES_DIR) + "/n163_sound.nes";
    const RunResult run = runHeadless(cartridge + " --frames 210 --wav " + wavPath.string() + " --wav-rate 44100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Wav wav = readWav(wavPath);
    ASSERT_EQ(wav.rate, 44100);
    const std::vector<double> levels = toneLevelsDb(wav.samples, wav.rate, 0.1, 0.6);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[1] - levels[0], 16.5, 1.5) << "one channel against the pulse";
    EXPECT_NEAR(levels[2] - levels[1], -12.04, 1.5) << "four channels: a quarter of the time";

    constexpr double FrameSeconds = 29780.0 / 1789773;
    const auto loud = std::find_if(wav.samples.begin(), wav.samples.end(), [](int16_t s) { return std::abs(s) > 1000; });
    const size_t start = static_cast<size_t>(loud - wav.samples.begin());
    const double tones[] = {440.39, 440.03, 440.03};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t first = start + static_cast<size_t>((63 * i + 10) * FrameSeconds * wav.rate);
        const size_t count = static_cast<size_t>(40 * FrameSeconds * wav.rate);
        ASSERT_LE(first + count, wav.samples.size());
        EXPECT_NEAR(toneFrequency(std::span<const int16_t>(wav.samples.data() + first, count), wav.rate), tones[i], 1.0);
    }
}

TEST(SoundCartridgeTest, AWavThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
    TempDir dir;
    const auto missingFolder = dir.path("no-such-folder") / "out.wav";
    RunResult run = runHeadless(SoundCartridge + " --frames 5 --wav " + missingFolder.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    for (const char* rate : {"8000", "22051", "x"}) {
        run = runHeadless(SoundCartridge + " --frames 5 --wav " + dir.path("a.wav").string() + " --wav-rate " + rate);
        EXPECT_EQ(run.exitCode, 2) << rate;
        EXPECT_FALSE(std::filesystem::exists(dir.path("a.wav"))) << rate;
    }
}

// Live play yields 1/60 s a frame, bent by at most half a percent toward the
// queue the host wants: two frames unless it asks for more.
class LivePlayTest : public MachineTest {};

TEST_F(LivePlayTest, BendsTowardTheQueueTheHostWants) {
    struct Case {
        const char* what;
        int queued, wanted;
        double perFrame;
    } const cases[] = {
        {"at two frames", 735, 0, 367.5},
        {"empty", 0, 0, 367.5 * 1.005},
        {"two frames over", 1470, 0, 367.5 * 0.995},
        {"two frames of four wanted", 735, 1470, 367.5 * 1.0025},
        {"at the four wanted", 1470, 1470, 367.5},
    };
    machine.settings.soundEnabled = 1;
    host.soundRate = 22050;
    host.soundFollowsFrames = true;
    host.dialogAnswer = SoundCartridge;
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    runner::runFrames(host, 2);
    for (const Case& c : cases) {
        host.soundQueued = c.queued;
        host.soundWantedQueued = c.wanted;
        runner::runFrames(host, 2);  // the plan follows the queue a frame late
        int samples = 0, frames = 0;
        host.onSound = [&](const int16_t*, int count) { samples += count, ++frames; };
        runner::runFrames(host, 200);
        host.onSound = {};
        EXPECT_NEAR(static_cast<double>(samples) / frames, c.perFrame, 0.02) << c.what;
    }
}

// What a game can observe is the same with sound made and without: the CPU,
// its RAM and the sound registers' observable state after every frame, for
// the project's sound cartridge and, when present, a game with music.
class SoundGuardTest : public MachineTest {
protected:
    struct Observed {
        CpuRegisters cpu;
        uint8_t ram[2048];
        uint8_t status;
        uint8_t squareLength[2];
        bool operator==(const Observed& other) const {
            return std::memcmp(this, &other, sizeof *this) == 0;
        }
    };
    std::vector<Observed> run(const std::filesystem::path& cartridge, bool sound) {
        restoreProgramStartState();
        MachineTest::SetUp();
        machine.settings.soundEnabled = sound;
        host.soundRate = sound ? 22050 : 0;
        host.soundFollowsFrames = true;
        uint64_t samples = 0;
        host.onSound = [&](const int16_t*, int count) { samples += static_cast<uint64_t>(count); };
        host.dialogAnswer = cartridge.string();
        EXPECT_EQ(loadCartridge(), LoadOutcome::Loaded);
        std::vector<Observed> frames;
        for (int frame = 0; frame < 300; ++frame) {
            runner::runFrames(host, 1);
            Observed seen{};
            seen.cpu = machine.cpu;
            std::memcpy(seen.ram, machine.bus.WorkRam, sizeof seen.ram);
            seen.status = apuReadStatus();
            std::memcpy(seen.squareLength, machine.apu.squareLength, 2);
            frames.push_back(seen);
        }
        EXPECT_EQ(samples > 0, sound);
        return frames;
    }
    void expectSame(const std::filesystem::path& cartridge) {
        const auto silent = run(cartridge, false);
        const auto heard = run(cartridge, true);
        for (size_t frame = 0; frame < silent.size(); ++frame) {
            ASSERT_TRUE(silent[frame] == heard[frame]) << cartridge << " differs at frame " << frame;
        }
    }
};

TEST_F(SoundGuardTest, GamesObserveTheSameWithSoundOnAndOff) {
    expectSame(SoundCartridge);
    SKIP_WITHOUT_ROMS(game, "games/nes15-NTSC.nes");
    expectSame(game);
}

}  // namespace
}  // namespace varkel::test
