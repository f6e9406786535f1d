#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record/input_state.h"

namespace varkel::runner {

// Port 1 buttons held from `frame` for `frames` frames; bit i of `buttons` is
// button i in serial order (A, B, Select, Start, Up, Down, Left, Right).
struct ButtonPress {
    long frame = 0;
    uint8_t buttons = 0;
    long frames = 1;
};

struct RunnerOptions {
    std::string cartridge;
    long frames = 60;
    bool pal = false;
    bool bench = false;
    bool text = false;
    int depth = 3;       // bytes per pixel of the headless display
    bool present = false;  // convert every drawn picture into that depth, as a window host
    long frameSkip = 1;  // a fixed skip; the automatic mode stays off
    long runAhead = 0;   // frames the shown picture runs ahead of the console
    std::optional<std::string> screenshot;
    std::optional<std::string> nestestLog;
    std::optional<std::string> wav;
    int wavRate = 22050;
    std::optional<std::string> loadState;
    std::optional<std::string> saveState;
    std::vector<ButtonPress> presses;
    std::vector<std::string> genieCodes;
    DeviceType port2 = DeviceJoypad;
};

// Parses the command line; on failure returns nothing with the reason in `error`.
std::optional<RunnerOptions> parseArguments(int argc, const char* const* argv, std::string& error);

extern const char Usage[];

}  // namespace varkel::runner
