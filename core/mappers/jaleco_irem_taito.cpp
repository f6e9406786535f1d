// The ASIC boards of Jaleco (SS88006, 18), Irem (G-101, 32; H3001, 65) and
// Taito (TC0190, 33; TC0690, 48; X1-005, 80 and 207; X1-017, 82): 8 KB PRG
// banks with the last one fixed, 1 KB and 2 KB CHR banks, and on some a
// counter or the chip's own RAM. Every board keeps its registers in its
// record and builds all its windows from them (`select...`), on each write
// and at a reset, which the chips never see. The SS88006's sample player is
// not built: its register is accepted and ignored.
#include "core/mappers/jaleco_irem_taito.h"

#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint16_t RomStart = 0x8000;

int bitOf(unsigned value, int bit) { return (value >> bit) & 1; }

// Bank numbers go to the cartridge's masks whole: these chips drive more
// bank lines than the latch boards' 8-bit arithmetic keeps.
void selectPrg(int window, int bank) {
    machine.banks.prgSelects[window] = static_cast<int16_t>(bank & machine.cartridge.prgBankMask);
}
void selectChr(int slot, int page) {
    machine.banks.chrSelects[slot] = static_cast<int16_t>(page & machine.cartridge.chrBankMask);
}
void select2kChr(int slot, int firstPage) {
    selectChr(slot, firstPage);
    selectChr(slot + 1, firstPage + 1);
}
int lastBank() { return machine.cartridge.prgBankCount - 1; }

// Three switched 8 KB windows, the last fixed.
void selectThreePlusLast(const uint8_t (&prg)[3]) {
    for (int w = 0; w < 3; ++w) selectPrg(w, prg[w]);
    selectPrg(3, lastBank());
}
// Irem's layout: the first register at $8000, or with the swap at $C000 and
// the second-last bank at $8000.
void selectSwappable(const uint8_t (&prg)[2], uint8_t swap) {
    const int secondLast = lastBank() - 1;
    selectPrg(0, swap ? secondLast : prg[0]);
    selectPrg(1, prg[1]);
    selectPrg(2, swap ? prg[0] : secondLast);
    selectPrg(3, lastBank());
}
void select1kRun(const uint8_t* pages, int firstSlot, int count) {
    for (int i = 0; i < count; ++i) selectChr(firstSlot + i, pages[i]);
}

void applyAll() {
    applyPrgSelects();
    applyChrSelects();
}

Mirroring verticalIf(int bit) { return bit ? Mirroring::Vertical : Mirroring::Horizontal; }
Mirroring horizontalIf(int bit) { return bit ? Mirroring::Horizontal : Mirroring::Vertical; }

// The windows come from the record; only $E000 is fixed.
constexpr ResetRow FromRegisters{{KeepBank, KeepBank, KeepBank, -1}, ChrReset::Keep, true, true};

// ---------------------------------------------------------------------------
// Jaleco SS88006 (18). The chip sees A12-A14 and A0-A1 and D0-D3 only: A0
// picks the low or high nibble of a register, A1 and A12 which register.

JalecoSs88006State& ss88006() { return boardState<JalecoSs88006State>(); }

void setNibble(uint8_t& reg, uint16_t address, uint8_t value) {
    const int shift = (address & 1) ? 4 : 0;
    reg = static_cast<uint8_t>((reg & ~(0x0F << shift)) | (value & 0x0F) << shift);
}

void selectSs88006() {
    const JalecoSs88006State& s = ss88006();
    selectThreePlusLast(s.prg);
    select1kRun(s.chr, 0, 8);
}

// $F001's width bits hold the counter's upper bits still: the highest set
// bit wins (bit 3: 4 bits count, bit 2: 8, bit 1: 12, none: 16).
uint16_t ss88006CountingBits(uint8_t control) {
    if (control & 0x08) return 0x000F;
    if (control & 0x04) return 0x00FF;
    if (control & 0x02) return 0x0FFF;
    return 0xFFFF;
}

