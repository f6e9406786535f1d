#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

// The console halts the CPU for about this many cycles while the sample
// channel reads a byte from the cartridge.
constexpr uint16_t FetchStallCycles = 4;

// CPU cycles per output bit.
constexpr uint16_t NtscRates[16] = {428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54};
constexpr uint16_t PalRates[16] = {398, 354, 316, 298, 276, 236, 210, 198, 176, 148, 132, 118, 98, 78, 66, 50};

SampleChannel& sample() { return machine.sound.sample; }

uint32_t timerPeriod() { return (isPalTiming() ? PalRates : NtscRates)[sample().rateIndex]; }

void restart() {
    SampleChannel& s = sample();
    s.address = s.startAddress;
    s.bytesRemaining = s.startLength;
}

// The byte comes from the CPU's view of $8000-$FFFF as it is now, so bank
// switching and Game Genie patches apply; the address wraps to $8000.
void fetchIfEmpty() {
    SampleChannel& s = sample();
    if (s.bufferFull || s.bytesRemaining == 0) return;
    s.buffer = machine.bus.PrgView[s.address - 0x8000];
    s.bufferFull = 1;
    s.stallOwed = static_cast<uint16_t>(s.stallOwed + FetchStallCycles);
    s.address = s.address == 0xFFFF ? 0x8000 : static_cast<uint16_t>(s.address + 1);
    if (--s.bytesRemaining == 0 && s.loop) restart();
}

// Nothing changes at a tick while the unit is silent with nothing to play,
// apart from the bit counter, which a wake catches up.
bool busy() {
    const SampleChannel& s = sample();
    return !s.silent || s.bufferFull || s.bytesRemaining > 0;
}

void countSkippedBits(uint64_t skipped) {
    SampleChannel& s = sample();
    s.bitsRemaining = static_cast<uint8_t>(((s.bitsRemaining - 1 - skipped % 8) + 8) % 8 + 1);
}

void keepSampleTimer(uint64_t now) { countSkippedBits(keepTimer(sample().timer, busy(), now, timerPeriod())); }

// The ticks up to a write count at the rate they ran at; the write may then
// put the timer to sleep or wake it.
template <typename Change>
void writeAt(uint64_t now, Change change) {
    countSkippedBits(carryTimer(sample().timer, now, timerPeriod()));
    change(sample());
    keepSampleTimer(now);
}

}  // namespace

void sampleWriteControl(uint8_t value, uint64_t now) {  // $4010
    writeAt(now, [value](SampleChannel& s) {
        s.loop = (value >> 6) & 1;
        s.rateIndex = value & 0x0F;
    });
}

void sampleWriteLevel(uint8_t value, uint64_t now) {  // $4011
    writeAt(now, [value](SampleChannel& s) { s.level = value & 0x7F; });
}

void sampleWriteAddress(uint8_t value, uint64_t now) {  // $4012
    writeAt(now, [value](SampleChannel& s) { s.startAddress = static_cast<uint16_t>(0xC000 + 64 * value); });
}

void sampleWriteLength(uint8_t value, uint64_t now) {  // $4013
    writeAt(now, [value](SampleChannel& s) { s.startLength = static_cast<uint16_t>(16 * value + 1); });
}

void sampleSetEnabled(bool enabled, uint64_t now) {
    SampleChannel& s = sample();
    if (!enabled) {
        s.bytesRemaining = 0;
    } else if (s.bytesRemaining == 0) {
        restart();
        fetchIfEmpty();
    }
    keepSampleTimer(now);
}

void sampleTick() {
    SampleChannel& s = sample();
    const uint64_t now = s.timer.nextTick;
    if (!s.silent) {
        if (s.shiftRegister & 1) {
            if (s.level <= 125) s.level += 2;
        } else if (s.level >= 2) {
            s.level -= 2;
        }
        s.shiftRegister >>= 1;
    }
    if (--s.bitsRemaining == 0) {
        s.bitsRemaining = 8;
        s.silent = !s.bufferFull;
        if (s.bufferFull) {
            s.shiftRegister = s.buffer;
            s.bufferFull = 0;
            fetchIfEmpty();
        }
    }
    s.timer.nextTick = now + timerPeriod();
    keepSampleTimer(now);
}

uint8_t sampleLevel() { return sample().level; }

void sampleRunTo(uint64_t time) {
    while (sample().timer.nextTick <= time) sampleTick();
}

}  // namespace varkel
