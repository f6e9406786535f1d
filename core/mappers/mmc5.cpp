// MMC5 (mapper 5, the ExROM boards): four PRG modes over five bank registers,
// work RAM also in the $8000-$DFFF windows, two CHR register sets (8x16
// sprites take the first, the background the second), 1 KB of ExRAM that is
// a name table, extended attributes or RAM, a fill-mode name table, a
// scanline interrupt, a multiplier and a sound chip (mmc5_sound.cpp).
//
// Work RAM comes in 8 KB banks: bank 0 is BatteryRam, the 8 KB the save
// file holds; on a cartridge with CHR ROM the CHR RAM block, idle there,
// holds banks 1-4 (5-7 repeat 1-3), so states carry them. With CHR RAM every
// bank number names bank 0. $6000-$7FFF maps the bank itself; a
// $8000-$DFFF window showing one holds a copy, kept in step by every write.
#include "core/mappers/mmc5.h"

#include <algorithm>
#include <cstring>

#include "core/cpu/cpu.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

Mmc5State& mmc5() { return boardState<Mmc5State>(); }

// A PRG window showing work RAM bank b is marked RamWindow + b: above any
// ROM bank a 7-bit register names.
constexpr int16_t RamWindow = 0x80;

bool isRamWindow(int window) { return (machine.banks.prgWindows[window] & RamWindow) != 0; }

uint8_t* workRamBank(int bank) {
    bank &= 7;
    if (bank == 0 || machine.cartridge.chrBankCount == 0) return machine.bus.BatteryRam;
    return machine.ppuMemory.ChrRam + ((bank - 1) & 3) * PrgBankSize;
}

// $5113's bank at $6000-$7FFF: the address map and the read shortcuts of
// its 32 pages name the bank's bytes.
void showRamAt6000() {
    CpuBus& bus = machine.bus;
    uint8_t* bank = workRamBank(mmc5().prgBanks[0]);
    for (int a = 0; a < PrgBankSize; ++a) bus.CpuAddressMap[0x6000 + a] = bank + a;
    for (int page = 0; page < PrgBankSize / 256; ++page) bus.ReadPages[0x60 + page] = bank + page * 256;
}

constexpr int ExramPage = 2;
constexpr int FillPage = 3;

// --- PRG --------------------------------------------------------------------

// Where one 8 KB window takes its bank from in a PRG mode: a register of
// $5113-$5117 (0-4), the low bank bits the window size replaces, the
// window's place inside its 16 or 32 KB, and whether bit 7 may pick RAM.
struct PrgWindowSource {
    uint8_t reg;
    uint8_t sizeBits;
    uint8_t offset;
    bool romOnly;
};

constexpr PrgWindowSource PrgModes[4][4] = {
    {{4, 3, 0, true}, {4, 3, 1, true}, {4, 3, 2, true}, {4, 3, 3, true}},      // 0: 32 KB ($5117)
    {{2, 1, 0, false}, {2, 1, 1, false}, {4, 1, 0, true}, {4, 1, 1, true}},    // 1: 16 KB ($5115, $5117)
    {{2, 1, 0, false}, {2, 1, 1, false}, {3, 0, 0, false}, {4, 0, 0, true}},   // 2: 16 + 8 + 8 KB
    {{1, 0, 0, false}, {2, 0, 0, false}, {3, 0, 0, false}, {4, 0, 0, true}},   // 3: 8 KB each
};

void showRamInWindow(int window, int bank) {
    BankTable& banks = machine.banks;
    const auto marker = static_cast<int16_t>(RamWindow + (bank & 7));
    if (banks.prgWindows[window] != marker) {
        std::memcpy(machine.bus.PrgView + window * PrgBankSize, workRamBank(bank), PrgBankSize);
    }
    banks.prgWindows[window] = banks.prgSelects[window] = marker;
}

void showPrg() {
    const Mmc5State& s = mmc5();
    for (int w = 0; w < 4; ++w) {
        const PrgWindowSource& source = PrgModes[s.prgMode][w];
        const uint8_t value = s.prgBanks[source.reg];
        if (!source.romOnly && !(value & 0x80)) {
            showRamInWindow(w, (value & ~source.sizeBits) | source.offset);
        } else {
            const int bank = ((value & 0x7F) & ~source.sizeBits) | source.offset;
            machine.banks.prgSelects[w] = static_cast<int16_t>(bank & machine.cartridge.prgBankMask);
        }
    }
    applyPrgSelects();
}