void ss88006IrqWrite(uint16_t address, uint8_t value) {
    static constexpr Mirroring ByCode[4] = {Mirroring::Horizontal, Mirroring::Vertical, Mirroring::SinglePage0,
                                           Mirroring::SinglePage1};
    JalecoSs88006State& s = ss88006();
    switch (address & 3) {
        case 0: s.irqCounter = s.irqReload; break;             // $F000: reload, and acknowledge
        case 1: s.irqControl = value & 0x0F; break;            // $F001: control, and acknowledge
        case 2: mirrorByCode(ByCode, value & 3); break;        // $F002
        case 3: break;                                         // $F003: the sample player
    }
}

void ss88006Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    JalecoSs88006State& s = ss88006();
    const int pair = bitOf(address, 1);
    switch (address & 0xF000) {
        case 0x8000: setNibble(s.prg[pair], address, value); break;  // $8000-$8003
        case 0x9000:
            if (!pair) {
                setNibble(s.prg[2], address, value);  // $9000-$9001
            } else if (!(address & 1)) {
                s.ramControl = value & 3;  // $9002
            }
            break;
        case 0xA000: case 0xB000: case 0xC000: case 0xD000:  // $A000-$D003
            setNibble(s.chr[2 * ((address >> 12) - 0xA) + pair], address, value);
            break;
        case 0xE000: {  // $E000-$E003: the reload value, low nibble first
            const int shift = 4 * (address & 3);
            s.irqReload = static_cast<uint16_t>((s.irqReload & ~(0x0F << shift)) | (value & 0x0F) << shift);
            return;
        }
        case 0xF000: return ss88006IrqWrite(address, value);
    }
    selectSs88006();
    applyAll();
}

// The counting bits run down once a cycle; passing zero fires. A line
// holds several passes in the narrow widths, but the CPU's I flag lets only
// the first one through.
void ss88006Cycles(int cycles) {
    JalecoSs88006State& s = ss88006();
    if (!(s.irqControl & 1)) return;
    const uint16_t counting = ss88006CountingBits(s.irqControl);
    const int low = s.irqCounter & counting;
    s.irqCounter = static_cast<uint16_t>((s.irqCounter & ~counting) | ((low - cycles) & counting));
    if (cycles > low) takeIrq();
}

bool ss88006RamTakes(uint16_t) { return ss88006().ramControl == 3; }

bool ss88006RecordHolds(const uint8_t* bytes) {
    const JalecoSs88006State s = stagedRecord<JalecoSs88006State>(bytes);
    return s.ramControl <= 3 && s.irqControl <= 0x0F && s.reserved == 0;
}

// ---------------------------------------------------------------------------
// Irem G-101 (32). Major League (submapper 1) has its name tables wired to
// one page and ignores the mirroring bit.

IremG101State& g101() { return boardState<IremG101State>(); }

bool majorLeague() { return machine.cartridge.submapper == 1; }

void selectG101() {
    const IremG101State& s = g101();
    selectSwappable(s.prg, s.prgSwap);
    select1kRun(s.chr, 0, 8);
}

void g101Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    IremG101State& s = g101();
    switch (address & 0xF000) {
        case 0x8000: s.prg[0] = value & 0x1F; break;  // $8000
        case 0x9000:                                   // $9000: .... ..PM
            s.prgSwap = static_cast<uint8_t>(bitOf(value, 1));
            if (!majorLeague()) mirror(horizontalIf(bitOf(value, 0)));
            break;
        case 0xA000: s.prg[1] = value & 0x1F; break;   // $A000
        case 0xB000: s.chr[address & 7] = value; break;  // $B000-$B007
        default: return;
    }
    selectG101();
    applyAll();
}

void g101Reset() {
    selectG101();
    if (majorLeague()) mirror(Mirroring::SinglePage0);
}

