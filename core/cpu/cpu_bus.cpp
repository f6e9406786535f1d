#include "core/cpu/cpu_bus.h"
#include "core/cpu/cpu_core.h"

#include "core/apu/sound_unit.h"

namespace varkel {

// An access that brought the sound unit up to date may have found sample
// fetches: the instruction pays their stall.
uint8_t trappedRead(uint16_t address) {
    const uint8_t value = cpuRead(address);
    chargeSampleFetchStall();
    return value;
}
void trappedWrite(uint16_t address, uint8_t value) {
    cpuWrite(address, value);
    chargeSampleFetchStall();
}

uint8_t clocklessRead(uint8_t trap, uint16_t address) { return readHandlers[trap](address); }
void clocklessWrite(uint8_t trap, uint16_t address, uint8_t value) { writeHandlers[trap](address, value); }

void chargeSampleFetchStall() {
    const uint16_t stall = soundTakeFetchStall();
    machine.run.cyclesExecuted += stall;
    machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft - stall);
}
uint8_t mappedProgramByte(uint16_t address) { return programByte(address); }

}  // namespace varkel
