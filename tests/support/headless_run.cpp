#include "tests/support/headless_run.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace varkel::test {

RunResult runHeadless(const std::string& arguments, const std::string& shellSetUp) {
    const std::string command = shellSetUp + " exec " + std::string(VARKEL_HEADLESS_PATH) + " " + arguments + " 2>&1";
    RunResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 256> chunk;
    while (size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) result.output.append(chunk.data(), got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace varkel::test
