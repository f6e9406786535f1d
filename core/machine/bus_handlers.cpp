// The CPU bus's trap handlers: what a trapped access of each kind reaches.
// They call into the chips, so they live above them; the interpreter reaches
// them through the tables that core/cpu/cpu_bus.h declares.
#include "core/apu/apu.h"
#include "core/apu/sound_unit.h"
#include "core/cpu/cpu_bus.h"
#include "core/input/controllers.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/ppu_registers.h"
#include "core/record/keyed_table.h"

namespace varkel {

namespace {

uint8_t readPpu(uint16_t address) { return ppuReadRegister(static_cast<uint8_t>(address & 7)); }
uint8_t readApu(uint16_t) { return apuReadStatus(); }
uint8_t readJoypad1(uint16_t) { return readControllerPort(0); }
uint8_t readJoypad2(uint16_t) { return readControllerPort(1); }
uint8_t readNothing(uint16_t) { return 0; }

void writePpu(uint16_t address, uint8_t value) { ppuWriteRegister(static_cast<uint8_t>(address & 7), value); }
void writeOamDma(uint16_t, uint8_t value) { oamDma(value); }
// $4016 reaches the controller port as written; a board may hear it too (the
// VS System switches CHR there).
void writeJoypad1(uint16_t, uint8_t value) {
    writeJoypad1Strobe(value);
    if (auto board = machine.boardHooks.portWritten) board(value);
}
// $4017 reaches the controller port as written; the sound unit hears it too.
void writeJoypad2(uint16_t address, uint8_t value) {
    writeJoypad2Strobe(value);
    soundWrite(address, value, soundAccessCycle());
}
void writeNothing(uint16_t, uint8_t) {}

constexpr KeyedRow<ReadTrap, ReadHandler> ReadRows[] = {
    {ReadPlain, readNothing},
    {ReadPpuRegister, readPpu},  // $2002, $2004, $2007 and mirrors
    {ReadApuStatus, readApu},    // $4015
    {ReadJoypad1, readJoypad1},  // $4016 JOY1
    {ReadJoypad2, readJoypad2},  // $4017 JOY2
    {ReadMapper, mapperRead},    // the board's own read ranges
};

constexpr KeyedRow<WriteTrap, WriteHandler> WriteRows[] = {
    {WritePlain, writeNothing},
    {WritePpuRegister, writePpu},          // $2000-$2001, $2003-$2007 and mirrors
    {WriteOamDma, writeOamDma},            // $4014 SPRDMA
    {WriteApuRegister, apuWriteRegister},  // $4000-$4013, $4015
    {WriteJoypad1Strobe, writeJoypad1},    // $4016 JOY1
    {WriteJoypad2Strobe, writeJoypad2},    // $4017 JOY2
    {WriteMapper, mapperWrite},            // the board's registers, $6000-$FFFF
};

}  // namespace

const std::array<ReadHandler, ReadTrapKinds> readHandlers = keyedTable<ReadTrapKinds>(ReadRows);
const std::array<WriteHandler, WriteTrapKinds> writeHandlers = keyedTable<WriteTrapKinds>(WriteRows);

}  // namespace varkel
