#include "core/input/game_genie.h"

namespace varkel {

// Placeholder until codes can be entered.
void applyGenieCodes() {}

}  // namespace varkel
