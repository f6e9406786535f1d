// Namco 163 (mapper 19) and its cut-down siblings Namco 175 and 340 (mapper
// 210). One register per $800 bytes: eight 1 KB CHR selects at $8000-$B800,
// four name-table selects at $C000-$D800 (163 only), three 8 KB PRG selects
// at $E000-$F000 with the last bank fixed at $E000-$FFFF. The 163 adds 128
// bytes of RAM behind an address port, a CPU-cycle interrupt counter and its
// wavetable sound (namco163_sound.cpp).
#include "core/mappers/namco163.h"

#include <algorithm>

#include "core/apu/sound_unit.h"
#include "core/cpu/cpu.h"
#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"
#include "core/mappers/namco163_sound.h"

namespace varkel::boards {

namespace {

// Values from $E0 select the console's name-table RAM, even values its
// first page, odd ones its second.
constexpr uint8_t ConsoleRamValues = 0xE0;
constexpr uint16_t IrqCounterTop = 0x7FFF;

int registerOf(uint16_t address) { return address >> 11; }  // $800 bytes each

Namco163State& n163() { return boardState<Namco163State>(); }

// --- Namco 163: banks and name tables ---

// $E800 bit 6 keeps $0000-$0FFF on CHR ROM even for values from $E0, bit 7 $1000-$1FFF.
bool chrSlotTakesConsoleRam(int slot, uint8_t value) {
    const int keepRomBit = slot < 4 ? 0x40 : 0x80;
    return value >= ConsoleRamValues && !(n163().prg[1] & keepRomBit);
}

void n163ChrSlot(int slot) {
    const uint8_t value = n163().chr[slot];
    switchChrSlot(slot, chrSlotTakesConsoleRam(slot, value) ? ConsoleNameTablePage + (value & 1) : maskedChrPage(value));
}

void n163NameTable(int window) {
    const uint8_t value = n163().nameTables[window];
    if (value >= ConsoleRamValues) {
        setNameTableWindow(window, {false, static_cast<uint16_t>(value & 1)});
    } else {
        setNameTableWindow(window, {true, value});
    }
}

void n163WriteChr(uint16_t address, uint8_t value) {  // $8000-$BFFF
    const int slot = registerOf(address) - registerOf(0x8000);
    n163().chr[slot] = value;
    n163ChrSlot(slot);
}

void n163WriteNameTable(uint16_t address, uint8_t value) {  // $C000-$DFFF
    const int window = registerOf(address) - registerOf(0xC000);
    n163().nameTables[window] = value;
    n163().nameTablesWritten |= static_cast<uint8_t>(1 << window);
    n163NameTable(window);
}

// $E000 bit 6 silences the sound, so the chip first runs up to the write.
void n163WritePrg0(uint16_t, uint8_t value) {  // $E000
    namco163SoundCatchUp(soundAccessCycle());
    n163().prg[0] = value;
    switchPrgWindow(0, maskedPrgBank(value & 0x3F));
}

void n163WritePrg1(uint16_t, uint8_t value) {  // $E800
    n163().prg[1] = value;
    switchPrgWindow(1, maskedPrgBank(value & 0x3F));
    for (int slot = 0; slot < 8; ++slot) n163ChrSlot(slot);
}

void n163WritePrg2(uint16_t, uint8_t value) {  // $F000
    n163().prg[2] = value;
    switchPrgWindow(2, maskedPrgBank(value & 0x3F));
}

// --- Namco 163: its RAM, the address port and the work RAM's protection ---

uint8_t& n163RamByteThenStep() {
    Namco163State& s = n163();
    uint8_t& byte = s.ram[s.address & 0x7F];
    if (s.address & 0x80) s.address = static_cast<uint8_t>(0x80 | ((s.address + 1) & 0x7F));
    return byte;
}

// The chip's sound writes its channels' phases into the same RAM, so it runs
// up to every access first.
void n163WriteData(uint16_t, uint8_t value) {  // $4800
    namco163SoundCatchUp(soundAccessCycle());
    n163RamByteThenStep() = value;
}

uint8_t n163ReadData() {  // $4800
    namco163SoundCatchUp(soundAccessCycle());
    return n163RamByteThenStep();
}

// One register, two uses: the RAM address port, and the work RAM's write
// protection (writes only with the top nibble 0100, each low bit guarding 2 KB).
void n163WriteAddressPort(uint16_t, uint8_t value) {  // $F800
    n163().address = value;
    n163().writeProtect = value;
}

bool n163RamTakes(uint16_t address) {
    const uint8_t protect = n163().writeProtect;
    return (protect & 0xF0) == 0x40 && !((protect >> ((address & 0x1FFF) >> 11)) & 1);
}

// --- Namco 163: the interrupt counter ---

// Writing either half acknowledges the interrupt.
void n163WriteIrqLow(uint16_t, uint8_t value) {  // $5000
    Namco163State& s = n163();
    s.irqCounter = static_cast<uint16_t>((s.irqCounter & 0x7F00) | value);
    s.irqAsserted = 0;
}

void n163WriteIrqHigh(uint16_t, uint8_t value) {  // $5800: E HHH HHHH
    Namco163State& s = n163();
    s.irqCounter = static_cast<uint16_t>((s.irqCounter & 0x00FF) | (value & 0x7F) << 8);
    s.irqEnabled = value >> 7;
    s.irqAsserted = 0;
}

// The counter climbs while enabled and stops at $7FFF, where it holds the
// interrupt line until acknowledged: the CPU, which takes no remembered
// request, is asked again each line while it is held.
void n163Cycles(int cycles) {
    Namco163State& s = n163();
    if (!s.irqEnabled) return;
    if (s.irqCounter < IrqCounterTop) {
        s.irqCounter = static_cast<uint16_t>(std::min<int>(IrqCounterTop, s.irqCounter + cycles));
        if (s.irqCounter == IrqCounterTop) s.irqAsserted = 1;
    }
    if (s.irqAsserted) takeIrq();
}

using RegisterWrite = void (*)(uint16_t address, uint8_t value);

void ignoreWrite(uint16_t, uint8_t) {}

// By the register's number, address / $800: $4800-$5FFF, then $8000-$FFFF.
constexpr RegisterWrite Namco163Writes[32] = {
    ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite,
    ignoreWrite,                                                      // $4000
    n163WriteData,                                                    // $4800
    n163WriteIrqLow,                                                  // $5000
    n163WriteIrqHigh,                                                 // $5800
    ignoreWrite, ignoreWrite, ignoreWrite, ignoreWrite,               // $6000-$7FFF: the work RAM
    n163WriteChr, n163WriteChr, n163WriteChr, n163WriteChr,           // $8000-$9800
    n163WriteChr, n163WriteChr, n163WriteChr, n163WriteChr,           // $A000-$B800
    n163WriteNameTable, n163WriteNameTable,                           // $C000, $C800
    n163WriteNameTable, n163WriteNameTable,                           // $D000, $D800
    n163WritePrg0,                                                    // $E000
    n163WritePrg1,                                                    // $E800
    n163WritePrg2,                                                    // $F000
    n163WriteAddressPort,                                             // $F800
};

void namco163Write(uint16_t address, uint8_t value) { Namco163Writes[registerOf(address)](address, value); }

uint8_t namco163Read(uint16_t address) {
    Namco163State& s = n163();
    switch (registerOf(address)) {
        case 0x09: return n163ReadData();                                                       // $4800
        case 0x0A: return static_cast<uint8_t>(s.irqCounter);                                   // $5000
        case 0x0B: return static_cast<uint8_t>(s.irqCounter >> 8 | s.irqEnabled << 7);         // $5800
        default: return static_cast<uint8_t>(address >> 8);                                     // nothing else is read here
    }
}

// The chip sees no reset: its CHR selects stand.
void namco163Reset() {
    for (int slot = 0; slot < 8; ++slot) {
        const uint8_t value = n163().chr[slot];
        machine.banks.chrSelects[slot] = chrSlotTakesConsoleRam(slot, value) ? ConsoleNameTablePage + (value & 1)
                                                                              : maskedChrPage(value);
    }
}

// A state holds the windows that show CHR ROM only as console pages.
void namco163StateRestored() {
    for (int window = 0; window < 4; ++window) {
        if (n163().nameTablesWritten & (1 << window)) n163NameTable(window);
    }
}

bool namco163RecordHolds(const uint8_t* bytes) {
    const Namco163State s = stagedRecord<Namco163State>(bytes);
    return s.irqCounter <= IrqCounterTop && allFlags(s.irqEnabled, s.irqAsserted) && s.nameTablesWritten <= 0x0F &&
           namco163SoundHolds(s.sound);
}

// --- Namco 175 and 340 ---

// NES 2.0 submapper 1 is the 175 (hard-wired mirroring, gated work RAM),
// 2 the 340 (mirroring from $E000, no work RAM). Without a submapper the
// board follows what the game writes, as nesdev's mapper 210 page suggests:
// $E000's top bits set mark a 340, $C000 the 175's RAM gate.
constexpr uint8_t Namco175 = 1, Namco340 = 2;

Namco175State& n175() { return boardState<Namco175State>(); }

bool switchesMirroring(uint8_t value) {
    const uint8_t submapper = machine.cartridge.submapper;
    if (submapper == Namco340) return true;
    if (submapper == Namco175) return false;
    if (value & 0xC0) n175().mirroringSwitched = 1;
    return n175().mirroringSwitched != 0;
}

void n175WriteChr(uint16_t address, uint8_t value) {  // $8000-$BFFF
    switchChrSlot(registerOf(address) - registerOf(0x8000), maskedChrPage(value));
}

void n175WriteRamGate(uint16_t, uint8_t value) {  // $C000: bit 0 enables the work RAM (175)
    n175().ramEnabled = value & 1;
}

void n175WritePrg0(uint16_t, uint8_t value) {  // $E000: MMPP PPPP, M the 340's mirroring
    static constexpr Mirroring Arrangements[4] = {Mirroring::SinglePage0, Mirroring::Vertical,
                                                  Mirroring::SinglePage1, Mirroring::Horizontal};
    switchPrgWindow(0, maskedPrgBank(value & 0x3F));
    if (switchesMirroring(value)) mirror(Arrangements[value >> 6]);
}

void n175WritePrg1(uint16_t, uint8_t value) { switchPrgWindow(1, maskedPrgBank(value & 0x3F)); }  // $E800
void n175WritePrg2(uint16_t, uint8_t value) { switchPrgWindow(2, maskedPrgBank(value & 0x3F)); }  // $F000

constexpr RegisterWrite Namco175Writes[16] = {
    n175WriteChr, n175WriteChr, n175WriteChr, n175WriteChr,  // $8000-$9800
    n175WriteChr, n175WriteChr, n175WriteChr, n175WriteChr,  // $A000-$B800
    n175WriteRamGate,                                        // $C000
    ignoreWrite, ignoreWrite, ignoreWrite,                   // $C800-$D800
    n175WritePrg0,                                           // $E000
    n175WritePrg1,                                           // $E800
    n175WritePrg2,                                           // $F000
    ignoreWrite,                                             // $F800
};

void namco175Write(uint16_t address, uint8_t value) {
    if (address >= 0x8000) Namco175Writes[registerOf(address) - registerOf(0x8000)](address, value);
}

bool n175RamOn() { return machine.cartridge.submapper != Namco340 && n175().ramEnabled; }

bool namco175RamTakes(uint16_t) { return n175RamOn(); }

uint8_t namco175Read(uint16_t address) { return switchableRamRead(address, n175RamOn()); }  // $6000-$7FFF

bool namco175RecordHolds(const uint8_t* bytes) {
    const Namco175State s = stagedRecord<Namco175State>(bytes);
    return allFlags(s.ramEnabled, s.mirroringSwitched);
}

}  // namespace

extern constinit const BoardRow Namco163Board{
    .name = "Namco 163",
    .registers = {{0x4800, 0x5FFF}, {0x8000, 0xFFFF}},
    .write = namco163Write,
    .readRegisters = {{0x4800, 0x5FFF}},
    .read = namco163Read,
    .record = recordOf<Namco163State>(),
    .recordHolds = namco163RecordHolds,
    .reset = namco163Reset,
    .cpuCycles = n163Cycles,
    .ramTakes = n163RamTakes,
    .soundCatchUp = namco163SoundCatchUp,
    .stateRestored = namco163StateRestored,
};

extern constinit const BoardRow Namco175Board{
    .name = "Namco 175/340",
    .registers = {{0x8000, 0xFFFF}},
    .write = namco175Write,
    .readRegisters = {{0x6000, 0x7FFF}},
    .read = namco175Read,
    .record = recordOf<Namco175State>(),
    .recordHolds = namco175RecordHolds,
    .ramTakes = namco175RamTakes,
};

}  // namespace varkel::boards