bool ramWritable() {
    const Mmc5State& s = mmc5();
    return (s.ramProtect[0] & 3) == 2 && (s.ramProtect[1] & 3) == 1;
}

void storeWorkRam(int bank, int offset, uint8_t value) {
    if (!ramWritable()) return;
    uint8_t* bytes = workRamBank(bank);
    bytes[offset] = value;
    for (int w = 0; w < 4; ++w) {
        if (isRamWindow(w) && workRamBank(machine.banks.prgWindows[w]) == bytes) {
            machine.bus.PrgView[w * PrgBankSize + offset] = value;
        }
    }
}

// --- CHR --------------------------------------------------------------------

// Slot s in a mode of k-page banks takes the set's last register of its
// bank: set A has eight registers, set B four, repeated over both halves.
void showChrSet(int set) {
    Mmc5State& s = mmc5();
    const int k = 8 >> s.chrMode;
    for (int slot = 0; slot < 8; ++slot) {
        int reg;
        if (set == 0) {
            reg = (slot / k) * k + k - 1;
        } else {
            const int kb = std::min(k, 4);
            reg = 8 + ((slot & 3) / kb) * kb + kb - 1;
        }
        const int page = s.chrBanks[reg] * k + slot % k;
        machine.banks.chrSelects[slot] = static_cast<int16_t>(page & machine.cartridge.chrBankMask);
    }
    applyChrSelects();
    s.shownChrSet = static_cast<uint8_t>(set);
}

// 8x16 sprites read set A and the background set B; with 8x8 sprites the
// set written last serves both.
bool layerFetched(PatternLayer layer) {
    Mmc5State& s = mmc5();
    const int set = machine.ppu.tallSprites ? (layer == PatternLayer::Background ? 1 : 0) : s.lastChrSet;
    if (set != s.shownChrSet) showChrSet(set);
    return layer == PatternLayer::Background && s.exramMode == 1;
}

// --- ExRAM and the name tables -----------------------------------------------

uint8_t& exramByte(int offset) {
    NameTablePages& pages = machine.ppuMemory.nameTables;
    if (offset < TilesPerPage) return pages.TileBytes[ExramPage * TilesPerPage + offset];
    return pages.AttributeBytes[ExramPage * AttributesPerPage + offset - TilesPerPage];
}

// Extended attributes: the tile's ExRAM byte picks a 4 KB CHR bank (bits
// 0-5, $5130 above them) and the palette (bits 6-7).
BoardTile backgroundTile(uint16_t cell, uint8_t tile) {
    const uint8_t extended = exramByte(cell);
    const int pages = 4 * ((extended & 0x3F) | (mmc5().chrHigh & 3) << 6);
    const int first = pages & machine.cartridge.chrBankMask;
    const uint8_t* bank = machine.cartridge.chrBankCount == 0 ? machine.ppuMemory.ChrRam + first * ChrBankSize
                                                              : machine.ChrImage + first * ChrBankSize;
    return {bank + tile * 16, static_cast<uint8_t>(extended >> 6)};
}

void fillNameTable() {
    NameTablePages& pages = machine.ppuMemory.nameTables;
    const Mmc5State& s = mmc5();
    std::fill_n(pages.TileBytes + FillPage * TilesPerPage, TilesPerPage, s.fillTile);
    std::fill_n(pages.AttributeBytes + FillPage * AttributesPerPage, AttributesPerPage,
                static_cast<uint8_t>((s.fillAttribute & 3) * 0x55));
}

// Each window's two bits: CIRAM page 0 or 1, ExRAM, or the fill table.
void showNameTables() {
    const uint8_t v = mmc5().nameTables;
    setMirroring(v & 3, (v >> 2) & 3, (v >> 4) & 3, (v >> 6) & 3);
}

// --- Registers ----------------------------------------------------------------

void writePrgMode(uint16_t, uint8_t value) {  // $5100
    mmc5().prgMode = value & 3;
    showPrg();
}

void writeChrMode(uint16_t, uint8_t value) {  // $5101
    mmc5().chrMode = value & 3;
    showChrSet(mmc5().lastChrSet);
}

