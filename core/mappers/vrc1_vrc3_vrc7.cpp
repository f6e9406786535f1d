// Konami VRC1 (mapper 75), VRC3 (mapper 73) and VRC7 (mapper 85). VRC7's FM
// sound is not built: its registers are accepted and the board runs silent.
#include "core/mappers/vrc1_vrc3_vrc7.h"

#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/board_row.h"
#include "core/mappers/vrc_wiring.h"

namespace varkel::boards {

namespace {

// --- VRC1 ---

void vrc1ChrBank(int half) {
    const Vrc1State& s = boardState<Vrc1State>();
    switchChrRun(4 * half, 4, maskedChrPage(4 * (s.chrLow[half] | s.chrHigh[half] << 4)));
}

// $9000: bit 0 the mirroring, bits 1 and 2 the CHR banks' fifth bits.
void vrc1Control(uint8_t value) {
    Vrc1State& s = boardState<Vrc1State>();
    mirror(value & 1 ? Mirroring::Horizontal : Mirroring::Vertical);
    s.chrHigh[0] = (value >> 1) & 1;
    s.chrHigh[1] = (value >> 2) & 1;
    vrc1ChrBank(0);
    vrc1ChrBank(1);
}

void vrc1ChrLow(int half, uint8_t value) {
    boardState<Vrc1State>().chrLow[half] = value & 0x0F;
    vrc1ChrBank(half);
}

void vrc1Write(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0x8: switchPrgWindow(0, maskedPrgBank(value & 0x0F)); break;
        case 0x9: vrc1Control(value); break;
        case 0xA: switchPrgWindow(1, maskedPrgBank(value & 0x0F)); break;
        case 0xC: switchPrgWindow(2, maskedPrgBank(value & 0x0F)); break;
        case 0xE: vrc1ChrLow(0, value); break;
        case 0xF: vrc1ChrLow(1, value); break;
        default: break;  // $B000, $D000 and below $8000
    }
}

bool vrc1RecordHolds(const uint8_t* bytes) {
    const Vrc1State s = stagedRecord<Vrc1State>(bytes);
    return allAtMost(0x0F, s.chrLow[0], s.chrLow[1]) && allFlags(s.chrHigh[0], s.chrHigh[1]);
}

// --- VRC3 ---

constexpr uint8_t Vrc3AfterAcknowledge = 0x01, Vrc3Enabled = 0x02, Vrc3ByteMode = 0x04;

// $8000-$B000: the latch a nibble at a time, low nibble first.
void vrc3LatchNibble(int nibble, uint8_t value) {
    uint16_t& latch = boardState<Vrc3State>().latch;
    const int shift = 4 * nibble;
    latch = static_cast<uint16_t>((latch & ~(0xF << shift)) | (value & 0x0F) << shift);
}

void vrc3Control(uint8_t value) {
    Vrc3State& s = boardState<Vrc3State>();
    s.control = value & 0x07;
    if (s.control & Vrc3Enabled) s.counter = s.latch;
}

void vrc3Acknowledge() {
    Vrc3State& s = boardState<Vrc3State>();
    s.control = static_cast<uint8_t>((s.control & ~Vrc3Enabled) | ((s.control & Vrc3AfterAcknowledge) << 1));
}

void vrc3Write(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0x8: case 0x9: case 0xA: case 0xB: vrc3LatchNibble((address >> 12) - 0x8, value); break;
        case 0xC: vrc3Control(value); break;
        case 0xD: vrc3Acknowledge(); break;
        case 0xF: switchPrgRun(0, 2, maskedPrgBank(2 * (value & 0x07))); break;
        default: break;  // $E000 and below $8000
    }
}

// In 8-bit mode only the low byte counts and reloads; the high byte stands.
void vrc3Cycles(int cycles) {
    Vrc3State& s = boardState<Vrc3State>();
    if (!(s.control & Vrc3Enabled)) return;
    const uint32_t mask = (s.control & Vrc3ByteMode) ? 0xFF : 0xFFFF;
    const uint32_t counted = (s.counter & mask) + static_cast<uint32_t>(cycles);
    if (counted <= mask) {
        s.counter = static_cast<uint16_t>((s.counter & ~mask) | counted);
        return;
    }
    // Past the top: reloads, then counts what is left of the line from the latch.
    const uint32_t period = mask + 1 - (s.latch & mask);
    const uint32_t after = (counted - mask - 1) % period;
    s.counter = static_cast<uint16_t>((s.counter & ~mask) | ((s.latch & mask) + after));
    takeIrq();
}

bool vrc3RecordHolds(const uint8_t* bytes) { return stagedRecord<Vrc3State>(bytes).control <= 7; }

// --- VRC7 ---

// VRC7a wires A4 to the chip's register select, VRC7b A3; mapper 85 takes
// both. The chip has no second select line.
constexpr VrcWiring Vrc7Wiring{0x10 | 0x08, 0x00};

void vrc7Control(uint8_t value) {
    static constexpr Mirroring Arrangements[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                                  Mirroring::SinglePage0, Mirroring::SinglePage1};
    mirrorByCode(Arrangements, value & 3);  // bit 6 (work RAM) and 7 (sound reset) are not modelled
}

void vrc7Write(uint16_t address, uint8_t value) {
    VrcIrqCounter& irq = boardState<Vrc7State>().irq;
    const uint16_t chip = vrcAddress(address, Vrc7Wiring);
    switch (chip) {
        case 0x8000: switchPrgWindow(0, maskedPrgBank(value & 0x3F)); break;
        case 0x8001: switchPrgWindow(1, maskedPrgBank(value & 0x3F)); break;
        case 0x9000: switchPrgWindow(2, maskedPrgBank(value & 0x3F)); break;
        case 0xA000: case 0xA001: case 0xB000: case 0xB001:
        case 0xC000: case 0xC001: case 0xD000: case 0xD001:
            switchChrSlot(2 * ((chip >> 12) - 0xA) + (chip & 1), maskedChrPage(value));
            break;
        case 0xE000: vrc7Control(value); break;
        case 0xE001: irq.writeLatch(value); break;
        case 0xF000: irq.writeControl(value); break;
        case 0xF001: irq.acknowledge(); break;
        default: break;  // $9001: the sound registers; below $8000
    }
}

void vrc7Cycles(int cycles) { boardState<Vrc7State>().irq.run(cycles, machine.timing.cyclesPerScanline); }

bool vrc7RecordHolds(const uint8_t* bytes) { return stagedRecord<Vrc7State>(bytes).irq.holds(); }

}  // namespace

extern constinit const BoardRow Vrc1Board{
    .name = "VRC1",
    .registers = {{0x8000, 0xFFFF}},
    .write = vrc1Write,
    .record = recordOf<Vrc1State>(),
    .recordHolds = vrc1RecordHolds,
};

extern constinit const BoardRow Vrc3Board{
    .name = "VRC3",
    .registers = {{0x8000, 0xFFFF}},
    .write = vrc3Write,
    .record = recordOf<Vrc3State>(),
    .recordHolds = vrc3RecordHolds,
    .cpuCycles = vrc3Cycles,
};

extern constinit const BoardRow Vrc7Board{
    .name = "VRC7",
    .registers = {{0x8000, 0xFFFF}},
    .write = vrc7Write,
    .record = recordOf<Vrc7State>(),
    .recordHolds = vrc7RecordHolds,
    .cpuCycles = vrc7Cycles,
};

}  // namespace varkel::boards
