#pragma once
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/headless/headless_host.h"

namespace varkel::bench {

// The benchmarks' own folder in the system's temporary folder.
std::filesystem::path benchWorkFolder();

// Starts a fresh NTSC machine on `host` with a copy of the corpus cartridge
// at `relative` (a board's save file must not land in the corpus) and plays
// `frames` frames; with `sound` the sound is synthesised and handed to the
// host. False, with the benchmark skipped, when the corpus is absent or the
// cartridge does not load.
bool startCorpusCartridge(benchmark::State& state, platform::HeadlessHost& host, const char* relative, long frames,
                          bool sound = false);

}  // namespace varkel::bench
