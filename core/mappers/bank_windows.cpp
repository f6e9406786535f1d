#include "core/mappers/bank_windows.h"

#include <cstring>

#include "core/apu/sound_unit.h"
#include "core/input/game_genie.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

// A select past the cartridge's last bank wraps around inside the cartridge,
// as the board's unconnected address lines make it on the console: a 16 KB
// cartridge on a board that selects banks 0-3 at reset sees banks 0, 1, 0, 1
// and so its vectors. A cartridge without banks of its own (CHR RAM) wraps
// inside the image, which holds only zeros then.
int cartridgeBank(int16_t select, uint16_t cartridgeBanks, int imageBanks) {
    const int banks = cartridgeBanks != 0 && cartridgeBanks <= imageBanks ? cartridgeBanks : imageBanks;
    return ((select % banks) + banks) % banks;
}

bool hasOnlyChrRam() { return machine.cartridge.chrBankCount == 0; }

// Only a board with CHR RAM beside its ROM names RAM pages; elsewhere such a
// number is a ROM page past the image, which wraps like any other.
bool showsChrRam(int16_t select) {
    return hasOnlyChrRam() || (machine.cartridge.chrRamPages != 0 && namesChrRam(select));
}

// CHR selects name 1 KB pages of the CHR RAM modulo its size; a slot with
// nothing selected yet shows the page of its own number.
int chrRamPage(int slot, int16_t select) {
    const int pages = machine.cartridge.chrRamPages != 0 ? machine.cartridge.chrRamPages : 8;
    if (namesChrRam(select)) return (select - ChrRamSelect) & (pages - 1);
    return (select == NoBank ? slot : select) & (pages - 1);
}

const uint8_t* chrPage(int slot, int16_t select) {
    if (showsChrRam(select)) return machine.ppuMemory.ChrRam + chrRamPage(slot, select) * ChrBankSize;
    return machine.ChrImage + cartridgeBank(select, machine.cartridge.chrBankCount, ChrImageBanks) * ChrBankSize;
}

}  // namespace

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
    const int16_t* shown = machine.banks.chrWindows;
    const int slot = address / ChrBankSize;
    if (!showsChrRam(shown[slot])) return;  // a program that clears $0000-$1FFF must not wipe its own tiles
    const int offset = address & (ChrBankSize - 1);
    const int page = chrRamPage(slot, shown[slot]);
    machine.ppuMemory.ChrRam[page * ChrBankSize + offset] = value;
    for (int s = 0; s < 8; ++s) {
        if (showsChrRam(shown[s]) && chrRamPage(s, shown[s]) == page) {
            machine.ppuMemory.PatternMemory[s * ChrBankSize + offset] = value;
        }
    }
}

void writePrgImageByte(uint32_t offset, uint8_t value) {
    const uint16_t banks = machine.cartridge.prgBankCount;
    if (banks == 0) return;
    offset %= uint32_t{banks} * PrgBankSize;
    machine.PrgImage[offset] = value;
    const int bank = static_cast<int>(offset / PrgBankSize);
    for (int w = 0; w < 4; ++w) {
        const int16_t shown = machine.banks.prgWindows[w];
        if (cartridgeBank(shown, banks, PrgImageBanks) != bank) continue;
        machine.bus.PrgView[w * PrgBankSize + offset % PrgBankSize] = value;
    }
    applyGenieCodes();  // a patched byte stays patched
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

}  // namespace varkel
