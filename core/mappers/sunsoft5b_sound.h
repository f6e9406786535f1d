#pragma once
#include <cstdint>

// The Sunsoft 5B's sound: a YM2149F inside the FME-7 with its clock halved.
// Three square tones, one noise generator and one envelope generator any
// channel may use, each channel at a logarithmic volume. The record lives in
// the FME-7 board's record and is saved with it.
namespace varkel::boards {

struct Sunsoft5bSound {
    static constexpr int Channels = 3;
    static constexpr uint64_t Never = ~uint64_t{0};

    uint8_t registers[16] = {};
    uint8_t selected = 0;      // $C000: the register $E000 writes; writes pass only while the high nibble is 0
    uint8_t toneHigh[Channels] = {};  // each tone's square output, 0 or 1
    uint8_t noiseBit = 1;
    uint8_t envelopeStep = 0;    // 0-31 along the ramp; the output is the step XOR the mask
    uint8_t envelopeMask = 0;    // 0 while the ramp rises, 31 while it falls
    uint8_t envelopeHolding = 1;
    uint8_t reserved[3] = {};  // keeps the record free of padding bytes
    uint32_t noiseShift = 1;   // the 17-bit noise register
    uint64_t toneNext[Channels] = {Never, Never, Never};  // the cycle each tone next flips its output
    uint64_t noiseNext = Never;
    uint64_t envelopeNext = Never;
    // The CPU cycle the chip has run up to. A fresh record (a power-on) has
    // every generator at rest, so its first run only moves this on.
    uint64_t ranTo = 0;
};

// Register values as the chip reads them, for the tests.
int sunsoft5bTonePeriodCycles(const Sunsoft5bSound& chip, int channel);  // CPU cycles between two output flips
int sunsoft5bChannelLevel(const Sunsoft5bSound& chip, int channel);      // 0-31 on the logarithmic scale
// Each step of the 5-bit scale in units of the console pulse at volume 15.
float sunsoft5bStepLevel(int step);

// Runs the chip up to `cycle`, reporting each change of its output.
void sunsoft5bRunTo(Sunsoft5bSound& chip, uint64_t cycle);
// $C000-$DFFF and $E000-$FFFF; the caller has run the chip up to `cycle`.
void sunsoft5bSelect(Sunsoft5bSound& chip, uint8_t value);
void sunsoft5bWrite(Sunsoft5bSound& chip, uint8_t value, uint64_t cycle);
// Whether a state's bytes hold a chip this one could be.
bool sunsoft5bHolds(const Sunsoft5bSound& chip);

}  // namespace varkel::boards
