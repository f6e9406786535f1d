#include "core/mappers/bank_windows.h"

#include <algorithm>
#include <cstring>
#include <functional>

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

// What $6000-$7FFF reads while a board shows nothing there: never written,
// since every write there is trapped.
uint8_t NothingAt6000[0x2000] = {};

void show6000(uint8_t* bytes) {
    CpuBus& bus = machine.bus;
    for (int offset = 0; offset < 0x2000; ++offset) bus.CpuAddressMap[0x6000 + offset] = bytes + offset;
    for (int page = 0x60; page < 0x80; ++page) {
        const uint8_t* traps = bus.ReadTraps + page * 256;
        const bool plain = std::all_of(traps, traps + 256, [](uint8_t trap) { return trap == 0; });
        bus.ReadPages[page] = plain ? bytes + (page - 0x60) * 256 : nullptr;
    }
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

// A console name-table page lies in two parts (tile bytes, attribute bytes);
// byte `offset` of the 1 KB it shows a window.
uint8_t& consolePageByte(int page, int offset) {
    NameTablePages& pages = machine.ppuMemory.nameTables;
    if (offset < TilesPerPage) return pages.TileBytes[(page & 3) * TilesPerPage + offset];
    return pages.AttributeBytes[(page & 3) * AttributesPerPage + offset - TilesPerPage];
}

bool showsConsolePage(int16_t select) { return select == ConsoleNameTablePage || select == ConsoleNameTablePage + 1; }

void copyConsolePage(uint8_t* slot, int page) {
    for (int o = 0; o < ChrBankSize; ++o) slot[o] = consolePageByte(page, o);
}

// A console page's byte changed: every pattern slot that shows the page gets it.
void refreshSlotsOfConsolePage(int page, int offset, uint8_t value) {
    for (int s = 0; s < 8; ++s) {
        if (machine.banks.chrWindows[s] == ConsoleNameTablePage + page) {
            machine.ppuMemory.PatternMemory[s * ChrBankSize + offset] = value;
        }
    }
}

bool inside(const uint8_t* byte, const uint8_t* block, size_t size) {
    const std::less<const uint8_t*> before;
    return !before(byte, block) && before(byte, block + size);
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
        uint8_t* slot = machine.ppuMemory.PatternMemory + s * ChrBankSize;
        if (showsConsolePage(banks.chrSelects[s])) {
            copyConsolePage(slot, banks.chrSelects[s] - ConsoleNameTablePage);
        } else {
            std::memcpy(slot, chrPage(s, banks.chrSelects[s]), ChrBankSize);
        }
        banks.chrWindows[s] = banks.chrSelects[s];
    }
}

void writePatternByte(uint16_t address, uint8_t value) {
    const int16_t* shown = machine.banks.chrWindows;
    const int slot = address / ChrBankSize;
    if (showsConsolePage(shown[slot])) {
        const int offset = address & (ChrBankSize - 1);
        consolePageByte(shown[slot] - ConsoleNameTablePage, offset) = value;
        refreshSlotsOfConsolePage(shown[slot] - ConsoleNameTablePage, offset, value);
        return;
    }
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

void writeNameTableByte(uint16_t address, uint8_t value) {
    uint8_t* target = machine.ppuMemory.PpuAddressMap[address & 0x3FFF];
    if (isChrRomByte(target)) return;
    *target = value;
    const NameTablePages& pages = machine.ppuMemory.nameTables;
    if (inside(target, pages.TileBytes, sizeof pages.TileBytes)) {
        const int at = static_cast<int>(target - pages.TileBytes);
        refreshSlotsOfConsolePage(at / TilesPerPage, at % TilesPerPage, value);
    } else if (inside(target, pages.AttributeBytes, sizeof pages.AttributeBytes)) {
        const int at = static_cast<int>(target - pages.AttributeBytes);
        refreshSlotsOfConsolePage(at / AttributesPerPage, TilesPerPage + at % AttributesPerPage, value);
    }
}

bool isChrRomByte(const uint8_t* byte) { return inside(byte, machine.ChrImage, sizeof machine.ChrImage); }

void setNameTableWindow(int window, NameTableSource source) {
    PpuMemory& ppu = machine.ppuMemory;
    uint8_t** entries = ppu.PpuAddressMap + 0x2000 + window * 0x400;
    if (source.chrRom) {
        const int bank = cartridgeBank(static_cast<int16_t>(source.page), machine.cartridge.chrBankCount, ChrImageBanks);
        uint8_t* page = machine.ChrImage + bank * ChrBankSize;
        for (int o = 0; o < ChrBankSize; ++o) entries[o] = page + o;
    } else {
        for (int o = 0; o < ChrBankSize; ++o) entries[o] = &consolePageByte(source.page, o);
    }
    for (int o = 0; o < 0x400 && 0x3000 + window * 0x400 + o < 0x3F00; ++o) entries[0x1000 + o] = entries[o];
}

void setMirroring(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    const uint8_t pages[4] = {p0, p1, p2, p3};
    for (int window = 0; window < 4; ++window) setNameTableWindow(window, {false, pages[window]});
}

void showCartridgeRam() { show6000(machine.bus.BatteryRam); }

void showPrgRomAt6000(int bank) {
    const int b = cartridgeBank(static_cast<int16_t>(bank), machine.cartridge.prgBankCount, PrgImageBanks);
    show6000(machine.PrgImage + b * PrgBankSize);
}

void showNothingAt6000() { show6000(NothingAt6000); }

bool cartridgeRamShown() { return machine.bus.CpuAddressMap[0x6000] == machine.bus.BatteryRam; }

}  // namespace varkel
