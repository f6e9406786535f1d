#pragma once
#include <string>

namespace varkel {

// Writes the machine's state to `path` (format: docs/save-states.md). The
// file is replaced whole or not at all. False with a message for the user.
bool saveStateFile(const char* path, std::string& message);
// Checks the whole file against the loaded cartridge and this build's record
// before it changes anything; on success the machine continues from the state.
// False with a message for the user, the machine untouched.
bool loadStateFile(const char* path, std::string& message);

}  // namespace varkel
