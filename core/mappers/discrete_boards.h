#pragma once
#include <cstdint>

// The one discrete board with a record: the 22-in-1 multicart (mapper 230),
// which counts power-ons to choose its mode. For discrete_boards.cpp and the tests.
namespace varkel::boards {

struct Mapper230State {
    uint8_t powerCycleCount = 0;  // 0-4: the mode repeats every five power-ons
    uint8_t unromMode = 0;
};

}  // namespace varkel::boards