bool g101RecordHolds(const uint8_t* bytes) {
    const IremG101State s = stagedRecord<IremG101State>(bytes);
    return allAtMost(0x1F, s.prg[0], s.prg[1]) && allFlags(s.prgSwap);
}

// ---------------------------------------------------------------------------
// Taito TC0190 (33) and TC0690 (48). The 2 KB registers count in 2 KB
// units, all eight bits of them.

TaitoTc0190State& tc0190() { return boardState<TaitoTc0190State>(); }

void selectTc0190() {
    const TaitoTc0190State& s = tc0190();
    selectPrg(0, s.prg[0]);
    selectPrg(1, s.prg[1]);
    selectPrg(2, lastBank() - 1);
    selectPrg(3, lastBank());
    select2kChr(0, 2 * s.chr[0]);
    select2kChr(2, 2 * s.chr[1]);
    select1kRun(s.chr + 2, 4, 4);
}

// $8000-$8003 and $A000-$A003; false for the boards' other registers.
bool tc0190BankWrite(uint16_t reg, uint8_t value) {
    TaitoTc0190State& s = tc0190();
    switch (reg) {
        case 0x8000: s.prg[0] = value & 0x3F; break;  // $8000 (bit 6 is 33's mirroring)
        case 0x8001: s.prg[1] = value & 0x3F; break;  // $8001
        case 0x8002: s.chr[0] = value; break;         // $8002
        case 0x8003: s.chr[1] = value; break;         // $8003
        case 0xA000: case 0xA001: case 0xA002: case 0xA003: s.chr[2 + (reg & 3)] = value; break;
        default: return false;
    }
    selectTc0190();
    applyAll();
    return true;
}

// The chip sees A13 and A0-A1: $C000 repeats $8000 and $E000 repeats $A000.
void tc0190Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    const uint16_t reg = address & 0xA003;
    tc0190BankWrite(reg, value);
    if (reg == 0x8000) mirror(horizontalIf(bitOf(value, 6)));
}

// The counter runs as MMC3's does, from a reload value written inverted:
// $C000 = 6 counts as MMC3's latch $F9. The interrupt comes about four CPU
// cycles later than MMC3's: inside the same line, which this machine runs
// whole, so the line it lands on is MMC3's.
void tc0690Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    const uint16_t reg = address & 0xE003;
    if (tc0190BankWrite(reg, value)) return;
    ScanlineIrqCounter& irq = tc0190().irq;
    switch (reg) {
        case 0xC000: irq.writeLatch(static_cast<uint8_t>(~value)); break;  // $C000
        case 0xC001: irq.writeCounter(0); break;     // $C001: reload at the next line
        case 0xC002: irq.enable(); break;            // $C002
        case 0xC003: irq.enabled = 0; break;         // $C003: acknowledge and disable
        case 0xE000: mirror(horizontalIf(bitOf(value, 6))); break;  // $E000
        default: break;
    }
}

// MMC3's rule: a line that finds the counter at zero reloads it, any other
// counts it down; reaching zero fires while enabled.
void tc0690Scanline() {
    if (machine.ppu.vblankPeriod || !machine.ppu.showBackground) return;
    ScanlineIrqCounter& irq = tc0190().irq;
    irq.counter = irq.counter == 0 ? irq.latch : static_cast<uint8_t>(irq.counter - 1);
    if (irq.counter == 0 && irq.enabled) takeIrq();
}

bool tc0190RecordHolds(const uint8_t* bytes) {
    const TaitoTc0190State s = stagedRecord<TaitoTc0190State>(bytes);
    return allAtMost(0x3F, s.prg[0], s.prg[1]) && allFlags(s.irq.enabled);
}

// ---------------------------------------------------------------------------
// Irem H3001 (65): a 16-bit counter of CPU cycles that stops at zero.

IremH3001State& h3001() { return boardState<IremH3001State>(); }

void selectH3001() {
    const IremH3001State& s = h3001();
    selectSwappable(s.prg, s.prgSwap);
    select1kRun(s.chr, 0, 8);
}

