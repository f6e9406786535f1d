#pragma once
#include <cstdint>

namespace varkel {

// One instruction: fetch, decode, advance PC, execute, charge its cycles.
// Unlike runScanlineInstructions it also records the instruction's operand
// in machine.instruction, where the addressing tests read it.
void stepInstruction();
// Steps instructions until the scanline's cycle budget is spent.
void runScanlineInstructions();

void takeNmi();
// Ignored while the I flag is set; a refused request is not remembered.
void takeIrq();

}  // namespace varkel
