#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/machine/cartridge_loader.h"
#include "tests/support/machine_fixture.h"
#include "tools/nestest.h"

namespace varkel::test {
namespace {

class NestestTest : public MachineTest {
protected:
    runner::NestestResult compareWith(const std::filesystem::path& log) {
        host.dialogAnswer = externalRom("cpu/nestest.nes").string();
        EXPECT_EQ(loadCartridge(), LoadOutcome::Loaded);
        return runner::compareWithNestestLog(log.string());
    }
};

// Every line, the undocumented opcodes' section included, with all eight bits of P.
TEST_F(NestestTest, EveryLineOfTheLogMatches) {
    SKIP_WITHOUT_ROMS(rom, "cpu/nestest.nes");
    runner::NestestResult result = compareWith(externalRom("cpu/nestest.log"));
    EXPECT_EQ(result.compared, 8991);
    EXPECT_EQ(result.matching, result.compared) << result.firstMismatch;
}

// A log line whose P differs from the CPU's only in the B bit is a mismatch.
TEST_F(NestestTest, TheComparisonSeesTheBreakBit) {
    SKIP_WITHOUT_ROMS(rom, "cpu/nestest.nes");
    TempDir dir;
    std::ifstream original(externalRom("cpu/nestest.log"));
    std::ofstream altered(dir.path("nestest.log"));
    std::string line;
    for (int number = 1; std::getline(original, line) && number <= 3; ++number) {
        if (number == 2) line.replace(line.find("P:24"), 4, "P:34");
        altered << line << '\n';
    }
    altered.close();
    runner::NestestResult result = compareWith(dir.path("nestest.log"));
    EXPECT_EQ(result.compared, 3);
    EXPECT_EQ(result.matching, 2);
    EXPECT_EQ(result.firstMismatch.rfind("line 2:", 0), 0u) << result.firstMismatch;
}

TEST(NestestRunnerTest, ReportsTheWholeLog) {
    SKIP_WITHOUT_ROMS(rom, "cpu/nestest.nes");
    const std::string command = std::string("'") + VARKEL_HEADLESS_PATH + "' '" + rom.string() + "' --nestest '" +
                                externalRom("cpu/nestest.log").string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> chunk;
    while (size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), got);
    const int status = pclose(pipe);
    EXPECT_EQ(output, "nestest: 8991 of 8991 lines match\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace varkel::test
