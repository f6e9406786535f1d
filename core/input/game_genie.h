#pragma once
#include <string>
#include <vector>

namespace varkel {

// Decodes the Game Genie memo's lines into the code table and gives back the
// lines to show in their place (the valid codes only).
std::vector<std::string> decodeGenieCodes(const std::vector<std::string>& lines);
// Patches the active codes into PrgView; the last step of every PRG bank copy.
void applyGenieCodes();

}  // namespace varkel