void h3001ControlWrite(uint16_t reg, uint8_t value) {
    static constexpr Mirroring ByCode[4] = {Mirroring::Vertical, Mirroring::SinglePage0, Mirroring::Horizontal,
                                           Mirroring::SinglePage0};
    IremH3001State& s = h3001();
    switch (reg) {
        case 0x9000: s.prgSwap = static_cast<uint8_t>(bitOf(value, 7)); break;  // $9000
        case 0x9001: mirrorByCode(ByCode, value >> 6); break;                    // $9001
        case 0x9003: s.irqEnabled = static_cast<uint8_t>(bitOf(value, 7)); break;  // $9003, acknowledges
        case 0x9004: s.irqCounter = s.irqReload; break;                          // $9004, acknowledges
        case 0x9005: s.irqReload = static_cast<uint16_t>((s.irqReload & 0x00FF) | value << 8); break;
        case 0x9006: s.irqReload = static_cast<uint16_t>((s.irqReload & 0xFF00) | value); break;
        default: break;
    }
}

void h3001Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    IremH3001State& s = h3001();
    switch (address & 0xF000) {
        case 0x8000: s.prg[0] = value; break;  // $8000
        case 0x9000: h3001ControlWrite(address & 0xF007, value); break;
        case 0xA000: s.prg[1] = value; break;  // $A000
        case 0xB000: s.chr[address & 7] = value; break;  // $B000-$B007
        default: return;
    }
    selectH3001();
    applyAll();
}

void h3001Cycles(int cycles) {
    IremH3001State& s = h3001();
    if (!s.irqEnabled || s.irqCounter == 0) return;
    if (cycles < s.irqCounter) {
        s.irqCounter = static_cast<uint16_t>(s.irqCounter - cycles);
        return;
    }
    s.irqCounter = 0;
    takeIrq();
}

bool h3001RecordHolds(const uint8_t* bytes) {
    const IremH3001State s = stagedRecord<IremH3001State>(bytes);
    return allFlags(s.prgSwap, s.irqEnabled);
}

// ---------------------------------------------------------------------------
// Taito X1-005 (80, 207): registers at $7EF0-$7EFF and 128 bytes of RAM at
// $7F00, seen twice up to $7FFF, writable once $7EF8 or $7EF9 holds $A3. The
// board has no other work RAM.

constexpr uint16_t X1RegistersStart = 0x7EF0, X1RegistersEnd = 0x7EFF;
constexpr uint16_t X1005RamStart = 0x7F00;

TaitoX1005State& x1005() { return boardState<TaitoX1005State>(); }

// The 2 KB registers ignore bit 0; on 207 bit 7 picks a name table rather
// than a bank, so it is masked off there too.
void selectX1005(uint8_t twoKbMask) {
    const TaitoX1005State& s = x1005();
    selectThreePlusLast(s.prg);
    select2kChr(0, s.chr[0] & twoKbMask);
    select2kChr(2, s.chr[1] & twoKbMask);
    select1kRun(s.chr + 2, 4, 4);
}

// The RAM's two halves are one: a write it takes shows in both.
void x1005RamMirror(uint16_t address, uint8_t value) {
    if (x1005().ramEnabled) machine.bus.BatteryRam[(address ^ 0x80) - 0x6000] = value;
}

// $7EF0-$7EFF; false for the mirroring registers, which 207 lacks.
bool x1005CommonWrite(uint16_t address, uint8_t value) {
    TaitoX1005State& s = x1005();
    switch (address) {
        case 0x7EF0: case 0x7EF1: case 0x7EF2: case 0x7EF3: case 0x7EF4: case 0x7EF5:
            s.chr[address - 0x7EF0] = value;
            break;
        case 0x7EF6: case 0x7EF7: return false;
        case 0x7EF8: case 0x7EF9: s.ramEnabled = value == 0xA3; break;
        case 0x7EFA: case 0x7EFB: s.prg[0] = value; break;
        case 0x7EFC: case 0x7EFD: s.prg[1] = value; break;
        case 0x7EFE: case 0x7EFF: s.prg[2] = value; break;
    }
    return true;
}

