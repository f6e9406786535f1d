#include "core/cpu/cpu.h"
#include "core/cpu/idle_loop.h"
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

// The single-step road, every program byte by the address map: one 256-way
// switch. Kept out of the scanline run, which calls it only for code outside
// the windows.
#define VARKEL_CASE(h, l) \
    case 0x##h##l: runInstruction<0x##h##l, CodeRoad::AddressMap>(c, recordsOperand); break;

[[gnu::noinline]] void stepByAddressMap(bool recordsOperand) {
    CpuCore c;
    loadCore(c);
    switch (programByteAt(static_cast<uint16_t>(c.PC))) { VARKEL_ALL(VARKEL_CASE) }
    storeCore(c);
}

#undef VARKEL_CASE

// The jumps that can close a loop: the branches and JMP absolute.
template <uint8_t Opcode>
constexpr bool mayCloseLoop = modeOf[Opcode] == Relative || (operationOf[Opcode] == JMP && modeOf[Opcode] == Absolute);

// Scratch of the scanline runs, not part of the machine's state: cleared as
// a run starts unless the last one ended waiting in a loop that it may go
// on with (see carryIdleLoop). It lives outside the run's frame: as locals
// its fields crowd the register copy out of host registers.
IdleLoopWatch idleLoop;

// A loop that reads only plain memory waits across lines as it does within
// one, since only counted instructions change that memory between two lines
// (an interrupt's handler among them, which the counts see), apart from the
// frame boundary, where the host's commands run and the watch is forgotten.
// So the pass that straddles the line's start can find the loop repeated,
// which saves a line the pass that measures it. PPUStat's flags change
// between lines: a loop that polls it goes on only where they did not, and
// a loop whose registers something moved between the lines (an interrupt, a
// reset, a loaded state) starts afresh. Both steps run out of the scanline
// run, on the registers as stored, so that the run's register copy is laid
// out as without them.
uint64_t storedState() {
    CpuCore c;
    loadCore(c);
    const PpuState& ppu = machine.ppu;
    const uint64_t status = idleLoop.pollsStatus ? (ppu.vblank | ppu.sprite0Hit << 1 | ppu.writeToggle << 2) : 0;
    return registersOf(c) ^ status << 56;  // registersOf leaves the top byte 0
}

[[gnu::noinline]] void carryIdleLoop() {
    IdleLoopWatch& watch = idleLoop;
    if (watch.carried && storedState() == watch.stateAtLineEnd) {
        watch.snapshotRunInstructions = machine.run.instructionsExecuted;  // the line's end published the counts
        return;
    }
    watch.countedEdge = NoLoopEdge;
    watch.snapshotTaken = false;
}

[[gnu::noinline]] void noteLineEnd() {
    IdleLoopWatch& watch = idleLoop;
    watch.carried = watch.snapshotTaken && !watch.notIdle;
    if (watch.carried) watch.stateAtLineEnd = storedState();
}

// After a backward jump at `from`. A loop is asked about from its first jump
// back: the first look measures a pass, the second finds it repeated and
// skips, so an idle loop runs two passes before its skip in a line where it
// starts, and one in a line that takes it up from the line before. One found
// not to be idle costs a compare at its later jumps.
VARKEL_ALWAYS_INLINE void countLoop(CpuCore& c, unsigned from) {
    IdleLoopWatch& watch = idleLoop;
    if (from != watch.countedEdge) {
        watch.countedEdge = from;
        watch.notIdle = false;
    } else if (watch.notIdle) {
        return;
    }
    if (!mayBeIdleLoop(static_cast<uint16_t>(c.PC), from)) {
        watch.notIdle = true;
        return;
    }
    const IdlePasses passes = skipIdlePasses(registersOf(c), c.clock, c.clockLimit, from, watch);
    watch.notIdle = passes.never;
    c.clock += passes.clockUnits;
}

