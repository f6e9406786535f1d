#include "tests/state/state_fixture.h"

#include <cstring>

#include "core/machine/cartridge_loader.h"
#include "tests/support/cartridge_file.h"
#include "tools/picture_report.h"
#include "tools/run_frames.h"

namespace varkel::test {

namespace {

constexpr size_t CodeOffset = 0x1E00;      // CPU $FE00 in the top window
constexpr size_t RegisterList = 0x1F00;    // CPU $FF00: address pairs, ended by a zero high byte
constexpr size_t VectorOffset = 0x1FFA;

// reset at $FE00, NMI and IRQ after it.
const std::vector<uint8_t> Reset = {
    0x78, 0xD8, 0xA2, 0xFF, 0x9A,  // SEI, CLD, LDX #$FF, TXS
    0xAD, 0x02, 0x20, 0xA9, 0x3F, 0x8D, 0x06, 0x20, 0xA9, 0x00, 0x8D, 0x06, 0x20,  // VRAM address $3F00
    0xA2, 0x00, 0x8A, 0x8D, 0x07, 0x20, 0xE8, 0xE0, 0x20, 0xD0, 0xF7,  // palette byte n = colour n
    0xA9, 0x80, 0x8D, 0x00, 0x20,  // NMI on
    0xA9, 0x1E, 0x8D, 0x01, 0x20,  // background and sprites on
    0x58,                          // CLI: board interrupts welcome
    0xE6, 0x00, 0x4C, 0x28, 0xFE,  // $FE28: INC $00, JMP $FE28
};
const std::vector<uint8_t> Nmi = {
    0xE6, 0x01, 0xA2, 0x00,        // INC $01 (frames), LDX #0
    0xBD, 0x01, 0xFF, 0xF0, 0x12,  // next: LDA $FF01,X; BEQ done
    0x85, 0x11, 0xBD, 0x00, 0xFF, 0x85, 0x10,  // the register's address into $10
    0x8A, 0x65, 0x01,              // TXA, ADC $01
    0xA0, 0x00, 0x91, 0x10,        // LDY #0, STA ($10),Y
    0xE8, 0xE8, 0xD0, 0xE9,        // INX, INX, BNE next
    0xAD, 0x02, 0x20,              // done: LDA $2002
    0xA9, 0x20, 0x8D, 0x06, 0x20, 0xA5, 0x01, 0x8D, 0x06, 0x20,  // VRAM address $20nn
    0xA5, 0x00, 0x8D, 0x07, 0x20,  // the busy count into the name table
    0xA9, 0x00, 0x8D, 0x06, 0x20, 0xA5, 0x01, 0x8D, 0x06, 0x20,  // VRAM address $00nn
    0xA5, 0x00, 0x8D, 0x07, 0x20,  // and into the patterns
    0xA9, 0x3F, 0x8D, 0x06, 0x20, 0xA9, 0x01, 0x8D, 0x06, 0x20,  // VRAM address $3F01
    0xA5, 0x01, 0x29, 0x3F, 0x8D, 0x07, 0x20,  // a colour that changes every frame
    0xA5, 0x01, 0x8D, 0x05, 0x20, 0x8D, 0x05, 0x20,  // scroll
    0xA9, 0x80, 0x8D, 0x00, 0x20,  // name table $2000, NMI on
    0x40,                          // RTI
};
const std::vector<uint8_t> Irq = {0xE6, 0x02, 0x40};  // INC $02, RTI

void putWord(std::vector<uint8_t>& bytes, size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

void writeBoardProgram(const BoardProgram& board, const std::filesystem::path& path) {
    CartridgeFile file;
    file.mapper(board.mapper).pages(board.prgPages, board.chrPages).flags(board.flags).numberedBanks();
    const uint16_t nmiAt = static_cast<uint16_t>(0xFE00 + Reset.size());
    const uint16_t irqAt = static_cast<uint16_t>(nmiAt + Nmi.size());
    for (size_t bank = 0; bank < file.prg.size(); bank += 0x2000) {
        uint8_t* code = file.prg.data() + bank + CodeOffset;
        std::memcpy(code, Reset.data(), Reset.size());
        std::memcpy(code + Reset.size(), Nmi.data(), Nmi.size());
        std::memcpy(code + Reset.size() + Nmi.size(), Irq.data(), Irq.size());
        size_t entry = bank + RegisterList;
        for (uint16_t address : board.registers) putWord(file.prg, (entry += 2) - 2, address);
        putWord(file.prg, entry, 0);
        putWord(file.prg, bank + VectorOffset, nmiAt);
        putWord(file.prg, bank + VectorOffset + 2, 0xFE00);
        putWord(file.prg, bank + VectorOffset + 4, irqAt);
    }
    file.write(path);
}

void PrintTo(const BoardProgram& board, std::ostream* out) { *out << board.name; }

void StateTest::loadCopy(const std::filesystem::path& path) {
    const std::filesystem::path copy = dir.path(path.filename().string());
    if (copy != path) std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    host.dialogAnswer = copy.string();
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    host.messages.clear();
}

std::vector<uint32_t> StateTest::runRecording(long frames, const std::function<void(long)>& atPump) {
    std::vector<uint32_t> pictures;
    long seen = 0;
    runner::runFrames(host, frames, [&](long done) {
        if (done == seen) return;  // the pumps of the stop that follows the last frame
        seen = done;
        if (atPump) atPump(done);
        pictures.push_back(runner::pictureCrc32(machine.timing.visibleLines));
    });
    return pictures;
}

std::vector<uint8_t> StateTest::wholeRecord() {
    std::vector<uint8_t> bytes(sizeof machine);
    std::memcpy(bytes.data(), static_cast<const void*>(&machine), sizeof machine);
    return bytes;
}

}  // namespace varkel::test
