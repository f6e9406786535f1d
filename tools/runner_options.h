#pragma once
#include <optional>
#include <string>

namespace varkel::runner {

struct RunnerOptions {
    std::string cartridge;
    long frames = 60;
    bool pal = false;
    bool bench = false;
    std::optional<std::string> nestestLog;
};

// Parses the command line; on failure returns nothing with the reason in `error`.
std::optional<RunnerOptions> parseArguments(int argc, const char* const* argv, std::string& error);

extern const char Usage[];

}  // namespace varkel::runner
