#include "tests/mappers/board_fixture.h"

#include <algorithm>
#include <cstring>

#include "core/cpu/cpu_bus.h"
#include "core/record/cpu_state.h"
#include "core/machine/frame_loop.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/run_control.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"

namespace varkel::test {

namespace {

// A window marked as never loaded holds whatever it held before. Selects wrap
// inside the cartridge's own banks, or the image's when it has none.
bool holdsCopy(const uint8_t* window, const uint8_t* image, int16_t bank, int cartridgeBanks, int imageBanks,
               int size) {
    if (bank == NoBank) return true;
    const int banks = cartridgeBanks > 0 ? cartridgeBanks : imageBanks;
    const int inImage = ((bank % banks) + banks) % banks;
    return std::memcmp(window, image + inImage * size, size) == 0;
}

}  // namespace

void BoardTest::insertCartridge(uint8_t mapper, uint8_t prgPages, uint8_t chrPages) {
    CartridgeInfo& cart = machine.cartridge;
    cart.mapperNumber = mapper;
    cart.prgPages = prgPages;
    cart.chrPages = chrPages;
    cart.prgBankCount = static_cast<uint16_t>(2 * prgPages);
    cart.chrBankCount = static_cast<uint16_t>(8 * chrPages);
    cart.prgBankMask = bankMaskFor(cart.prgBankCount);
    cart.chrBankMask = bankMaskFor(cart.chrBankCount);
    // What the loader gives: the board's own CHR RAM, or 8 KB to an iNES header without CHR.
    const uint8_t boardRam = boardRow(mapper).chrRamPages;
    cart.chrRamPages = boardRam != 0 ? boardRam : chrPages == 0 ? 8 : 0;
    if (chrPages == 0) cart.chrBankMask = cart.chrRamPages - 1;
    for (int bank = 0; bank < cart.prgBankCount; ++bank) {
        std::memset(machine.PrgImage + bank * PrgBankSize, bank, PrgBankSize);
    }
    for (int page = 0; page < cart.chrBankCount; ++page) {
        std::memset(machine.ChrImage + page * ChrBankSize, page, ChrBankSize);
    }
    setMirroring(LoadMirroring[0], LoadMirroring[1], LoadMirroring[2], LoadMirroring[3]);
    powerOn();
}

void BoardTest::write(const std::vector<BusWrite>& writes) {
    for (const BusWrite& w : writes) cpuWrite(w.address, w.value);
}

PrgBanks BoardTest::prgSelects() {
    PrgBanks banks;
    for (int w = 0; w < 4; ++w) banks[w] = machine.banks.prgSelects[w];
    return banks;
}

ChrPages BoardTest::chrSelects() {
    ChrPages pages;
    for (int s = 0; s < 8; ++s) pages[s] = machine.banks.chrSelects[s];
    return pages;
}

NameTablePages BoardTest::mirroring() {
    NameTablePages pages;
    for (int w = 0; w < 4; ++w) {
        const uint8_t* first = machine.ppuMemory.PpuAddressMap[0x2000 + w * 0x400];
        pages[w] = static_cast<int>((first - machine.ppuMemory.nameTables.TileBytes) / TilesPerPage);
    }
    return pages;
}

bool BoardTest::copiesMatchWindows() {
    const BankTable& banks = machine.banks;
    for (int w = 0; w < 4; ++w) {
        if (!holdsCopy(machine.bus.PrgView + w * PrgBankSize, machine.PrgImage, banks.prgWindows[w],
                       machine.cartridge.prgBankCount, PrgImageBanks, PrgBankSize)) {
            return false;
        }
    }
    for (int s = 0; s < 8; ++s) {
        const uint8_t* slot = machine.ppuMemory.PatternMemory + s * ChrBankSize;
        const int16_t shown = banks.chrWindows[s];
        const bool ramBesideRom = machine.cartridge.chrRamPages != 0 && namesChrRam(shown);
        if (machine.cartridge.chrBankCount == 0 || ramBesideRom) {
            const int select = ramBesideRom ? shown - ChrRamSelect : shown == NoBank ? s : shown;
            const int page = select % machine.cartridge.chrRamPages;
            if (std::memcmp(slot, machine.ppuMemory.ChrRam + page * ChrBankSize, ChrBankSize) != 0) return false;
        } else if (!holdsCopy(slot, machine.ChrImage, banks.chrWindows[s], machine.cartridge.chrBankCount,
                              ChrImageBanks, ChrBankSize)) {
            return false;
        }
    }
    return true;
}

std::vector<BusWrite> mmc1Commit(uint16_t address, uint8_t value) {
    std::vector<BusWrite> writes;
    for (int bit = 0; bit < 5; ++bit) writes.push_back({address, static_cast<uint8_t>((value >> bit) & 1)});
    return writes;
}

std::vector<BusWrite> operator*(BusWrite write, int times) { return std::vector<BusWrite>(times, write); }

std::vector<BusWrite> operator+(std::vector<BusWrite> first, const std::vector<BusWrite>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void PrintTo(const RegisterCase& row, std::ostream* out) { *out << row.name; }
void PrintTo(const CounterCase& row, std::ostream* out) { *out << row.name; }

std::string registerCaseName(const ::testing::TestParamInfo<RegisterCase>& info) { return info.param.name; }

std::string counterCaseName(const ::testing::TestParamInfo<std::tuple<CounterCase, bool>>& info) {
    return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_IrqAllowed" : "_IrqMasked");
}

TEST_P(RegisterTableTest, WritesLeaveTheTablesSelectsAndMirroring) {
    const RegisterCase& c = GetParam();
    insertCartridge(c.mapper, c.prgPages, c.chrPages);
    write(c.writes);
    if (c.prg) {
        EXPECT_EQ(prgSelects(), *c.prg);
    }
    if (c.chr) {
        EXPECT_EQ(chrSelects(), *c.chr);
    }
    EXPECT_EQ(mirroring(), c.mirror);
    EXPECT_TRUE(copiesMatchWindows());
    if (!c.prgPending) {
        EXPECT_TRUE(std::equal(machine.banks.prgSelects, machine.banks.prgSelects + 4, machine.banks.prgWindows));
    }
}

TEST_P(CounterTableTest, InterruptComesAtItsScanlineOnlyWhileAllowed) {
    const auto& [c, irqAllowed] = GetParam();
    insertCartridge(c.mapper);
    write(c.writes);
    machine.ppu.showBackground = c.showBackground;
    constexpr uint16_t Idle = 0x1234;  // PC between steps; an interrupt moves it to the vector
    const int checkAt = c.irqSteps.empty() ? c.steps : c.irqSteps.front();
    std::vector<int> interrupted;
    for (int step = 1; step <= c.steps; ++step) {
        machine.cpu.PC = Idle;
        machine.cpu.P = irqAllowed ? FlagBit5 : FlagBit5 | FlagInterrupt;
        nextScanline();
        if (machine.cpu.PC != Idle) interrupted.push_back(step);
        if (step == checkAt) {
            EXPECT_TRUE(c.settled()) << "after step " << step;
        }
    }
    EXPECT_EQ(interrupted, irqAllowed ? c.irqSteps : std::vector<int>{});
}

}  // namespace varkel::test
