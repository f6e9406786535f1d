#include "core/cpu/cpu.h"
#include "core/cpu/instruction.h"
#include "platform/host.h"

namespace varkel {

namespace {

// Every opcode as two hex digits, for the macros below that expand the
// instruction template once per opcode; the tables say what each one does.
#define VARKEL_ROW(h, X) X(h, 0) X(h, 1) X(h, 2) X(h, 3) X(h, 4) X(h, 5) X(h, 6) X(h, 7) \
    X(h, 8) X(h, 9) X(h, A) X(h, B) X(h, C) X(h, D) X(h, E) X(h, F)
#define VARKEL_ALL(X) VARKEL_ROW(0, X) VARKEL_ROW(1, X) VARKEL_ROW(2, X) VARKEL_ROW(3, X) \
    VARKEL_ROW(4, X) VARKEL_ROW(5, X) VARKEL_ROW(6, X) VARKEL_ROW(7, X) VARKEL_ROW(8, X) VARKEL_ROW(9, X) \
    VARKEL_ROW(A, X) VARKEL_ROW(B, X) VARKEL_ROW(C, X) VARKEL_ROW(D, X) VARKEL_ROW(E, X) VARKEL_ROW(F, X)

// The checked road, every program byte by the address map: one 256-way switch.
#define VARKEL_CASE(h, l) \
    case 0x##h##l: runInstruction<0x##h##l, RecordOperand, false>(c); break;

template <bool RecordOperand>
VARKEL_ALWAYS_INLINE void dispatch(CpuCore& c) {
    switch (programByteAt(c.PC)) { VARKEL_ALL(VARKEL_CASE) }
}

#undef VARKEL_CASE

}  // namespace

void pumpForUndefinedOpcode() {
    // A run-ahead frame is thrown away: the user's commands wait for a real one.
    if (machine.run.hiddenFrame) return;
    platform::host().pumpMessages();
    platform::host().pumpMessages();
}

void stepInstruction() {
    CpuCore c;
    loadCore(c);
    dispatch<true>(c);
    storeCore(c);
}

// Threaded: every instruction ends in its own jump to the next one, which
// the host's branch predictor learns far better than one shared jump. Each
// opcode has two handlers: one for the code window, whose operand bytes need
// no test, and one that reads every byte by the address map.
#define VARKEL_WINDOW_ADDRESS(h, l) &&window##h##l,
#define VARKEL_CHECKED_ADDRESS(h, l) &&checked##h##l,
#define VARKEL_NEXT                                                     \
    if (!budgetLeft(c)) [[unlikely]] goto lineDone;                     \
    if (inCodeWindow(c.PC)) [[likely]] goto* windowHandlers[*codeAt(c.PC)]; \
    goto* checkedHandlers[programByteAt(static_cast<uint16_t>(c.PC))];
#define VARKEL_HANDLER(h, l)                                   \
    window##h##l : runInstruction<0x##h##l, false, true>(c);   \
    VARKEL_NEXT                                                \
    checked##h##l : runInstruction<0x##h##l, false, false>(c); \
    VARKEL_NEXT

void runScanlineInstructions() {
    static const void* const windowHandlers[256] = {VARKEL_ALL(VARKEL_WINDOW_ADDRESS)};
    static const void* const checkedHandlers[256] = {VARKEL_ALL(VARKEL_CHECKED_ADDRESS)};
    CpuCore c;
    loadCore(c);
    VARKEL_NEXT
    VARKEL_ALL(VARKEL_HANDLER)
lineDone:
    storeCore(c);
}

#undef VARKEL_NEXT
#undef VARKEL_CHECKED_ADDRESS
#undef VARKEL_WINDOW_ADDRESS
#undef VARKEL_HANDLER
#undef VARKEL_ALL
#undef VARKEL_ROW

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
