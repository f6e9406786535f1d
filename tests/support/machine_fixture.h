#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/record/machine_state.h"
#include "platform/headless/headless_host.h"

namespace varkel::test {

// A machine at program start, maps and traps built, NTSC timing, with a
// headless host whose dialog and message boxes the test controls.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts `bytes` at CPU address `address` ($0000-$1FFF, or $8000-$FFFF in PrgView).
    void poke(uint16_t address, std::initializer_list<uint8_t> bytes);
    // Makes a 32 KB cartridge image of mapper 0 whose reset vector is $8000,
    // with `program` at $8000, and powers the machine on.
    void powerOnWithProgram(std::initializer_list<uint8_t> program);
    // Runs instructions until PC reaches `address` or `limit` instructions ran.
    void runUntil(uint16_t address, int limit = 10000);

    platform::HeadlessHost host;
};

// A machine that runs single instructions from work RAM.
class InstructionTest : public MachineTest {
protected:
    // Runs one instruction at $0200 and returns the cycles it cost.
    int runAt0200(std::initializer_list<uint8_t> instruction);
};

// A folder of its own for files a test writes; removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path path(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

// The external cartridge corpus, or an empty path (and a skip) when it is absent.
std::filesystem::path externalRom(const std::string& relative);

}  // namespace varkel::test

#define SKIP_WITHOUT_ROMS(pathVar, relative)                                                 \
    const std::filesystem::path pathVar = ::varkel::test::externalRom(relative);             \
    if (pathVar.empty()) GTEST_SKIP() << "external cartridges (../shared/roms) are absent: " \
                                      << relative << " not run"
