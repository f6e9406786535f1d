#pragma once

namespace varkel {

// Patches the active codes into PrgView; the last step of every PRG bank copy.
void applyGenieCodes();

}  // namespace varkel
