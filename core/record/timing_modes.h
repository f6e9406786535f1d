#pragma once
#include <cstdint>

#include "core/record/machine_state.h"

namespace varkel {

// The constants of TimingNtsc or TimingPal.
TimingMode timingModeFor(TimingStandard standard);

}  // namespace varkel
