#pragma once
#include <cstdint>

namespace varkel {

// The sound unit that turns the register writes into sound. It only listens:
// what a game reads comes from ApuState, apart from the sample channel's byte
// count, which is this record's. Plain data throughout, so it can be copied
// and restored as it stands; times are counts of executed CPU cycles.

constexpr uint64_t NeverTime = ~uint64_t{0};

// The five channels, in the mixer's order; the first four are the ones the
// frame sequencer clocks and $4015 bits 0-3 enable. Pulse functions take
// their channel as ChannelPulse1 or ChannelPulse2.
enum SoundChannel : uint8_t {
    ChannelPulse1,
    ChannelPulse2,
    ChannelTriangle,
    ChannelNoise,
    ChannelSample,
};
constexpr int SoundChannelCount = 5;
constexpr int SequencedChannelCount = 4;

// Volume of a pulse or noise channel: a constant, or a decay from 15.
struct Envelope {
    uint8_t loop = 0;  // also halts the channel's length counter
    uint8_t constantVolume = 0;
    uint8_t parameter = 0;  // the constant volume, or the decay divider's period
    uint8_t start = 0;
    uint8_t divider = 0;
    uint8_t decay = 0;
};

// A channel timer that can sleep while its ticks change nothing audible: it
// then keeps the time of a tick it would have made, to wake in phase.
struct ChannelTimer {
    uint64_t nextTick = NeverTime;
    uint64_t sleptAt = 0;  // a tick time of the sleeping timer
    uint8_t asleep = 0;
};

struct PulseChannel {
    Envelope envelope;
    ChannelTimer timer;
    uint8_t duty = 0;
    uint8_t sequencePosition = 0;
    uint16_t period = 0;  // 11 bits; a step every 2 x (period + 1) cycles
    uint8_t lengthCounter = 0;
    uint8_t sweepEnabled = 0;
    uint8_t sweepPeriod = 0;
    uint8_t sweepNegate = 0;
    uint8_t sweepShift = 0;
    uint8_t sweepReload = 0;
    uint8_t sweepDivider = 0;
};

struct TriangleChannel {
    ChannelTimer timer;
    uint8_t control = 0;  // halts the length counter and holds the linear counter's reload
    uint8_t linearReload = 0;
    uint8_t linearCounter = 0;
    uint8_t linearReloadPending = 0;
    uint16_t period = 0;  // a step every period + 1 cycles
    uint8_t lengthCounter = 0;
    uint8_t sequencePosition = 0;
};

struct NoiseChannel {
    Envelope envelope;
    ChannelTimer timer;
    uint8_t shortMode = 0;
    uint8_t periodIndex = 0;
    uint8_t lengthCounter = 0;
    uint16_t shiftRegister = 1;
};

// The sample channel: a memory reader that fetches bytes from the CPU's view
// of $8000-$FFFF when they are needed, and an output unit that moves a 7-bit
// level up or down by 2 per bit.
struct SampleChannel {
    ChannelTimer timer;
    uint8_t loop = 0;
    uint8_t rateIndex = 0;
    uint8_t level = 0;
    uint16_t startAddress = 0xC000;
    uint16_t startLength = 1;
    uint16_t address = 0xC000;
    uint16_t bytesRemaining = 0;
    uint8_t buffer = 0;
    uint8_t bufferFull = 0;
    uint8_t shiftRegister = 0;
    uint8_t bitsRemaining = 8;
    uint8_t silent = 1;
    uint16_t stallOwed = 0;  // CPU cycles the fetches took that the CPU has not yet been charged
};

struct FrameSequencer {
    uint8_t fiveStep = 0;
    uint8_t step = 0;
    uint64_t sequenceStart = 0;
    uint64_t nextStep = NeverTime;
};

// The five channel levels as the mixer last saw them, and its output; and
// the level a board's own sound chip last gave, which joins the console's
// output after its mixer, as the cartridge port's sound input does.
struct MixerState {
    uint8_t levels[SoundChannelCount] = {};
    float output = 0;
    float expansion = 0;
};

// Band-limited steps waiting to be read out: differences, summed on reading.
constexpr int StepBufferLength = 4096;
struct StepBuffer {
    float differences[StepBufferLength] = {};
    float sum = 0;
    int32_t used = 0;  // differences past this are all 0
};

// The output stage after the mixer: a high-pass filter and a low-pass.
struct OutputFilters {
    float highPass = 0, lowPassGain = 0;  // coefficients for the rate
    float highInput = 0, highOutput = 0;
    float lowOutput = 0;
};

// How CPU cycles map to output samples. On the console clock a tone keeps its
// exact frequency; following the frames, each frame yields 1/60 s (1/50 s) of
// sound, so sound and picture stay together.
struct SoundClock {
    int32_t rate = 0;  // samples per second; 0 while there is no output
    uint8_t followsFrames = 0;
    uint64_t frameStartCycle = 0;
    double frameStartPosition = 0;  // in samples from the buffer's start
    double samplesPerCycle = 0;
    uint64_t previousFrameCycles = 0;
    int32_t samplesThisFrame = 0;  // following the frames: what this frame yields
    double samplesOwed = 0;        // the fraction carried from frame to frame
};

constexpr int MaxFrameSamples = 2048;

struct SoundState {
    PulseChannel pulse[2];
    TriangleChannel triangle;
    NoiseChannel noise;
    SampleChannel sample;
    FrameSequencer sequencer;
    uint8_t channelEnabled[SequencedChannelCount] = {};
    uint8_t synthesizing = 0;
    MixerState mixer;
    SoundClock clock;
    StepBuffer steps;
    OutputFilters filters;
    int16_t frameSamples[MaxFrameSamples] = {};
};

}  // namespace varkel
