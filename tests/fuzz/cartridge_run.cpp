#include "tests/fuzz/cartridge_run.h"


#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/headless/headless_host.h"
#include "tests/fuzz/fuzz_session.h"

namespace varkel::fuzz {

namespace {

constexpr uint64_t FramesBeforeReset = 3;
constexpr uint64_t FramesAfterReset = 1;
constexpr int TvSystemByte = 9;  // iNES byte 9, bit 0: PAL

}  // namespace

void runCartridgeBytes(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
    platform::HeadlessHost& host = fuzzHost();
    platform::setHost(host);
    host.messages.clear();
    restoreProgramStartState();
    initEmulator();
    setTimingMode(size > TvSystemByte && (data[TvSystemByte] & 1) ? TimingPal : TimingNtsc);

    const std::filesystem::path cartridge = folder / "cartridge.nes";
    std::error_code ignored;
    std::filesystem::remove(folder / "cartridge.sav", ignored);  // each input starts without a save
    if (!writeFile(cartridge, data, size)) return;
    host.dialogAnswer = cartridge.string();
    if (loadCartridge() == LoadOutcome::Loaded) {
        runFrames(FramesBeforeReset);
        warmReset();
        runFrames(FramesAfterReset);
    }
    shutDown();
}

}  // namespace varkel::fuzz
