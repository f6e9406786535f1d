/*
 * Brings a machine from its start state to a chosen frame of a cartridge, ready to be measured.
 * The cartridge is copied first, then the host is installed and the machine set up, and the frames
 * run last. A caller must stop on false, since the benchmark is then already marked as skipped.
 */
#include "bench/corpus_start.h"

#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/user_settings.h"
#include "core/record/machine_state.h"
#include "tools/run_frames.h"

namespace varkel::bench {

namespace fs = std::filesystem;

fs::path benchWorkFolder() {
    const fs::path folder = fs::temp_directory_path() / "varkel-bench";
    fs::create_directories(folder);
    return folder;
}

bool startCorpusCartridge(benchmark::State& state, platform::HeadlessHost& host, const char* relative, long frames,
                          bool sound) {
    const fs::path rom = fs::path(VARKEL_ROMS_DIR) / relative;
    // Tested first because copy_file throws when its source is missing.
    if (!fs::exists(rom)) {
        state.SkipWithError("external cartridges (../shared/roms) are absent");
        return false;
    }
    const fs::path copy = benchWorkFolder() / rom.filename();
    // Without overwrite_existing a copy left by an earlier run would make this throw.
    fs::copy_file(rom, copy, fs::copy_options::overwrite_existing);
    platform::setHost(host);
    restoreProgramStartState();
    if (sound) {
        host.soundRate = 44100;
        // The samples are discarded.
        host.onSound = [](const int16_t*, int) {};
    }
    initEmulator();
    setTimingMode(TimingNtsc);
    if (sound) setSoundEnabled(true);
    // loadCartridge takes no path, so the copy's name is set beforehand as the host's dialog
    // answer.
    host.dialogAnswer = copy.string();
    if (loadCartridge() != LoadOutcome::Loaded) {
        state.SkipWithError("the cartridge did not load");
        return false;
    }
    runner::runFrames(host, frames);
    return true;
}

}  // namespace varkel::bench
