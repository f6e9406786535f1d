#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/cpu/opcode_tables.h"

namespace varkel {

namespace {

CpuRegisters& cpu() { return machine.cpu; }
uint8_t* stack() { return machine.bus.StackPage; }

void setNZ(uint8_t r) {
    cpu().P = static_cast<uint8_t>((cpu().P & ~(FlagNegative | FlagZero)) | (r & FlagNegative) | (r == 0 ? FlagZero : 0));
}

void setFlag(uint8_t flag, bool on) { cpu().P = static_cast<uint8_t>(on ? cpu().P | flag : cpu().P & ~flag); }

bool flag(uint8_t f) { return (cpu().P & f) != 0; }

// The operand of the reading operations: memory, or the immediate byte itself.
uint8_t operand() {
    const InstructionState& in = machine.instruction;
    return in.operandIsAddress ? cpuRead(in.effectiveAddress) : static_cast<uint8_t>(in.effectiveAddress);
}

uint8_t memoryOperand() { return cpuRead(machine.instruction.effectiveAddress); }
void storeResult(uint8_t value) { cpuWrite(machine.instruction.effectiveAddress, value); }

void push(uint8_t value) { stack()[cpu().S--] = value; }
uint8_t pull() { return stack()[++cpu().S]; }
void pushWord(uint16_t value) {
    push(static_cast<uint8_t>(value >> 8));
    push(static_cast<uint8_t>(value));
}
uint16_t pullWord() {
    uint8_t low = pull();
    return static_cast<uint16_t>(low | pull() << 8);
}

void branchIf(bool condition) {
    if (condition) cpu().PC = static_cast<uint16_t>(cpu().PC + machine.instruction.branchOffset);
}

void addWithCarry(uint8_t m) {
    const uint8_t a = cpu().A;
    const int sum = a + m + (flag(FlagCarry) ? 1 : 0);
    const uint8_t result = static_cast<uint8_t>(sum);
    setFlag(FlagOverflow, (~(a ^ m) & (a ^ result) & 0x80) != 0);
    setFlag(FlagCarry, sum > 0xFF);
    cpu().A = result;
    setNZ(result);
}

void compare(uint8_t reg, uint8_t m) {
    setFlag(FlagCarry, reg >= m);
    setNZ(static_cast<uint8_t>(reg - m));
}

uint8_t shiftLeft(uint8_t v, bool carryIn) {
    setFlag(FlagCarry, (v & 0x80) != 0);
    uint8_t r = static_cast<uint8_t>(v << 1 | (carryIn ? 1 : 0));
    setNZ(r);
    return r;
}

uint8_t shiftRight(uint8_t v, bool carryIn) {
    setFlag(FlagCarry, (v & 0x01) != 0);
    uint8_t r = static_cast<uint8_t>(v >> 1 | (carryIn ? 0x80 : 0));
    setNZ(r);
    return r;
}

// B exists only in a pushed copy of P: set by PHP and BRK, clear for the
// interrupt lines, so a handler can tell the two apart. Bit 5 always reads 1.
uint8_t statusPushedBySoftware() { return static_cast<uint8_t>(cpu().P | FlagBreak | FlagBit5); }
uint8_t statusPushedByInterrupt() { return static_cast<uint8_t>((cpu().P & ~FlagBreak) | FlagBit5); }
uint8_t statusFromStack(uint8_t pulled) { return static_cast<uint8_t>((pulled & ~FlagBreak) | FlagBit5); }

// Pushes the resume address and `status`, then enters the handler at `vector`.
void interrupt(uint16_t resumeAt, uint16_t vector, uint8_t status) {
    pushWord(resumeAt);
    push(status);
    cpu().P |= FlagInterrupt;
    cpu().PC = static_cast<uint16_t>(programByte(vector) | programByte(vector + 1) << 8);
}

// The combined operations: a memory read-modify-write whose result then
// feeds an accumulator operation, in one instruction.
uint8_t modifyMemory(uint8_t (*modify)(uint8_t)) {
    const uint8_t result = modify(memoryOperand());
    storeResult(result);
    return result;
}
uint8_t shiftLeftIn0(uint8_t v) { return shiftLeft(v, false); }
uint8_t rotateLeft(uint8_t v) { return shiftLeft(v, flag(FlagCarry)); }
uint8_t shiftRightIn0(uint8_t v) { return shiftRight(v, false); }
uint8_t rotateRight(uint8_t v) { return shiftRight(v, flag(FlagCarry)); }
uint8_t decrement(uint8_t v) { return static_cast<uint8_t>(v - 1); }
uint8_t increment(uint8_t v) { return static_cast<uint8_t>(v + 1); }

// AND, then rotate right; C and V come from bits 6 and 5 of the result.
void andRotateRight(uint8_t m) {
    const uint8_t result = static_cast<uint8_t>((cpu().A & m) >> 1 | (flag(FlagCarry) ? 0x80 : 0));
    cpu().A = result;
    setNZ(result);
    setFlag(FlagCarry, (result & 0x40) != 0);
    setFlag(FlagOverflow, ((result >> 6 ^ result >> 5) & 1) != 0);
}

// X = (A AND X) - M as a compare does it: no borrow in, V untouched.
void subtractFromAAndX(uint8_t m) {
    const uint8_t both = cpu().A & cpu().X;
    compare(both, m);
    cpu().X = static_cast<uint8_t>(both - m);
}

}  // namespace

void executeOperation(uint8_t operation) {
    CpuRegisters& r = cpu();
    switch (operation) {
        case LDA: setNZ(r.A = operand()); break;
        case LDX: setNZ(r.X = operand()); break;
        case LDY: setNZ(r.Y = operand()); break;
        case STA: storeResult(r.A); break;
        case STX: storeResult(r.X); break;
        case STY: storeResult(r.Y); break;
        case TAX: setNZ(r.X = r.A); break;
        case TAY: setNZ(r.Y = r.A); break;
        case TXA: setNZ(r.A = r.X); break;
        case TYA: setNZ(r.A = r.Y); break;
        case TSX: setNZ(r.X = r.S); break;
        case TXS: r.S = r.X; break;

        case AND: setNZ(r.A &= operand()); break;
        case ORA: setNZ(r.A |= operand()); break;
        case EOR: setNZ(r.A ^= operand()); break;
        case ADC: addWithCarry(operand()); break;
        case SBC: addWithCarry(static_cast<uint8_t>(~operand())); break;
        case CMP: compare(r.A, operand()); break;
        case CPX: compare(r.X, operand()); break;
        case CPY: compare(r.Y, operand()); break;
        case BIT: {
            uint8_t m = memoryOperand();
            setFlag(FlagOverflow, (m & 0x40) != 0);
            setFlag(FlagNegative, (m & 0x80) != 0);
            setFlag(FlagZero, (r.A & m) == 0);
            break;
        }
        case INC: {
            uint8_t m = static_cast<uint8_t>(memoryOperand() + 1);
            setNZ(m);
            storeResult(m);
            break;
        }
        case DEC: {
            uint8_t m = static_cast<uint8_t>(memoryOperand() - 1);
            setNZ(m);
            storeResult(m);
            break;
        }
        case INX: setNZ(++r.X); break;
        case INY: setNZ(++r.Y); break;
        case DEX: setNZ(--r.X); break;
        case DEY: setNZ(--r.Y); break;

        case ASL: storeResult(shiftLeft(memoryOperand(), false)); break;
        case ROL: storeResult(shiftLeft(memoryOperand(), flag(FlagCarry))); break;
        case LSR: storeResult(shiftRight(memoryOperand(), false)); break;
        case ROR: storeResult(shiftRight(memoryOperand(), flag(FlagCarry))); break;
        case ASLA: r.A = shiftLeft(r.A, false); break;
        case ROLA: r.A = shiftLeft(r.A, flag(FlagCarry)); break;
        case LSRA: r.A = shiftRight(r.A, false); break;
        case RORA: r.A = shiftRight(r.A, flag(FlagCarry)); break;

        case BCC: branchIf(!flag(FlagCarry)); break;
        case BCS: branchIf(flag(FlagCarry)); break;
        case BNE: branchIf(!flag(FlagZero)); break;
        case BEQ: branchIf(flag(FlagZero)); break;
        case BPL: branchIf(!flag(FlagNegative)); break;
        case BMI: branchIf(flag(FlagNegative)); break;
        case BVC: branchIf(!flag(FlagOverflow)); break;
        case BVS: branchIf(flag(FlagOverflow)); break;
        case JMP: r.PC = machine.instruction.effectiveAddress; break;
        case JSR:
            pushWord(static_cast<uint16_t>(r.PC - 1));
            r.PC = machine.instruction.effectiveAddress;
            break;
        case RTS: r.PC = static_cast<uint16_t>(pullWord() + 1); break;
        case RTI:
            // Interrupts push the resume address itself, so it is taken as pulled.
            r.P = statusFromStack(pull());
            r.PC = pullWord();
            break;
        case BRK: interrupt(static_cast<uint16_t>(r.PC + 1), 0xFFFE, statusPushedBySoftware()); break;

        case PHA: push(r.A); break;
        case PHP: push(statusPushedBySoftware()); break;
        case PLA: setNZ(r.A = pull()); break;
        case PLP: r.P = statusFromStack(pull()); break;
        case CLC: r.P &= ~FlagCarry; break;
        case CLD: r.P &= ~FlagDecimal; break;
        case CLI: r.P &= ~FlagInterrupt; break;
        case CLV: r.P &= ~FlagOverflow; break;
        case SEC: r.P |= FlagCarry; break;
        case SED: r.P |= FlagDecimal; break;
        case SEI: r.P |= FlagInterrupt; break;

        case SLO: setNZ(r.A |= modifyMemory(shiftLeftIn0)); break;
        case RLA: setNZ(r.A &= modifyMemory(rotateLeft)); break;
        case SRE: setNZ(r.A ^= modifyMemory(shiftRightIn0)); break;
        case RRA: addWithCarry(modifyMemory(rotateRight)); break;
        case DCP: compare(r.A, modifyMemory(decrement)); break;
        case ISC: addWithCarry(static_cast<uint8_t>(~modifyMemory(increment))); break;
        case LAX: setNZ(r.A = r.X = operand()); break;
        case SAX: storeResult(r.A & r.X); break;
        case ANC:
            setNZ(r.A &= operand());
            setFlag(FlagCarry, flag(FlagNegative));
            break;
        case ALR: r.A = shiftRight(r.A & operand(), false); break;
        case ARR: andRotateRight(operand()); break;
        case AXS: subtractFromAAndX(operand()); break;
        case IGN: memoryOperand(); break;  // the read is real: a register behind the address reacts to it
        default: break;  // NOP and the undefined opcodes
    }
}

void takeNmi() { interrupt(cpu().PC, 0xFFFA, statusPushedByInterrupt()); }

void takeIrq() {
    if (flag(FlagInterrupt)) return;
    interrupt(cpu().PC, 0xFFFE, statusPushedByInterrupt());
}

}  // namespace varkel
