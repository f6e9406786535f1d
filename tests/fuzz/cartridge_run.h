#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace varkel::fuzz {

// Takes `size` bytes as a cartridge file in `folder` and puts it through what
// a user would: File/Open through the real loader and file layer, a few frames
// of Run, a warm reset, another frame, and the exit path. Every call starts
// from the program-start state, so an input that fails fails alone.
void runCartridgeBytes(const uint8_t* data, size_t size, const std::filesystem::path& folder);

}  // namespace varkel::fuzz