void writeRamProtect(uint16_t address, uint8_t value) { mmc5().ramProtect[address & 1 ? 1 : 0] = value & 3; }  // $5102-$5103

void writeExramMode(uint16_t, uint8_t value) { mmc5().exramMode = value & 3; }  // $5104

void writeNameTables(uint16_t, uint8_t value) {  // $5105
    mmc5().nameTables = value;
    showNameTables();
}

void writeFill(uint16_t address, uint8_t value) {  // $5106-$5107
    if (address == 0x5106) {
        mmc5().fillTile = value;
    } else {
        mmc5().fillAttribute = value & 3;
    }
    fillNameTable();
}

void writePrgBank(uint16_t address, uint8_t value) {  // $5113-$5117
    mmc5().prgBanks[address - 0x5113] = value;
    if (address == 0x5113) return showRamAt6000();
    showPrg();
}

void writeChrBank(uint16_t address, uint8_t value) {  // $5120-$512B
    Mmc5State& s = mmc5();
    const int reg = address - 0x5120;
    s.chrBanks[reg] = static_cast<uint16_t>(value | (s.chrHigh & 3) << 8);
    s.lastChrSet = reg >= 8 ? 1 : 0;
    showChrSet(s.lastChrSet);
}

void writeChrHigh(uint16_t, uint8_t value) { mmc5().chrHigh = value & 3; }  // $5130

void writeIrqCompare(uint16_t, uint8_t value) { mmc5().irqCompare = value; }  // $5203

void writeIrqEnable(uint16_t, uint8_t value) {  // $5204
    Mmc5State& s = mmc5();
    s.irqEnabled = value >> 7;
    if (s.irqEnabled && s.irqPending) takeIrq();
}

void writeMultiplier(uint16_t address, uint8_t value) {  // $5205-$5206
    (address == 0x5205 ? mmc5().multiplicand : mmc5().multiplier) = value;
}

// Modes 0 and 1 take writes only while the picture is drawn, $00 otherwise;
// mode 3 is read-only.
void writeExram(uint16_t address, uint8_t value) {  // $5C00-$5FFF
    const Mmc5State& s = mmc5();
    if (s.exramMode == 3) return;
    exramByte(address - 0x5C00) = (s.exramMode == 2 || s.inFrame) ? value : 0;
}

void writeWorkRam(uint16_t address, uint8_t value) {  // $6000-$7FFF
    storeWorkRam(mmc5().prgBanks[0], address - 0x6000, value);
}

void writeWindow(uint16_t address, uint8_t value) {  // $8000-$DFFF
    const int window = (address - 0x8000) / PrgBankSize;
    if (isRamWindow(window)) storeWorkRam(machine.banks.prgWindows[window], address & 0x1FFF, value);
}

void writeSound(uint16_t address, uint8_t value) { mmc5SoundWrite(address, value); }  // $5000-$5015

struct RegisterRow {
    uint16_t first;
    uint16_t last;
    void (*write)(uint16_t address, uint8_t value);
};

// Work RAM first: the writes a game makes most.
constexpr RegisterRow Registers[] = {
    {0x6000, 0x7FFF, writeWorkRam},     // $6000-$7FFF
    {0x8000, 0xDFFF, writeWindow},      // $8000-$DFFF
    {0x5000, 0x5015, writeSound},       // $5000-$5015
    {0x5100, 0x5100, writePrgMode},     // $5100
    {0x5101, 0x5101, writeChrMode},     // $5101
    {0x5102, 0x5103, writeRamProtect},  // $5102-$5103
    {0x5104, 0x5104, writeExramMode},   // $5104
    {0x5105, 0x5105, writeNameTables},  // $5105
    {0x5106, 0x5107, writeFill},        // $5106-$5107
    {0x5113, 0x5117, writePrgBank},     // $5113-$5117
    {0x5120, 0x512B, writeChrBank},     // $5120-$512B
    {0x5130, 0x5130, writeChrHigh},     // $5130
    {0x5203, 0x5203, writeIrqCompare},  // $5203
    {0x5204, 0x5204, writeIrqEnable},   // $5204
    {0x5205, 0x5206, writeMultiplier},  // $5205-$5206
    {0x5C00, 0x5FFF, writeExram},       // $5C00-$5FFF
};

