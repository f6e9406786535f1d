#pragma once
#include <cstdint>

namespace varkel {

// One instruction: fetch, decode, advance PC, execute, charge its cycles.
// Unlike runScanlineInstructions it also records the instruction's operand
// in machine.instruction, where the addressing tests read it.
void stepInstruction();
// Steps instructions until the scanline's cycle budget is spent.
void runScanlineInstructions();
// The next scanline run looks at a waiting loop afresh: memory may have
// changed by other means than the program's own instructions (at the frame
// boundary, where the host's commands run).
void forgetIdleLoop();

void takeNmi();
// Ignored while the I flag is set; a refused request is not remembered.
void takeIrq();

}  // namespace varkel
