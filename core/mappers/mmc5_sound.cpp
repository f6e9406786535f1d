// MMC5's sound: two pulses on the console's pulse unit, without the sweep and
// without the console's mute of short periods, their envelopes and length
// counters clocked together at a fixed 240 Hz by the chip's own divider; and
// an 8-bit PCM level written at $5011.
//
// The PCM read mode (the chip taking bytes the CPU reads from $8000-$BFFF)
// is not heard: $5010 keeps the mode, and $5011 writes are ignored in it, as
// on the chip; its interrupt is never raised.
#include <algorithm>

#include "core/apu/expansion_sound.h"
#include "core/apu/pulse_unit.h"
#include "core/apu/sound_channels.h"
#include "core/apu/sound_unit.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc5.h"

namespace varkel::boards {

namespace {

constexpr int FrameClockRate = 240;

Mmc5Sound& chip() { return boardState<Mmc5State>().sound; }

// The chip divides the CPU clock; before a timing is chosen, NTSC's.
uint64_t frameClockPeriod() {
    constexpr float NtscCpuClock = 1789773.0f;
    const float clock = machine.timing.cpuClock > 0 ? machine.timing.cpuClock : NtscCpuClock;
    return static_cast<uint64_t>(clock / FrameClockRate + 0.5f);
}

// A pulse's timer runs while its length counter does; silent, its phase
// cannot be heard, and a $5003 write restarts the sequence anyway.
bool running(const PulseChannel& p) { return p.lengthCounter > 0; }

// Both pulses are as loud as a console pulse at the same volume, and the PCM
// as the console's sample channel with the same input, its eighth bit
// doubling the range; the chip's output is of reversed polarity (nesdev
// wiki, "MMC5 audio").
float chipLevel() {
    const Mmc5Sound& s = chip();
    const int pulses = pulseUnitLevel(s.pulse[0], running(s.pulse[0])) + pulseUnitLevel(s.pulse[1], running(s.pulse[1]));
    const float pulseLevel = soundConsolePulseLevel() * static_cast<float>(pulses) / 15.0f;
    const float pcmLevel = soundConsoleSampleLevel(127) * static_cast<float>(s.pcmLevel) / 127.0f;
    return -(pulseLevel + pcmLevel);
}

void report(uint64_t cycle) { soundExpansionLevel(cycle, chipLevel()); }

void startTimerIfIdle(PulseChannel& p, uint64_t now) {
    if (running(p) && p.timer.nextTick == NeverTime) p.timer.nextTick = now + pulseTimerPeriod(p);
}

void stopTimerIfSilent(PulseChannel& p) {
    if (!running(p)) p.timer.nextTick = NeverTime;
}

void frameClock() {
    Mmc5Sound& s = chip();
    for (PulseChannel& p : s.pulse) {
        clockEnvelope(p.envelope);
        clockLengthCounter(p.lengthCounter, p.envelope.loop);
        stopTimerIfSilent(p);
    }
    s.nextFrameClock += frameClockPeriod();
}

void tickPulses(uint64_t at) {
    for (PulseChannel& p : chip().pulse) {
        if (p.timer.nextTick != at) continue;
        pulseUnitStep(p);
        p.timer.nextTick += pulseTimerPeriod(p);
    }
}

void writePulse(int channel, int reg, uint8_t value, uint64_t now) {
    Mmc5Sound& s = chip();
    PulseChannel& p = s.pulse[channel];
    switch (reg) {
        case 0: pulseUnitWriteControl(p, value); break;  // $5000 / $5004
        case 1: break;                                   // $5001 / $5005: no sweep
        case 2: pulseUnitWriteTimerLow(p, value); break;  // $5002 / $5006
        case 3:                                           // $5003 / $5007
            pulseUnitWriteTimerHigh(p, value, s.pulseEnabled[channel], LengthLoads[value >> 3]);
            startTimerIfIdle(p, now);
            break;
    }
}

void writeStatus(uint8_t value) {  // $5015
    Mmc5Sound& s = chip();
    for (int c = 0; c < 2; ++c) {
        s.pulseEnabled[c] = (value >> c) & 1;
        if (!s.pulseEnabled[c]) s.pulse[c].lengthCounter = 0;
        stopTimerIfSilent(s.pulse[c]);
    }
}

}  // namespace

void mmc5SoundCatchUp(uint64_t cycle) {
    Mmc5Sound& s = chip();
    for (;;) {
        const uint64_t nextTick = std::min(s.pulse[0].timer.nextTick, s.pulse[1].timer.nextTick);
        const uint64_t next = std::min(nextTick, s.nextFrameClock);
        if (next > cycle) break;
        if (next == s.nextFrameClock) {
            frameClock();
        } else {
            tickPulses(next);
        }
        report(next);
    }
    s.ranTo = std::max(s.ranTo, cycle);
}

void mmc5SoundWrite(uint16_t address, uint8_t value) {
    const uint64_t now = soundAccessCycle();
    mmc5SoundCatchUp(now);
    Mmc5Sound& s = chip();
    if (address <= 0x5007) {
        writePulse((address >> 2) & 1, address & 3, value, now);
    } else if (address == 0x5010) {
        s.pcmReadMode = value & 1;
        s.pcmIrqEnabled = value >> 7;
    } else if (address == 0x5011) {
        if (!s.pcmReadMode && value != 0) s.pcmLevel = value;  // $00 leaves the level, as on the chip
    } else if (address == 0x5015) {
        writeStatus(value);
    }
    report(now);
}

uint8_t mmc5SoundRead(uint16_t address) {
    const Mmc5Sound& s = chip();
    if (address == 0x5010) return s.pcmReadMode;  // $5010: the interrupt flag stays clear
    mmc5SoundCatchUp(soundAccessCycle());         // $5015: the length counters still running
    return static_cast<uint8_t>((s.pulse[0].lengthCounter > 0 ? 1 : 0) | (s.pulse[1].lengthCounter > 0 ? 2 : 0));
}

void mmc5SoundStart() {
    Mmc5Sound& s = chip();
    if (s.nextFrameClock != NeverTime) return;
    s.ranTo = machine.run.cyclesExecuted;
    s.nextFrameClock = s.ranTo + frameClockPeriod();
}

}  // namespace varkel::boards
