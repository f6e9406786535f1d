#include "tools/nestest.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/machine/run_control.h"
#include "core/record/machine_state.h"

namespace varkel::runner {

namespace {

struct CpuSnapshot {
    unsigned pc = 0, a = 0, x = 0, y = 0, p = 0, sp = 0;
};

bool parseLogLine(const std::string& line, CpuSnapshot& into) {
    size_t registers = line.find("A:");
    if (line.size() < 4 || registers == std::string::npos) return false;
    return std::sscanf(line.c_str(), "%4x", &into.pc) == 1 &&
           std::sscanf(line.c_str() + registers, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &into.a, &into.x, &into.y, &into.p,
                       &into.sp) == 5;
}

CpuSnapshot current() {
    const CpuRegisters& cpu = machine.cpu;
    return {cpu.PC, cpu.A, cpu.X, cpu.Y, cpu.P, cpu.S};
}

std::string describe(const CpuSnapshot& s) {
    char text[64];
    std::snprintf(text, sizeof text, "PC:%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X", s.pc, s.a, s.x, s.y, s.p, s.sp);
    return text;
}

bool matches(const CpuSnapshot& expected, const CpuSnapshot& actual) {
    return expected.pc == actual.pc && expected.a == actual.a && expected.x == actual.x && expected.y == actual.y &&
           expected.p == actual.p && expected.sp == actual.sp;
}

}  // namespace

NestestResult compareWithNestestLog(const std::string& logPath) {
    NestestResult result;
    std::ifstream log(logPath);
    if (!log) {
        result.logReadable = false;
        return result;
    }
    startCpuAt(0xC000, 0xFD, 0x24);
    std::string line;
    for (int lineNumber = 1; std::getline(log, line); ++lineNumber) {
        CpuSnapshot expected;
        if (!parseLogLine(line, expected)) continue;
        ++result.compared;
        const CpuSnapshot actual = current();
        if (matches(expected, actual)) {
            ++result.matching;
        } else if (result.firstMismatch.empty()) {
            result.firstMismatch = "line " + std::to_string(lineNumber) + ": expected " + describe(expected) +
                                   ", actual " + describe(actual);
        }
        stepInstruction();
    }
    return result;
}

}  // namespace varkel::runner
