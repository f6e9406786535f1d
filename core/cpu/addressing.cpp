#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/cpu/opcode_tables.h"
#include "platform/host.h"

namespace varkel {

namespace {

uint16_t word(uint8_t low, uint8_t high) { return static_cast<uint16_t>(low | high << 8); }

uint16_t zeroPagePointer(uint8_t z) { return word(programByte(z), programByte(static_cast<uint8_t>(z + 1))); }

void setAddress(uint16_t address) {
    machine.instruction.effectiveAddress = address;
    machine.instruction.operandIsAddress = 1;
}

}  // namespace

void fetchOperand(uint8_t mode) {
    const CpuRegisters& cpu = machine.cpu;
    const uint8_t b1 = programByte(cpu.PC + 1);
    auto b2 = [&] { return programByte(cpu.PC + 2); };
    switch (mode) {
        case Immediate:
            machine.instruction.effectiveAddress = b1;
            machine.instruction.operandIsAddress = 0;
            break;
        case Absolute: setAddress(word(b1, b2())); break;
        case ZeroPage: setAddress(b1); break;
        case Indirect: {
            uint16_t pointer = word(b1, b2());
            // The high byte comes from the same page: ($10FF) reads $10FF and $1000.
            uint16_t highAt = (pointer & 0xFF00) | ((pointer + 1) & 0xFF);
            setAddress(word(programByte(pointer), programByte(highAt)));
            break;
        }
        case AbsoluteX: setAddress(word(b1, b2()) + cpu.X); break;
        case AbsoluteY: setAddress(word(b1, b2()) + cpu.Y); break;
        case ZeroPageX: setAddress(static_cast<uint8_t>(b1 + cpu.X)); break;
        case ZeroPageY: setAddress(static_cast<uint8_t>(b1 + cpu.Y)); break;
        case IndexedIndirect: setAddress(zeroPagePointer(static_cast<uint8_t>(b1 + cpu.X))); break;
        case IndirectIndexed: setAddress(zeroPagePointer(b1) + cpu.Y); break;
        case Relative: machine.instruction.branchOffset = static_cast<int8_t>(b1); break;
        case Undefined:
            // Keeps the window alive while a program runs through garbage.
            platform::host().pumpMessages();
            platform::host().pumpMessages();
            break;
        default: break;  // Implied and the unused mode fetch nothing
    }
}

void stepInstruction() {
    CpuRegisters& cpu = machine.cpu;
    const uint8_t opcode = programByte(cpu.PC);
    // Counted before the instruction runs: its register writes land on its last cycle.
    machine.run.cyclesExecuted += cyclesOf[opcode];
    fetchOperand(modeOf[opcode]);
    cpu.PC = static_cast<uint16_t>(cpu.PC + lengthOf[opcode]);
    executeOperation(operationOf[opcode]);
    machine.run.cyclesLeft = static_cast<int8_t>(machine.run.cyclesLeft - cyclesOf[opcode]);
    ++machine.run.instructionsExecuted;
}

void runScanlineInstructions() {
    while (machine.run.cyclesLeft > 0) stepInstruction();
}

}  // namespace varkel
