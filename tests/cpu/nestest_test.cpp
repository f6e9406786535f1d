#include <gtest/gtest.h>

#include "core/machine/cartridge_loader.h"
#include "tests/support/machine_fixture.h"
#include "tools/nestest.h"

namespace varkel::test {
namespace {

using NestestTest = MachineTest;

// Every line, the undocumented opcodes' section included, with all eight bits of P.
TEST_F(NestestTest, EveryLineOfTheLogMatches) {
    SKIP_WITHOUT_ROMS(rom, "cpu/nestest.nes");
    host.dialogAnswer = rom.string();
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    runner::NestestResult result = runner::compareWithNestestLog(externalRom("cpu/nestest.log").string());
    EXPECT_EQ(result.compared, 8991);
    EXPECT_EQ(result.matching, result.compared) << result.firstMismatch;
}

}  // namespace
}  // namespace varkel::test
