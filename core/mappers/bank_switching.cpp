#include "core/mappers/bank_switching.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "core/apu/sound_unit.h"
#include "core/cpu/cpu_bus.h"
#include "core/input/game_genie.h"
#include "core/record/machine_state.h"
#include "core/mappers/boards.h"

namespace varkel {

namespace {

constexpr std::array<bool, 256> supportedMappers = [] {
    std::array<bool, 256> table{};
    for (int n : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 15, 16, 17, 23, 24, 34, 64, 66, 71, 90, 91, 99, 230}) table[n] = true;
    return table;
}();

// --- Board dispatch ---------------------------------------------------------

struct BoardHandlers {
    void (*write)(uint16_t address, uint8_t value) = nullptr;
    void (*scanline)() = nullptr;
};

// Mapper numbers without an entry ignore register writes and count no lines.
constexpr std::array<BoardHandlers, 256> Boards = [] {
    using namespace boards;
    std::array<BoardHandlers, 256> table{};
    table[1] = {mmc1Write};
    table[2] = {unromWrite};
    table[3] = {cnromWrite};
    table[4] = {mmc3Write, mmc3Scanline};
    table[7] = {aoromWrite};
    table[8] = {ffeF3Write};
    table[9] = {mmc2Write};
    table[10] = {mmc4Write};
    table[11] = {colorDreamsWrite};
    table[15] = {multicart100Write};
    table[16] = {bandaiWrite, bandaiScanline};
    table[17] = {ffeF8Write, ffeF8Scanline};
    table[23] = {vrc2Write};
    table[24] = {vrc6Write, vrc6Scanline};
    table[34] = {nina1Write};
    table[64] = {rambo1Write};
    table[66] = {gnromWrite};
    table[71] = {camericaWrite};
    table[90] = {mapper90Write, mapper90Scanline};
    table[91] = {mapper91Write};
    table[230] = {multicart22Write};
    return table;
}();

// A select past the cartridge's last bank wraps around inside the cartridge,
// as the board's unconnected address lines make it on the console: a 16 KB
// cartridge on a board that selects banks 0-3 at reset sees banks 0, 1, 0, 1
// and so its vectors. A cartridge without banks of its own (CHR RAM) wraps
// inside the image, which holds only zeros then.
int cartridgeBank(int16_t select, uint16_t cartridgeBanks, int imageBanks) {
    const int banks = cartridgeBanks != 0 && cartridgeBanks <= imageBanks ? cartridgeBanks : imageBanks;
    return ((select % banks) + banks) % banks;
}

bool hasChrRam() { return machine.cartridge.chrBankCount == 0; }

// CHR selects name 1 KB pages of the CHR RAM modulo its size; a slot with
// nothing selected yet shows the page of its own number.
int chrRamPage(int slot, int16_t select) {
    const int pages = machine.cartridge.chrRamPages != 0 ? machine.cartridge.chrRamPages : 8;
    return (select == NoBank ? slot : select) & (pages - 1);
}

const uint8_t* chrPage(int slot, int16_t select) {
    if (hasChrRam()) return machine.ppuMemory.ChrRam + chrRamPage(slot, select) * ChrBankSize;
    return machine.ChrImage + cartridgeBank(select, machine.cartridge.chrBankCount, ChrImageBanks) * ChrBankSize;
}

// --- Reset table ----------------------------------------------------------

constexpr int8_t Keep = -128;  // the entry keeps its select
// Negative PRG entries count back from N, the cartridge's 8 KB bank count: -1 is N-1.
enum class ChrReset : uint8_t { Linear, LastEightOfPrg, Keep };

struct ResetRow {
    int8_t prg[4];
    ChrReset chr;
    bool applyPrg;
    bool applyChr;
};

constexpr ResetRow StandardRow{{0, 1, -2, -1}, ChrReset::Linear, true, true};
constexpr ResetRow UntouchedRow{{Keep, Keep, Keep, Keep}, ChrReset::Keep, true, true};

struct ResetEntry {
    std::initializer_list<int> mappers;
    ResetRow row;
};

const ResetEntry ResetTable[] = {
    {{0, 1, 2, 3, 4, 10, 22, 68, 71, 78, 90, 99}, StandardRow},
    {{5}, {{-1, -1, -1, -1}, ChrReset::Linear, true, true}},
    {{6, 7, 8, 11, 15, 34, 66}, {{0, 1, 2, 3}, ChrReset::Linear, true, true}},
    {{9}, {{0, -3, -2, -1}, ChrReset::Linear, true, true}},
    {{16, 17, 18, 21, 23, 32, 33, 65}, {{0, 1, -2, -1}, ChrReset::Linear, true, false}},
    {{19}, {{0, 1, -2, -1}, ChrReset::LastEightOfPrg, true, true}},
    {{24}, {{0, 1, -2, -1}, ChrReset::Keep, true, false}},
    {{64}, {{-1, Keep, -1, -1}, ChrReset::Linear, true, true}},
    {{69}, {{0, 1, 2, -1}, ChrReset::Linear, true, true}},
    {{91}, {{-2, -1, -2, -1}, ChrReset::Linear, true, true}},
    {{230}, {{Keep, Keep, Keep, Keep}, ChrReset::Keep, false, false}},
};

const ResetRow& resetRowFor(uint8_t mapper) {
    for (const ResetEntry& entry : ResetTable) {
        for (int n : entry.mappers) {
            if (n == mapper) return entry.row;
        }
    }
    return UntouchedRow;
}

uint8_t resetBank(int8_t entry, uint8_t n) { return static_cast<uint8_t>(entry < 0 ? n + entry : entry); }

void selectResetBanks(const ResetRow& row) {
    BankTable& banks = machine.banks;
    uint8_t n = static_cast<uint8_t>(machine.cartridge.prgBankCount);
    for (int w = 0; w < 4; ++w) {
        if (row.prg[w] != Keep) banks.prgSelects[w] = resetBank(row.prg[w], n);
    }
    for (int s = 0; s < 8; ++s) {
        if (row.chr == ChrReset::Linear) banks.chrSelects[s] = static_cast<int16_t>(s);
        if (row.chr == ChrReset::LastEightOfPrg) banks.chrSelects[s] = static_cast<uint8_t>(n - 8 + s);
    }
}

uint16_t readVector(uint16_t address) {
    return static_cast<uint16_t>(programByte(address) | programByte(address + 1) << 8);
}

}  // namespace

