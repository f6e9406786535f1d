#pragma once
#include <string>

namespace varkel::test {

struct RunResult {
    int exitCode;        // -1 when the runner did not exit normally
    std::string output;  // stdout and stderr together
};

// Runs the headless runner with `arguments` through the shell, after
// `shellSetUp` (limits, traps) when given.
RunResult runHeadless(const std::string& arguments, const std::string& shellSetUp = "");

}  // namespace varkel::test
