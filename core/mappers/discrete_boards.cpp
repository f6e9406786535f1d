// Boards whose registers are plain latches: one write sets a PRG bank, a CHR
// bank and on some boards the mirroring. Also NROM, which has none.
#include "core/mappers/discrete_boards.h"

#include <cstring>

#include "core/mappers/bank_arithmetic.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr uint16_t RomStart = 0x8000;

bool bitSet(uint8_t value, int bit) { return (value >> bit) & 1; }

// 8 KB of CHR from page `page`, then 32 KB of PRG from the 8 KB bank `first`.
void switch32kAnd8k(int first, int page) {
    switchChrRun(0, 8, page);
    switchPrgRun(0, 4, first);
}

void switch16kLow(int first) { switchPrgRun(0, 2, first); }

void switch8kChr(int page) { switchChrRun(0, 8, page); }

void unromWrite(uint16_t address, uint8_t value) {
    if (address >= RomStart) switch16kLow(maskedPrgBank(2 * value));
}

void cnromWrite(uint16_t address, uint8_t value) {
    if (address >= RomStart) switch8kChr(maskedChrPage(8 * (value & 7)));
}

// The mask is taken before the scaling, and bit 4 picks the one name table.
void aoromWrite(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    const uint8_t first = static_cast<uint8_t>(4 * (value & prgMask() & 0x0F));
    if (first != machine.banks.prgSelects[0]) switchPrgRun(0, 4, first);
    mirror(bitSet(value, 4) ? Mirroring::SinglePage1 : Mirroring::SinglePage0);
}

void ffeF3Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    switch8kChr(maskedChrPage(8 * (value & 7)));
    switch16kLow(maskedPrgBank(2 * (value >> 3)));
}

void colorDreamsWrite(uint16_t address, uint8_t value) {
    if (address >= RomStart) switch32kAnd8k(maskedPrgBank(4 * (value & 3)), maskedChrPage(8 * (value >> 4)));
}

void gnromWrite(uint16_t address, uint8_t value) {
    if (address >= RomStart) switch32kAnd8k(maskedPrgBank(4 * (value >> 4)), maskedChrPage(8 * (value & 0x0F)));
}

void camericaWrite(uint16_t address, uint8_t value) {
    if (address >= 0xC000) switch16kLow(maskedPrgBank(2 * value));
}

// Mapper 34 is two boards, told apart by their CHR as is usual: BNROM (CHR
// RAM) has only its $8000-$FFFF PRG latch, so its programs may keep work data
// at $7FFD-$7FFF; NINA-001 (CHR ROM) has only its three registers there,
// which also store into the cartridge RAM below them.
void nina1Write(uint16_t address, uint8_t value) {
    const bool bnrom = machine.cartridge.chrBankCount == 0;
    if (bnrom) {
        if (address >= RomStart) switchPrgRun(0, 4, maskedPrgBank(4 * value));
    } else if (address == 0x7FFD) {
        switchPrgRun(0, 4, maskedPrgBank(4 * value));
    } else if (address == 0x7FFE || address == 0x7FFF) {
        switchChrRun(address == 0x7FFE ? 0 : 4, 4, maskedChrPage(4 * value));
    }
}

// The bank field is bits 0, 1, 5 and 6; bit 7 chooses the order of the
// 8 KB halves, and $8000 and $8003 also set the mirroring from bit 6.
void mapper15Write(uint16_t address, uint8_t value) {
    if (address < 0x8000 || address > 0x8003) return;
    static constexpr uint8_t FullOrder[2][4] = {{1, 0, 2, 3}, {0, 1, 3, 2}};
    const uint8_t q = static_cast<uint8_t>(2 * (value & 0x63));
    const int swapHalves = bitSet(value, 7);
    int16_t* prg = machine.banks.prgSelects;
    if (address == 0x8000) {
        for (int w = 0; w < 4; ++w) prg[w] = static_cast<uint8_t>(q + FullOrder[swapHalves][w]);
    } else if (address == 0x8002) {
        for (int w = 0; w < 4; ++w) prg[w] = static_cast<uint8_t>(q + swapHalves);
    } else {  // $8001 and $8003 switch the upper 16 KB only
        prg[2] = static_cast<uint8_t>(q + swapHalves);
        prg[3] = static_cast<uint8_t>(q + !swapHalves);
    }
    applyPrgSelects();
    if (address == 0x8000 || address == 0x8003) mirror(bitSet(value, 6) ? Mirroring::Horizontal : Mirroring::Vertical);
}