void mmc5Write(uint16_t address, uint8_t value) {
    for (const RegisterRow& row : Registers) {
        if (address >= row.first && address <= row.last) return row.write(address, value);
    }
}

// Reading $5204 acknowledges the interrupt.
uint8_t readIrqStatus() {
    Mmc5State& s = mmc5();
    const uint8_t status = static_cast<uint8_t>(s.irqPending << 7 | s.inFrame << 6);
    s.irqPending = 0;
    return status;
}

// ExRAM reads back in modes 2 and 3 only.
uint8_t mmc5Read(uint16_t address) {
    const Mmc5State& s = mmc5();
    if (address >= 0x5C00) return s.exramMode >= 2 ? exramByte(address - 0x5C00) : 0;
    const unsigned product = unsigned{s.multiplicand} * s.multiplier;
    switch (address) {
        case 0x5010: return mmc5SoundRead(address);
        case 0x5015: return mmc5SoundRead(address);
        case 0x5204: return readIrqStatus();
        case 0x5205: return static_cast<uint8_t>(product);
        case 0x5206: return static_cast<uint8_t>(product >> 8);
        default: return 0;
    }
}

// --- The line step, reset, state check ----------------------------------------

// The chip sees the picture's lines from the renderer's fetches: the first
// drawn line starts the frame and clears the count; each later one counts
// and, on reaching $5203, raises the interrupt, held until $5204 is read.
void mmc5Scanline() {
    Mmc5State& s = mmc5();
    const PpuState& ppu = machine.ppu;
    const bool drawn = (ppu.showBackground || ppu.showSprites) && !ppu.vblankPeriod &&
                       machine.frame.scanline < PictureRows;
    if (!drawn) {
        s.inFrame = 0;
    } else if (!s.inFrame) {
        s.inFrame = 1;
        s.lineCounter = 0;
    } else if (++s.lineCounter == s.irqCompare) {
        s.irqPending = 1;
    }
    if (s.irqPending && s.irqEnabled) takeIrq();
}

void mmc5Reset() {
    mmc5SoundStart();
    showRamAt6000();
    showPrg();
    showChrSet(mmc5().lastChrSet);
    showNameTables();
    fillNameTable();
}

bool mmc5RecordHolds(const uint8_t* bytes) {
    const Mmc5State s = stagedRecord<Mmc5State>(bytes);
    const Mmc5Sound& sound = s.sound;
    return allAtMost(3, s.prgMode, s.chrMode, s.exramMode, s.ramProtect[0], s.ramProtect[1], s.fillAttribute,
                     s.chrHigh) &&
           allFlags(s.lastChrSet, s.shownChrSet, s.irqEnabled, s.irqPending, s.inFrame, sound.pulseEnabled[0],
                    sound.pulseEnabled[1], sound.pcmReadMode, sound.pcmIrqEnabled) &&
           std::all_of(std::begin(s.chrBanks), std::end(s.chrBanks), [](uint16_t b) { return b <= 0x3FF; }) &&
           allAtMost(3, sound.pulse[0].duty, sound.pulse[1].duty) &&
           allAtMost(7, sound.pulse[0].sequencePosition, sound.pulse[1].sequencePosition);
}

}  // namespace

extern constinit const BoardRow Mmc5Board{
    .name = "MMC5",
    .registers = {{0x5000, 0x5FFF}, {0x8000, 0xDFFF}},
    .resetBanks = {{KeepBank, KeepBank, KeepBank, KeepBank}, ChrReset::Keep, false, false},
    .write = mmc5Write,
    .readRegisters = {{0x5010, 0x5206}, {0x5C00, 0x5FFF}},
    .read = mmc5Read,
    .record = recordOf<Mmc5State>(),
    .recordHolds = mmc5RecordHolds,
    .reset = mmc5Reset,
    .scanline = mmc5Scanline,
    .layerFetched = layerFetched,
    .backgroundTile = backgroundTile,
    .ramTakes = [](uint16_t) { return false; },  // the write handler stores into the bank shown
    .soundCatchUp = mmc5SoundCatchUp,
    .stateRestored = showRamAt6000,
};

}  // namespace varkel::boards
