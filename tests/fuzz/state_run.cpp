#include "tests/fuzz/state_run.h"

#include <string>
#include <vector>

#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/mappers/board_registry.h"
#include "core/state/state_file.h"
#include "platform/headless/headless_host.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/seed_cartridges.h"

namespace varkel::fuzz {

namespace {

constexpr size_t MapperByte = 16;  // of the state file's header
constexpr uint64_t FramesAfterLoad = 3;

}  // namespace

void runStateBytes(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
    platform::HeadlessHost& host = fuzzHost();
    platform::setHost(host);
    host.messages.clear();
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingNtsc);

    const uint8_t named = size > MapperByte ? data[MapperByte] : 0;
    const std::vector<uint8_t> cartridge = seedCartridge(isMapperSupported(named) ? named : 0);
    const std::filesystem::path game = folder / "state-game.nes", state = folder / "state-game.st0";
    std::error_code ignored;
    std::filesystem::remove(folder / "state-game.sav", ignored);
    if (!writeFile(game, cartridge.data(), cartridge.size()) || !writeFile(state, data, size)) return;
    host.dialogAnswer = game.string();
    if (loadCartridge() != LoadOutcome::Loaded) return;
    std::string message;
    if (loadStateFile(state.c_str(), message)) {
        runFrames(FramesAfterLoad);
        saveStateFile(state.c_str(), message);
        loadStateFile(state.c_str(), message);
        runFrames(1);
    }
    shutDown();
}

}  // namespace varkel::fuzz