void x1005Write(uint16_t address, uint8_t value) {
    if (address >= X1005RamStart && address < RomStart) return x1005RamMirror(address, value);
    if (address < X1RegistersStart || address > X1RegistersEnd) return;
    if (!x1005CommonWrite(address, value)) return mirror(verticalIf(bitOf(value, 0)));  // $7EF6/$7EF7
    selectX1005(0xFE);
    applyAll();
}

// Bit 7 of each 2 KB register picks the page of two name-table windows:
// $7EF0 of $2000 and $2400, $7EF1 of $2800 and $2C00.
void mapper207NameTables() {
    const TaitoX1005State& s = x1005();
    const auto top = static_cast<uint8_t>(bitOf(s.chr[0], 7)), bottom = static_cast<uint8_t>(bitOf(s.chr[1], 7));
    setMirroring(top, top, bottom, bottom);
}

void mapper207Write(uint16_t address, uint8_t value) {
    if (address >= X1005RamStart && address < RomStart) return x1005RamMirror(address, value);
    if (address < X1RegistersStart || address > X1RegistersEnd) return;
    if (!x1005CommonWrite(address, value)) return;
    selectX1005(0x7E);
    applyAll();
    if (address <= 0x7EF1) mapper207NameTables();
}

bool x1005RamTakes(uint16_t address) { return address >= X1005RamStart && x1005().ramEnabled; }

void mapper80Reset() { selectX1005(0xFE); }
void mapper207Reset() { selectX1005(0x7E); }

bool x1005RecordHolds(const uint8_t* bytes) { return allFlags(stagedRecord<TaitoX1005State>(bytes).ramEnabled); }

// ---------------------------------------------------------------------------
// Taito X1-017 (82): 5 KB of RAM at $6000-$73FF in three parts, each
// writable while its own register holds its key. With the inversion bit the
// two 2 KB banks move to $1000 and the 1 KB pages to $0000.

struct X1017RamPart {
    uint16_t first, last;
    uint8_t key;
};
constexpr X1017RamPart X1017RamParts[3] = {{0x6000, 0x67FF, 0xCA}, {0x6800, 0x6FFF, 0x69}, {0x7000, 0x73FF, 0x84}};

TaitoX1017State& x1017() { return boardState<TaitoX1017State>(); }

void selectX1017() {
    const TaitoX1017State& s = x1017();
    const int invert = s.chrInvert ? 4 : 0;
    selectThreePlusLast(s.prg);
    select2kChr(invert, s.chr[0] & 0xFE);
    select2kChr(invert + 2, s.chr[1] & 0xFE);
    select1kRun(s.chr + 2, invert ^ 4, 4);
}

void x1017Write(uint16_t address, uint8_t value) {
    if (address < X1RegistersStart || address > X1RegistersEnd) return;
    TaitoX1017State& s = x1017();
    switch (address) {
        case 0x7EF0: case 0x7EF1: case 0x7EF2: case 0x7EF3: case 0x7EF4: case 0x7EF5:
            s.chr[address - 0x7EF0] = value;
            break;
        case 0x7EF6:  // .... ..IM
            s.chrInvert = static_cast<uint8_t>(bitOf(value, 1));
            mirror(verticalIf(bitOf(value, 0)));
            break;
        case 0x7EF7: case 0x7EF8: case 0x7EF9: {
            const int part = address - 0x7EF7;
            s.ramEnabled[part] = value == X1017RamParts[part].key;
            return;
        }
        case 0x7EFA: case 0x7EFB: case 0x7EFC: s.prg[address - 0x7EFA] = value >> 2; break;  // ..PP PPPP..
        default: return;  // $7EFD-$7EFF: the counter no game uses
    }
    selectX1017();
    applyAll();
}