// True when the instruction jumped back (or to itself), from `jumpedFrom`.
template <uint8_t Opcode>
VARKEL_ALWAYS_INLINE bool runWindowInstruction(CpuCore& c, unsigned& jumpedFrom) {
    if constexpr (mayCloseLoop<Opcode>) {
        const uint16_t at = static_cast<uint16_t>(c.PC);
        runInstruction<Opcode, CodeRoad::CartridgeWindow>(c);
        jumpedFrom = at;
        return static_cast<uint16_t>(c.PC) <= at;
    } else {
        runInstruction<Opcode, CodeRoad::CartridgeWindow>(c);
        return false;
    }
}

}  // namespace

void pumpForUndefinedOpcode() {
    // A run-ahead frame is thrown away: the user's commands wait for a real one.
    if (machine.run.hiddenFrame) return;
    platform::host().pumpMessages();
    platform::host().pumpMessages();
}

void stepInstruction() { stepByAddressMap(true); }

// Threaded: every instruction ends in its own jump to the next one, which
// the host's branch predictor learns far better than one shared jump. Each
// opcode has a handler for each code window, whose operand bytes need no
// test; a program leaves its window rarely (a jump to code in RAM, a return
// from it), so the road out is shared, and code outside both windows runs an
// instruction at a time by the address map.
#define VARKEL_CARTRIDGE_ADDRESS(h, l) &&cartridge##h##l,
#define VARKEL_RAM_ADDRESS(h, l) &&ram##h##l,
#define VARKEL_NEXT_IN(inWindow, at, handlers)                          \
    if (!budgetLeft(c)) [[unlikely]] goto lineDone;                     \
    if (inWindow(c.PC)) [[likely]] goto* handlers[*at(c.PC)];           \
    goto outsideWindow;
#define VARKEL_CARTRIDGE_NEXT VARKEL_NEXT_IN(inCodeWindow, codeAt, cartridgeHandlers)
#define VARKEL_RAM_NEXT VARKEL_NEXT_IN(inRamCodeWindow, ramCodeAt, ramHandlers)
#define VARKEL_HANDLER(h, l)                                                                \
    cartridge##h##l : if (runWindowInstruction<0x##h##l>(c, jumpedFrom)) goto backwardJump; \
    VARKEL_CARTRIDGE_NEXT                                                                   \
    ram##h##l : runInstruction<0x##h##l, CodeRoad::RamWindow>(c);                          \
    VARKEL_RAM_NEXT

void runScanlineInstructions() {
    static const void* const cartridgeHandlers[256] = {VARKEL_ALL(VARKEL_CARTRIDGE_ADDRESS)};
    static const void* const ramHandlers[256] = {VARKEL_ALL(VARKEL_RAM_ADDRESS)};
    carryIdleLoop();
    CpuCore c;
    loadCore(c);
    unsigned jumpedFrom = 0;
    VARKEL_CARTRIDGE_NEXT
    VARKEL_ALL(VARKEL_HANDLER)
// One place for what all the jumps do after jumping back, so that its call
// is not repeated in every jump's handler.
backwardJump:
    countLoop(c, jumpedFrom);
    VARKEL_CARTRIDGE_NEXT
outsideWindow:
    if (inCodeWindow(c.PC)) goto* cartridgeHandlers[*codeAt(c.PC)];
    if (inRamCodeWindow(c.PC)) goto* ramHandlers[*ramCodeAt(c.PC)];
    storeCore(c);
    stepByAddressMap(false);
    loadCore(c);
    VARKEL_CARTRIDGE_NEXT
lineDone:
    storeCore(c);
    noteLineEnd();
}

void forgetIdleLoop() { idleLoop.carried = false; }

#undef VARKEL_HANDLER
#undef VARKEL_RAM_NEXT
#undef VARKEL_CARTRIDGE_NEXT
#undef VARKEL_NEXT_IN
#undef VARKEL_RAM_ADDRESS
#undef VARKEL_CARTRIDGE_ADDRESS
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
