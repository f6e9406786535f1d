#include "core/cpu/idle_loop.h"

namespace varkel {

namespace {

// One pass from `start` through the jump at `backEdge`, in clock units, or 0
// when an instruction on the way has effects or may leave the straight line.
unsigned measurePass(unsigned start, unsigned backEdge) {
    constexpr unsigned LongestBody = 16;  // instructions before the jump
    if (!inCodeWindow(start) || !inCodeWindow(backEdge) || start > backEdge) return 0;
    unsigned cycles = 0, instructions = 0;
    unsigned at = start;
    for (; at < backEdge && instructions < LongestBody; ++instructions) {
        const uint8_t* code = codeAt(at);
        const uint8_t opcode = code[0];
        if (!mayStepInIdleLoop(code)) return 0;
        cycles += cyclesOf[opcode];
        at += lengthOf[opcode];
    }
    if (at != backEdge) return 0;
    cycles += cyclesOf[*codeAt(backEdge)];
    return cycles << ClockCycleShift | (instructions + 1);
}

}  // namespace

// The previous call saw the pass just run begin only if the clock moved by
// exactly one pass and no trapped access came between (each one moves
// machine.run's count): from the jump's target the body runs straight to the
// jump, so any other road would have taken other instructions.
IdlePasses skipIdlePasses(uint64_t registers, unsigned clock, unsigned clockLimit, unsigned backEdge,
                          IdleLoopWatch& watch) {
    const bool onePassSince = watch.snapshotTaken && watch.backEdge == backEdge && watch.passClock != 0 &&
                              clock == watch.snapshotClock + watch.passClock &&
                              machine.run.instructionsExecuted == watch.snapshotInstructions;
    unsigned units = 0;
    if (onePassSince) {
        // A loop that changed a register in its last pass rarely settles
        // later (a delay count): it is not asked about again this line.
        if (registers != watch.snapshotRegisters) return {0, true};
        if (clock < clockLimit) units = (clockLimit - 1 - clock) / watch.passClock * watch.passClock;
    } else {
        // The code may have changed since the last look (a bank switch).
        watch.backEdge = backEdge;
        watch.passClock = measurePass(programCounterOf(registers), backEdge);
        if (watch.passClock == 0) {
            watch.snapshotTaken = false;
            return {0, true};
        }
    }
    watch.snapshotRegisters = registers;
    watch.snapshotClock = clock + units;
    watch.snapshotInstructions = machine.run.instructionsExecuted;
    watch.snapshotTaken = true;
    return {units, false};
}

}  // namespace varkel