bool x1017RamTakes(uint16_t address) {
    const TaitoX1017State& s = x1017();
    for (int part = 0; part < 3; ++part) {
        const X1017RamPart& p = X1017RamParts[part];
        if (address >= p.first && address <= p.last) return s.ramEnabled[part];
    }
    return false;
}

bool x1017RecordHolds(const uint8_t* bytes) {
    const TaitoX1017State s = stagedRecord<TaitoX1017State>(bytes);
    return allFlags(s.chrInvert, s.ramEnabled[0], s.ramEnabled[1], s.ramEnabled[2]) &&
           allAtMost(0x3F, s.prg[0], s.prg[1], s.prg[2]);
}

constexpr RegisterRange Rom{0x8000, 0xFFFF};

}  // namespace

extern constinit const BoardRow JalecoSs88006Board{
    .name = "Jaleco SS88006 (18)",
    .registers = {Rom},
    .resetBanks = FromRegisters,
    .write = ss88006Write,
    .record = recordOf<JalecoSs88006State>(),
    .recordHolds = ss88006RecordHolds,
    .reset = selectSs88006,
    .cpuCycles = ss88006Cycles,
    .ramTakes = ss88006RamTakes,
};

extern constinit const BoardRow IremG101Board{
    .name = "Irem G-101 (32)",
    .registers = {Rom},
    .resetBanks = FromRegisters,
    .write = g101Write,
    .record = recordOf<IremG101State>(),
    .recordHolds = g101RecordHolds,
    .reset = g101Reset,
};

extern constinit const BoardRow TaitoTc0190Board{
    .name = "Taito TC0190 (33)",
    .registers = {Rom},
    .resetBanks = FromRegisters,
    .write = tc0190Write,
    .record = recordOf<TaitoTc0190State>(),
    .recordHolds = tc0190RecordHolds,
    .reset = selectTc0190,
};

extern constinit const BoardRow TaitoTc0690Board{
    .name = "Taito TC0690 (48)",
    .registers = {Rom},
    .resetBanks = FromRegisters,
    .write = tc0690Write,
    .record = recordOf<TaitoTc0190State>(),
    .recordHolds = tc0190RecordHolds,
    .reset = selectTc0190,
    .scanline = tc0690Scanline,
};

extern constinit const BoardRow IremH3001Board{
    .name = "Irem H3001 (65)",
    .registers = {Rom},
    .resetBanks = FromRegisters,
    .write = h3001Write,
    .record = recordOf<IremH3001State>(),
    .recordHolds = h3001RecordHolds,
    .reset = selectH3001,
    .cpuCycles = h3001Cycles,
};

// The registers and RAM sit in $6000-$7FFF, which every board traps.
extern constinit const BoardRow TaitoX1005Board{
    .name = "Taito X1-005 (80)",
    .resetBanks = FromRegisters,
    .write = x1005Write,
    .record = recordOf<TaitoX1005State>(),
    .recordHolds = x1005RecordHolds,
    .reset = mapper80Reset,
    .ramTakes = x1005RamTakes,
};

extern constinit const BoardRow TaitoX1017Board{
    .name = "Taito X1-017 (82)",
    .resetBanks = FromRegisters,
    .write = x1017Write,
    .record = recordOf<TaitoX1017State>(),
    .recordHolds = x1017RecordHolds,
    .reset = selectX1017,
    .ramTakes = x1017RamTakes,
};

extern constinit const BoardRow TaitoX1005NameTablesBoard{
    .name = "Taito X1-005 with name-table select (207)",
    .resetBanks = FromRegisters,
    .write = mapper207Write,
    .record = recordOf<TaitoX1005State>(),
    .recordHolds = x1005RecordHolds,
    .reset = mapper207Reset,
    .ramTakes = x1005RamTakes,
};

}  // namespace varkel::boards
