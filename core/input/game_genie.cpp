#include "core/input/game_genie.h"

namespace varkel {

// Placeholders until codes can be entered.
std::vector<std::string> decodeGenieCodes(const std::vector<std::string>&) { return {}; }
void applyGenieCodes() {}

}  // namespace varkel
