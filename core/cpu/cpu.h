#pragma once
#include <cstdint>

namespace varkel {

// Reads the operand bytes after the opcode at PC and sets the instruction's
// effectiveAddress, operandIsAddress or branchOffset as `mode` says.
void fetchOperand(uint8_t mode);
// Performs one decoded operation (PC already addresses the next instruction).
void executeOperation(uint8_t operation);
// One instruction: fetch, decode, advance PC, execute, charge its cycles.
void stepInstruction();
// Steps instructions until the scanline's cycle budget is spent.
void runScanlineInstructions();

void takeNmi();
// Ignored while the I flag is set; a refused request is not remembered.
void takeIrq();

}  // namespace varkel
