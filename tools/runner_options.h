#pragma once
#include <optional>
#include <string>

namespace varkel::runner {

struct RunnerOptions {
    std::string cartridge;
    long frames = 60;
    bool pal = false;
    bool bench = false;
    bool text = false;
    int depth = 3;       // bytes per pixel of the headless display
    long frameSkip = 1;  // a fixed skip; the automatic mode stays off
    std::optional<std::string> screenshot;
    std::optional<std::string> nestestLog;
};

// Parses the command line; on failure returns nothing with the reason in `error`.
std::optional<RunnerOptions> parseArguments(int argc, const char* const* argv, std::string& error);

extern const char Usage[];

}  // namespace varkel::runner
