#pragma once
#include <cstdint>

#include "core/record/machine_state.h"

namespace varkel {

constexpr uint16_t TimingPal = 0;
constexpr uint16_t TimingNtsc = 1;

// The constants of TimingNtsc or TimingPal.
TimingMode timingModeFor(uint16_t mode);

}  // namespace varkel
