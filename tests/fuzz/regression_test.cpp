#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/record/machine_state.h"
#include "tests/fuzz/cartridge_run.h"
#include "tests/fuzz/state_run.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// Every input the fuzzer ever found a fault with goes through the same run
// again here, in the normal and the sanitizer builds; the fuzz run replays
// them under clang's sanitizers as well.
// Cartridges (.nes) go through the cartridge fuzzer's run, states (.st)
// through the state fuzzer's.
int replayRegressions(const char* extension, void (*run)(const uint8_t*, size_t, const std::filesystem::path&)) {
    TempDir dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VARKEL_FUZZ_REGRESSIONS_DIR)) {
        if (entry.path().extension() != extension) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().filename().string());
        run(bytes.data(), bytes.size(), dir.path(""));
        EXPECT_EQ(machine.run.running, 0);
        ++replayed;
    }
    restoreProgramStartState();
    return replayed;
}

TEST(FuzzRegressionTest, FoundInputsRunThroughCleanly) {
    EXPECT_GT(replayRegressions(".nes", fuzz::runCartridgeBytes), 0);
    EXPECT_GT(replayRegressions(".st", fuzz::runStateBytes), 0);
}

}  // namespace
}  // namespace varkel::test
