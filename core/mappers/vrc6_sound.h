#pragma once
#include <cstdint>

// VRC6's sound: two pulses with eight duties and a 4-bit volume, and a
// sawtooth built from an accumulator, summed on a linear DAC. The record
// lives in the VRC6 boards' record and is saved with it.
namespace varkel::boards {

struct Vrc6Pulse {
    uint8_t control = 0;  // $9000/$A000: MDDD VVVV
    uint8_t periodLow = 0;
    uint8_t periodHigh = 0;  // $9002/$A002: E... HHHH
    uint8_t step = 15;       // the duty counter, counting down
};

struct Vrc6Saw {
    uint8_t rate = 0;  // $B000: ..AA AAAA
    uint8_t periodLow = 0;
    uint8_t periodHigh = 0;  // $B002: E... HHHH
    uint8_t accumulator = 0;
    uint8_t step = 0;  // 0-13: the accumulator adds on every second step and clears after the 14th
};

struct Vrc6Sound {
    static constexpr uint64_t Never = ~uint64_t{0};

    Vrc6Pulse pulse[2];
    Vrc6Saw saw;
    uint8_t frequencyControl = 0;  // $9003: .... .ABH
    uint8_t reserved[2] = {};      // keeps the record free of padding bytes
    uint64_t next[3] = {Never, Never, Never};  // the cycle each channel's divider next runs out
    uint64_t ranTo = 0;  // a fresh record's channels are off: its first run only moves this on
};

// The CPU cycles between two steps of channel 0-1 (pulses) or 2 (saw), as
// the frequency control shifts them.
int vrc6StepCycles(const Vrc6Sound& chip, int channel);
// Each channel's output now, on the DAC's scale (pulses 0-15, saw 0-31).
int vrc6ChannelOutput(const Vrc6Sound& chip, int channel);

void vrc6SoundRunTo(Vrc6Sound& chip, uint64_t cycle);
// A write to $9000-$9003, $A000-$A002 or $B000-$B002 (the chip's own
// addresses, after the board's wiring); the caller has run the chip to `cycle`.
void vrc6SoundWrite(Vrc6Sound& chip, uint16_t address, uint8_t value, uint64_t cycle);
bool vrc6SoundHolds(const Vrc6Sound& chip);

}  // namespace varkel::boards
