#pragma once
#include <cstdint>

namespace varkel {

// One instruction: fetch, decode, advance PC, execute, charge its cycles.
// Leaves the instruction's operand in machine.instruction for the tools.
void stepInstruction();
// Steps instructions until the scanline's cycle budget is spent.
void runScanlineInstructions();

void takeNmi();
// Ignored while the I flag is set; a refused request is not remembered.
void takeIrq();

}  // namespace varkel