// unromMode (set at power-on) keeps the board in its first 128 KB; otherwise
// the banks come from the part after it, 16 KB or 32 KB at a time.
void mapper230Write(uint16_t address, uint8_t value) {
    if (address < RomStart) return;
    constexpr int FirstMulticartBank = 16;
    if (boardState<Mapper230State>().unromMode) {
        selectPrgRun(0, 2, 2 * (value & 7));
    } else {
        mirror(bitSet(value, 6) ? Mirroring::Vertical : Mirroring::Horizontal);
        if (bitSet(value, 5)) {
            const int first = 2 * (value & 0x1F) + FirstMulticartBank;
            selectPrgRun(0, 2, first);
            selectPrgRun(2, 2, first);
        } else {
            selectPrgRun(0, 4, 2 * (value & 0x1E) + FirstMulticartBank);
        }
    }
    applyPrgSelects();
}

// Mapper 99 switches its CHR with bit 2 of the controller strobe at $4016.
void vsSystemPortWrite(uint8_t value) { switch8kChr((value & 4) ? 8 : 0); }

// The 22-in-1 comes up in UNROM mode or multicart mode by the count of
// power-ons, and with the banks of that mode.
void mapper230PowerCycle() {
    Mapper230State& board = boardState<Mapper230State>();
    static constexpr uint8_t ModeForCount[5] = {1, 0, 1, 0, 0};
    board.unromMode = ModeForCount[board.powerCycleCount];
    board.powerCycleCount = static_cast<uint8_t>((board.powerCycleCount + 1) % 5);
    static constexpr int16_t UnromBanks[4] = {0, 1, 14, 15};
    static constexpr int16_t MulticartBanks[4] = {16, 17, 78, 79};
    std::memcpy(machine.banks.prgSelects, board.unromMode ? UnromBanks : MulticartBanks, sizeof UnromBanks);
    applyPrgSelects();
}

bool mapper230RecordHolds(const uint8_t* bytes) {
    const Mapper230State s = stagedRecord<Mapper230State>(bytes);
    return s.powerCycleCount <= 4 && allFlags(s.unromMode);
}

}  // namespace

extern constinit const BoardRow NromBoard{.name = "NROM"};

extern constinit const BoardRow UnromBoard{
    .name = "UNROM",
    .registers = {{0x8000, 0xFFFF}},
    .write = unromWrite,
};

extern constinit const BoardRow CnromBoard{
    .name = "CNROM",
    .registers = {{0x8000, 0xFFFF}},
    .write = cnromWrite,
};

extern constinit const BoardRow AoromBoard{
    .name = "AOROM",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = First32kReset,
    .write = aoromWrite,
};

extern constinit const BoardRow FfeF3Board{
    .name = "FFE F3xxx",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = First32kReset,
    .write = ffeF3Write,
};

extern constinit const BoardRow ColorDreamsBoard{
    .name = "Color Dreams",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = First32kReset,
    .write = colorDreamsWrite,
};

extern constinit const BoardRow Mapper15Board{
    .name = "100-in-1 multicart (15)",
    .registers = {{0x8000, 0x8003}},
    .resetBanks = First32kReset,
    .write = mapper15Write,
};

extern constinit const BoardRow Nina1Board{
    .name = "BNROM / NINA-001",
    .registers = {{0x7FFD, 0x7FFF}, {0x8000, 0xFFFF}},
    .resetBanks = First32kReset,
    .write = nina1Write,
};

extern constinit const BoardRow GnromBoard{
    .name = "GNROM",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = First32kReset,
    .write = gnromWrite,
};

extern constinit const BoardRow CamericaBoard{
    .name = "Camerica",
    .registers = {{0xC000, 0xFFFF}},
    .write = camericaWrite,
};

extern constinit const BoardRow VsSystemBoard{
    .name = "VS System",
    .portWritten = vsSystemPortWrite,
};

// The power-on count outlives a power-on: it is what chooses the mode.
extern constinit const BoardRow Mapper230Board{
    .name = "22-in-1 multicart (230)",
    .registers = {{0x8000, 0xFFFF}},
    .resetBanks = {{KeepBank, KeepBank, KeepBank, KeepBank}, ChrReset::Keep, false, false},
    .write = mapper230Write,
    .record = recordOf<Mapper230State>(),
    .recordHolds = mapper230RecordHolds,
    .powerCycle = mapper230PowerCycle,
    .keepsRecordOverPowerOn = true,
};

}  // namespace varkel::boards
