#include "tests/support/machine_fixture.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "core/cpu/cpu.h"
#include "core/machine/frame_loop.h"
#include "core/machine/run_control.h"

namespace varkel::test {

void MachineTest::SetUp() {
    platform::setHost(host);
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingNtsc);
}

void MachineTest::TearDown() { restoreProgramStartState(); }

void MachineTest::poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) *machine.bus.CpuAddressMap[address++] = b;
}

void MachineTest::powerOnWithProgram(std::initializer_list<uint8_t> program) {
    machine.cartridge.mapperNumber = 0;
    machine.cartridge.prgPages = 2;
    machine.cartridge.prgBankCount = 4;
    std::memset(machine.PrgImage, 0, 4 * PrgBankSize);
    std::copy(program.begin(), program.end(), machine.PrgImage);
    machine.PrgImage[3 * PrgBankSize + 0x1FFC] = 0x00;  // reset vector: $8000
    machine.PrgImage[3 * PrgBankSize + 0x1FFD] = 0x80;
    powerOn();
}

void MachineTest::runUntil(uint16_t address, int limit) {
    for (int i = 0; i < limit && machine.cpu.PC != address; ++i) stepInstruction();
}

int InstructionTest::runAt0200(std::initializer_list<uint8_t> instruction) {
    poke(0x0200, instruction);
    machine.cpu.PC = 0x0200;
    machine.run.cyclesLeft = 100;
    stepInstruction();
    return 100 - machine.run.cyclesLeft;
}

TempDir::TempDir() {
    std::random_device random;
    root = std::filesystem::temp_directory_path() / ("varkel-test-" + std::to_string(random()));
    std::filesystem::create_directories(root);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path externalRom(const std::string& relative) {
    std::filesystem::path path = std::filesystem::path(VARKEL_ROMS_DIR) / relative;
    return std::filesystem::exists(path) ? path : std::filesystem::path();
}

}  // namespace varkel::test