bool isMapperSupported(uint8_t mapperNumber) { return supportedMappers[mapperNumber]; }

void applyPrgSelects() {
    BankTable& banks = machine.banks;
    soundCatchUp(soundAccessCycle());  // sample bytes already due come from the old view
    for (int w = 0; w < 4; ++w) {
        if (banks.prgSelects[w] == banks.prgWindows[w]) continue;
        const uint8_t* bank = machine.PrgImage + cartridgeBank(banks.prgSelects[w], machine.cartridge.prgBankCount, PrgImageBanks) * PrgBankSize;
        std::memcpy(machine.bus.PrgView + w * PrgBankSize, bank, PrgBankSize);
        banks.prgWindows[w] = banks.prgSelects[w];
    }
    applyGenieCodes();
}

void applyChrSelects() {
    BankTable& banks = machine.banks;
    for (int s = 0; s < 8; ++s) {
        if (banks.chrSelects[s] == banks.chrWindows[s]) continue;
        std::memcpy(machine.ppuMemory.PatternMemory + s * ChrBankSize, chrPage(s, banks.chrSelects[s]), ChrBankSize);
        banks.chrWindows[s] = banks.chrSelects[s];
    }
}

void writePatternByte(uint16_t address, uint8_t value) {
    if (!hasChrRam()) return;  // a program that clears $0000-$1FFF must not wipe its own tiles
    const int offset = address & (ChrBankSize - 1);
    const int page = chrRamPage(address / ChrBankSize, machine.banks.chrWindows[address / ChrBankSize]);
    machine.ppuMemory.ChrRam[page * ChrBankSize + offset] = value;
    for (int s = 0; s < 8; ++s) {
        if (chrRamPage(s, machine.banks.chrWindows[s]) == page) machine.ppuMemory.PatternMemory[s * ChrBankSize + offset] = value;
    }
}

void setMirroring(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    PpuMemory& ppu = machine.ppuMemory;
    const uint8_t pages[4] = {p0, p1, p2, p3};
    for (int slot = 0; slot < 4; ++slot) {
        uint8_t* tiles = ppu.nameTables.TileBytes + (pages[slot] & 3) * TilesPerPage;
        uint8_t* attributes = ppu.nameTables.AttributeBytes + (pages[slot] & 3) * AttributesPerPage;
        uint8_t** window = ppu.PpuAddressMap + 0x2000 + slot * 0x400;
        for (int o = 0; o < 1024; ++o) window[o] = o < TilesPerPage ? tiles + o : attributes + (o - TilesPerPage);
    }
    for (int a = 0x3000; a < 0x3F00; ++a) ppu.PpuAddressMap[a] = ppu.PpuAddressMap[a - 0x1000];
}

// The cartridge RAM takes every write, whatever the battery bit says: games
// keep work data there without a battery. The bit (and MMC3's $A001) decide
// only whether the RAM goes to the save file.
void mapperWrite(uint16_t address, uint8_t value) {
    if ((address & 0xE000) == 0x6000) machine.bus.BatteryRam[address - 0x6000] = value;
    if (auto write = Boards[machine.cartridge.mapperNumber].write) write(address, value);
}

void mapperScanline() {
    if (auto step = Boards[machine.cartridge.mapperNumber].scanline) step();
}

void cartridgeReset() {
    const ResetRow& row = resetRowFor(machine.cartridge.mapperNumber);
    selectResetBanks(row);
    if (machine.cartridge.mapperNumber == 9 || machine.cartridge.mapperNumber == 10) {
        machine.boards.mmc2.latch[0] = machine.boards.mmc2.latch[1] = 0xFE;
    }
    if (row.applyPrg) applyPrgSelects();
    if (row.applyChr) applyChrSelects();
    machine.cpu.PC = readVector(0xFFFC);
    machine.cpu.P |= FlagInterrupt;
    machine.cpu.P |= FlagDecimal;
}

void powerCycleMapper() {
    if (machine.cartridge.mapperNumber != 230) return;
    Mapper230State& board = machine.boards.mapper230;
    static constexpr uint8_t ModeForCount[5] = {1, 0, 1, 0, 0};
    board.unromMode = ModeForCount[board.powerCycleCount];
    board.powerCycleCount = static_cast<uint8_t>((board.powerCycleCount + 1) % 5);
    static constexpr int16_t UnromBanks[4] = {0, 1, 14, 15};
    static constexpr int16_t MulticartBanks[4] = {16, 17, 78, 79};
    std::memcpy(machine.banks.prgSelects, board.unromMode ? UnromBanks : MulticartBanks, sizeof UnromBanks);
    applyPrgSelects();
}

}  // namespace varkel
