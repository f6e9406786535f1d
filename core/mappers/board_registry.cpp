#include "core/mappers/board_registry.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/cpu/cpu_bus.h"
#include "core/mappers/bank_windows.h"

namespace varkel {

namespace boards {

// Every board this build runs, one line each: its mapper number and the row
// its own file defines. The numbers stand here rather than in the rows so
// that the compiler can check them: a row defined in another file is no
// compile-time constant in this one.
#define VARKEL_BOARDS(BOARD)              \
    BOARD(0, NromBoard)                   \
    BOARD(1, Mmc1Board)                   \
    BOARD(2, UnromBoard)                  \
    BOARD(3, CnromBoard)                  \
    BOARD(4, Mmc3Board)                   \
    BOARD(5, Mmc5Board)                   \
    BOARD(7, AoromBoard)                  \
    BOARD(8, FfeF3Board)                  \
    BOARD(9, Mmc2Board)                   \
    BOARD(10, Mmc4Board)                  \
    BOARD(11, ColorDreamsBoard)           \
    BOARD(15, Mapper15Board)              \
    BOARD(16, BandaiBoard)                \
    BOARD(17, FfeF8Board)                 \
    BOARD(18, JalecoSs88006Board)         \
    BOARD(19, Namco163Board)              \
    BOARD(21, Vrc4Mapper21Board)          \
    BOARD(22, Vrc2aBoard)                 \
    BOARD(23, Vrc2Board)                  \
    BOARD(24, Vrc6Board)                  \
    BOARD(25, Vrc4Mapper25Board)          \
    BOARD(26, Vrc6bBoard)                 \
    BOARD(28, Action53Board)              \
    BOARD(30, Unrom512Board)              \
    BOARD(32, IremG101Board)              \
    BOARD(33, TaitoTc0190Board)           \
    BOARD(34, Nina1Board)                 \
    BOARD(48, TaitoTc0690Board)           \
    BOARD(64, Rambo1Board)                \
    BOARD(65, IremH3001Board)             \
    BOARD(66, GnromBoard)                 \
    BOARD(67, Sunsoft3Board)              \
    BOARD(68, Sunsoft4Board)              \
    BOARD(69, Fme7Board)                  \
    BOARD(70, Bandai74161Board)           \
    BOARD(71, CamericaBoard)              \
    BOARD(72, JalecoJf17Board)            \
    BOARD(73, Vrc3Board)                  \
    BOARD(75, Vrc1Board)                  \
    BOARD(76, Namco3446Board)             \
    BOARD(77, Irem77Board)                \
    BOARD(78, Irem74161Board)             \
    BOARD(80, TaitoX1005Board)            \
    BOARD(82, TaitoX1017Board)            \
    BOARD(85, Vrc7Board)                  \
    BOARD(86, JalecoJf13Board)            \
    BOARD(87, JalecoChrLatchBoard)        \
    BOARD(88, Namco3433Board)             \
    BOARD(89, Sunsoft2OnSunsoft3Board)    \
    BOARD(90, Mapper90Board)              \
    BOARD(91, Mapper91Board)              \
    BOARD(92, JalecoJf19Board)            \
    BOARD(93, Sunsoft2Board)              \
    BOARD(94, Un1romBoard)                \
    BOARD(95, Namco3425Board)             \
    BOARD(97, IremTamS1Board)             \
    BOARD(99, VsSystemBoard)              \
    BOARD(111, GtromBoard)                \
    BOARD(113, Nina03Board)               \
    BOARD(118, TxsromBoard)               \
    BOARD(119, TqromBoard)                \
    BOARD(140, JalecoJf11Board)           \
    BOARD(152, BandaiSingleScreenBoard)   \
    BOARD(154, Namco3453Board)            \
    BOARD(155, Mmc1aBoard)                \
    BOARD(180, CrazyClimberBoard)         \
    BOARD(184, Sunsoft1Board)             \
    BOARD(185, CnromProtectedBoard)       \
    BOARD(206, Namco108Board)             \
    BOARD(207, TaitoX1005NameTablesBoard) \
    BOARD(210, Namco175Board)             \
    BOARD(230, Mapper230Board)            \
    BOARD(232, QuattroBoard)

#define VARKEL_DECLARE_ROW(number, row) extern const BoardRow row;
VARKEL_BOARDS(VARKEL_DECLARE_ROW)
#undef VARKEL_DECLARE_ROW

}  // namespace boards

namespace {

struct RegistryLine {
    int number;
    const BoardRow* row;
};

constexpr RegistryLine Registry[] = {
#define VARKEL_REGISTRY_LINE(number, row) {number, &boards::row},
    VARKEL_BOARDS(VARKEL_REGISTRY_LINE)
#undef VARKEL_REGISTRY_LINE
};
#undef VARKEL_BOARDS

static_assert([] {
    for (const RegistryLine& a : Registry) {
        if (a.number < 0 || a.number > 255) return false;
        for (const RegistryLine& b : Registry) {
            if (&a != &b && a.number == b.number) return false;
        }
    }
    return true;
}(), "each mapper number is listed once");

// Mapper numbers without a board: the loader refuses them, so only a test
// that sets the number by hand meets this row.
constexpr BoardRow NoBoard{
    .name = "none",
    .resetBanks = {{KeepBank, KeepBank, KeepBank, KeepBank}, ChrReset::Keep, true, true},
};

constexpr std::array<const BoardRow*, 256> RowByNumber = [] {
    std::array<const BoardRow*, 256> table{};
    table.fill(&NoBoard);
    for (const RegistryLine& line : Registry) table[line.number] = line.row;
    return table;
}();

uint8_t resetBank(int8_t entry, uint8_t n) { return static_cast<uint8_t>(entry < 0 ? n + entry : entry); }

void selectResetBanks(const ResetRow& row) {
    BankTable& banks = machine.banks;
    uint8_t n = static_cast<uint8_t>(machine.cartridge.prgBankCount);
    for (int w = 0; w < 4; ++w) {
        if (row.prg[w] != KeepBank) banks.prgSelects[w] = resetBank(row.prg[w], n);
    }
    if (row.chr == ChrReset::Linear) {
        for (int s = 0; s < 8; ++s) banks.chrSelects[s] = static_cast<int16_t>(s);
    }
}

uint16_t readVector(uint16_t address) {
    return static_cast<uint16_t>(programByte(address) | programByte(address + 1) << 8);
}

void startRecord(const BoardRow& row) {
    BoardState& slot = machine.boards;
    const uint8_t mapper = machine.cartridge.mapperNumber;
    if (row.keepsRecordOverPowerOn && slot.mapper == mapper) return;
    if (row.record.start) {
        row.record.start(slot);
    } else {
        std::fill(std::begin(slot.bytes), std::end(slot.bytes), uint8_t{0});
    }
    slot.mapper = mapper;
}

}  // namespace

bool isMapperSupported(uint8_t mapperNumber) { return RowByNumber[mapperNumber] != &NoBoard; }

const BoardRow& boardRow(uint8_t mapperNumber) { return *RowByNumber[mapperNumber]; }

const BoardRow& activeBoard() { return *RowByNumber[machine.cartridge.mapperNumber]; }

// The cartridge RAM takes every write the board lets through, whatever the
// battery bit says: games keep work data there without a battery. The bit
// (and MMC3's $A001) decide only whether the RAM goes to the save file. A
// board that shows ROM or nothing at $6000 leaves its RAM untouched.
namespace {
bool cartridgeRamTakes(const BoardRow& row, uint16_t address) {
    if ((address & 0xE000) != 0x6000 || !cartridgeRamShown()) return false;
    return !row.ramTakes || row.ramTakes(address);
}
}  // namespace

void mapperWrite(uint16_t address, uint8_t value) {
    const BoardRow& row = activeBoard();
    if (cartridgeRamTakes(row, address)) machine.bus.BatteryRam[address - 0x6000] = value;
    if (auto write = row.write) write(address, value);
}

uint8_t mapperRead(uint16_t address) {
    if (auto read = activeBoard().read) return read(address);
    return *machine.bus.CpuAddressMap[address];
}

void mapperScanline() {
    if (auto step = activeBoard().scanline) step();
}

void cartridgeReset() {
    const BoardRow& row = activeBoard();
    selectResetBanks(row.resetBanks);
    if (row.reset) row.reset();
    if (row.resetBanks.applyPrg) applyPrgSelects();
    if (row.resetBanks.applyChr) applyChrSelects();
    machine.cpu.PC = readVector(0xFFFC);
    machine.cpu.P |= FlagInterrupt;
    machine.cpu.P |= FlagDecimal;
}

void powerOnBoard() {
    const BoardRow& row = activeBoard();
    startRecord(row);
    showCartridgeRam();
    machine.boardHooks = {.tileFetched = row.tileFetched,
                          .layerFetched = row.layerFetched,
                          .backgroundTile = row.backgroundTile,
                          .portWritten = row.portWritten,
                          .cpuCycles = row.cpuCycles,
                          .soundCatchUp = row.soundCatchUp};
    if (row.powerCycle) row.powerCycle();
}

void boardStateRestored() {
    showCartridgeRam();
    if (auto restored = activeBoard().stateRestored) restored();
}

bool boardStateHolds(const BoardState& staged) {
    const BoardRow& row = activeBoard();
    if (staged.mapper != machine.cartridge.mapperNumber) return false;
    return !row.recordHolds || row.recordHolds(staged.bytes);
}

}  // namespace varkel
