#pragma once
#include <string>

namespace varkel::runner {

struct NestestResult {
    int matching = 0;
    int compared = 0;
    std::string firstMismatch;  // empty when every line matched
    bool logReadable = true;
};

// Automation mode of nestest: starts at $C000 with S = $FD, P = $24 and checks
// PC, A, X, Y, P (all eight bits) and S before each instruction against every
// line of the log, the undocumented opcodes' section included.
NestestResult compareWithNestestLog(const std::string& logPath);

}  // namespace varkel::runner
