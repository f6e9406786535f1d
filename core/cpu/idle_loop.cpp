#include "core/cpu/idle_loop.h"

namespace varkel {

namespace {

struct Pass {
    unsigned clock;  // one pass in clock units; 0 when the loop has effects
    bool pollsStatus;
};

// One pass from `start` through the jump at `backEdge`, or none when an
// instruction on the way has effects or may leave the straight line.
Pass measurePass(unsigned start, unsigned backEdge) {
    constexpr unsigned LongestBody = 16;  // instructions before the jump
    if (!inCodeWindow(start) || !inCodeWindow(backEdge) || start > backEdge) return {};
    unsigned cycles = 0, instructions = 0;
    bool pollsStatus = false;
    unsigned at = start;
    for (; at < backEdge && instructions < LongestBody; ++instructions) {
        const uint8_t* code = codeAt(at);
        const uint8_t opcode = code[0];
        if (!mayStepInIdleLoop(code)) return {};
        pollsStatus |= idleStepOf[opcode] == ReadsAbsolute && machine.bus.ReadPages[code[2]] == nullptr;
        cycles += cyclesOf[opcode];
        at += lengthOf[opcode];
    }
    if (at != backEdge) return {};
    cycles += cyclesOf[*codeAt(backEdge)];
    return {cycles << ClockCycleShift | (instructions + 1), pollsStatus};
}

constexpr unsigned InstructionBits = (1u << ClockCycleShift) - 1;

// The previous call saw the pass just run begin only if exactly one pass of
// cycles and instructions ran since, and no trapped access came between but
// the pass's own reads of PPUStat: from the jump's target the body runs
// straight to the jump, so any other road would have taken other
// instructions. A trapped access moves the clock's counts into machine.run,
// so the two are counted together.
bool onePassSince(const IdleLoopWatch& watch, unsigned clock, unsigned backEdge) {
    if (!watch.snapshotTaken || watch.backEdge != backEdge || watch.passClock == 0) return false;
    const RunControl& run = machine.run;
    return run.cyclesExecuted + (clock >> ClockCycleShift) == watch.snapshotCycles + (watch.passClock >> ClockCycleShift) &&
           run.instructionsExecuted + (clock & InstructionBits) ==
               watch.snapshotInstructions + (watch.passClock & InstructionBits) &&
           (watch.pollsStatus || run.instructionsExecuted == watch.snapshotRunInstructions);
}

}  // namespace

IdlePasses skipIdlePasses(uint64_t registers, unsigned clock, unsigned clockLimit, unsigned backEdge,
                          IdleLoopWatch& watch) {
    unsigned units = 0;
    if (onePassSince(watch, clock, backEdge)) {
        // A loop that changed a register in its last pass rarely settles
        // later (a delay count): it is not asked about again this line.
        if (registers != watch.snapshotRegisters) return {0, true};
        if (clock < clockLimit) units = (clockLimit - 1 - clock) / watch.passClock * watch.passClock;
    } else {
        // The code may have changed since the last look (a bank switch).
        watch.backEdge = backEdge;
        const Pass pass = measurePass(programCounterOf(registers), backEdge);
        watch.passClock = pass.clock;
        watch.pollsStatus = pass.pollsStatus;
        if (watch.passClock == 0) {
            watch.snapshotTaken = false;
            return {0, true};
        }
    }
    const RunControl& run = machine.run;
    const unsigned at = clock + units;
    watch.snapshotRegisters = registers;
    watch.snapshotCycles = run.cyclesExecuted + (at >> ClockCycleShift);
    watch.snapshotInstructions = run.instructionsExecuted + (at & InstructionBits);
    watch.snapshotRunInstructions = run.instructionsExecuted;
    watch.snapshotTaken = true;
    return {units, false};
}

}  // namespace varkel
