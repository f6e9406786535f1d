#include "core/cpu/cpu.h"
#include "core/cpu/instruction.h"
#include "platform/host.h"

namespace varkel {

namespace {

// The one 256-way dispatch: a case per opcode, each expanding to the
// instruction its table entries describe. The macros only count to 256.
#define VARKEL_OPCODE(n) \
    case (n): runInstruction<(n), RecordOperand>(c); break;
#define VARKEL_OPCODES_4(n) VARKEL_OPCODE(n) VARKEL_OPCODE(n + 1) VARKEL_OPCODE(n + 2) VARKEL_OPCODE(n + 3)
#define VARKEL_OPCODES_16(n) \
    VARKEL_OPCODES_4(n) VARKEL_OPCODES_4(n + 4) VARKEL_OPCODES_4(n + 8) VARKEL_OPCODES_4(n + 12)
#define VARKEL_OPCODES_64(n) \
    VARKEL_OPCODES_16(n) VARKEL_OPCODES_16(n + 16) VARKEL_OPCODES_16(n + 32) VARKEL_OPCODES_16(n + 48)

template <bool RecordOperand>
VARKEL_ALWAYS_INLINE void dispatch(CpuCore& c) {
    switch (programByteAt(c.PC)) {
        VARKEL_OPCODES_64(0)
        VARKEL_OPCODES_64(64)
        VARKEL_OPCODES_64(128)
        VARKEL_OPCODES_64(192)
    }
}

#undef VARKEL_OPCODES_64
#undef VARKEL_OPCODES_16
#undef VARKEL_OPCODES_4
#undef VARKEL_OPCODE

}  // namespace

void pumpForUndefinedOpcode() {
    platform::host().pumpMessages();
    platform::host().pumpMessages();
}

void stepInstruction() {
    CpuCore c;
    loadCore(c);
    dispatch<true>(c);
    storeCore(c);
}

void runScanlineInstructions() {
    CpuCore c;
    loadCore(c);
    while (c.cyclesLeft > 0) dispatch<false>(c);
    storeCore(c);
}

void takeNmi() {
    CpuCore c;
    loadCore(c);
    operations::interrupt(c, c.PC, 0xFFFA, operations::statusPushedByInterrupt(c));
    storeCore(c);
}

void takeIrq() {
    CpuCore c;
    loadCore(c);
    if (operations::flag(c, FlagInterrupt)) return;
    operations::interrupt(c, c.PC, 0xFFFE, operations::statusPushedByInterrupt(c));
    storeCore(c);
}

}  // namespace varkel
