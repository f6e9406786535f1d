#include "core/cpu/cpu_bus.h"
#include "core/cpu/cpu_core.h"

#include "core/apu/apu.h"
#include "core/apu/sound_unit.h"
#include "core/input/controllers.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/ppu_registers.h"

namespace varkel {

namespace {

uint8_t readPpu(uint16_t address) { return ppuReadRegister(static_cast<uint8_t>(address & 7)); }
uint8_t readApu(uint16_t) { return apuReadStatus(); }
uint8_t readJoypad1(uint16_t) { return readControllerPort(0); }
uint8_t readJoypad2(uint16_t) { return readControllerPort(1); }
uint8_t readNothing(uint16_t) { return 0; }

void writePpu(uint16_t address, uint8_t value) { ppuWriteRegister(static_cast<uint8_t>(address & 7), value); }
void writeOamDma(uint16_t, uint8_t value) { oamDma(value); }
void writeJoypad1(uint16_t, uint8_t value) { writeJoypad1Strobe(value); }
// $4017 reaches the controller port as written; the sound unit hears it too.
void writeJoypad2(uint16_t address, uint8_t value) {
    writeJoypad2Strobe(value);
    soundWrite(address, value, soundAccessCycle());
}
void writeNothing(uint16_t, uint8_t) {}

}  // namespace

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

void chargeSampleFetchStall() {
    const uint16_t stall = soundTakeFetchStall();
    machine.run.cyclesExecuted += stall;
    machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft - stall);
}
uint8_t mappedProgramByte(uint16_t address) { return programByte(address); }

const ReadHandler readHandlers[ReadTrapKinds] = {
    readNothing, readPpu, readApu, readJoypad1, readJoypad2,
};

const WriteHandler writeHandlers[WriteTrapKinds] = {
    writeNothing, writePpu, writeOamDma, apuWriteRegister, writeJoypad1, writeJoypad2, mapperWrite,
};

}  // namespace varkel
