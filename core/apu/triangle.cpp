#include "core/apu/sound_channels.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

TriangleChannel& triangle() { return machine.sound.triangle; }

uint32_t timerPeriod() { return triangle().period + 1u; }

// The sequencer holds its step while either counter is 0. Periods below 2
// give a tone far above hearing: the step holds there too.
bool stepping() {
    const TriangleChannel& t = triangle();
    return t.lengthCounter > 0 && t.linearCounter > 0 && t.period >= 2;
}

}  // namespace

void triangleWriteLinear(uint8_t value) {  // $4008
    TriangleChannel& t = triangle();
    t.control = value >> 7;
    t.linearReload = value & 0x7F;
}

void triangleWriteTimerLow(uint8_t value) {  // $400A
    TriangleChannel& t = triangle();
    t.period = static_cast<uint16_t>((t.period & 0x700) | value);
}

void triangleWriteTimerHigh(uint8_t value) {  // $400B
    TriangleChannel& t = triangle();
    t.period = static_cast<uint16_t>((t.period & 0xFF) | (value & 7) << 8);
    if (machine.sound.channelEnabled[ChannelTriangle]) t.lengthCounter = LengthLoads[value >> 3];
    t.linearReloadPending = 1;
}

void triangleTick() {
    TriangleChannel& t = triangle();
    t.sequencePosition = (t.sequencePosition + 1) & 31;
    t.timer.nextTick += timerPeriod();
}

void triangleQuarterFrame() {
    TriangleChannel& t = triangle();
    if (t.linearReloadPending) {
        t.linearCounter = t.linearReload;
    } else if (t.linearCounter > 0) {
        --t.linearCounter;
    }
    if (!t.control) t.linearReloadPending = 0;
}

void triangleHalfFrame() { clockLengthCounter(triangle().lengthCounter, triangle().control); }

// 15 down to 0, then 0 up to 15.
uint8_t triangleLevel() {
    const uint8_t position = triangle().sequencePosition;
    return static_cast<uint8_t>(position < 16 ? 15 - position : position - 16);
}

// A held sequencer skips no steps: sleeping costs it nothing.
void triangleKeepTimer(uint64_t now) { keepTimer(triangle().timer, stepping(), now, timerPeriod()); }

void triangleCarryTimer(uint64_t now) { carryTimer(triangle().timer, now, timerPeriod()); }

void triangleStart(uint64_t now) {
    startTimer(triangle().timer, now, timerPeriod());
    triangleKeepTimer(now);
}

}  // namespace varkel
