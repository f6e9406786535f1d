#pragma once
#include <utility>
#include <vector>

#include "tools/runner_options.h"

namespace varkel::runner {

// Plays the --press options through the key handlers with the bindings in
// force, as a user at the keyboard would: a press lands at its frame's VBlank
// pump, its release COUNT frames later.
class PressSchedule {
public:
    explicit PressSchedule(std::vector<ButtonPress> presses) : presses(std::move(presses)) {}
    // Plays every frame after the last one played, up to `frame`; frame 0 is
    // the start of the run. Further pumps within a frame change nothing.
    void playUpTo(long frame);

private:
    void playFrame(long frame) const;

    std::vector<ButtonPress> presses;
    long played = -1;
};

}  // namespace varkel::runner
