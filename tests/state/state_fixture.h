#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace varkel::test {

// A cartridge of one board whose program keeps the board busy: every frame
// its NMI writes the frame count into each of the board's `registers`, and a
// changing tile into the name table and the pattern memory, with the picture
// and the board's interrupts on. The program sits in every 8 KB bank, so
// whatever the board maps in, it runs on.
struct BoardProgram {
    std::string name;
    uint8_t mapper;
    std::vector<uint16_t> registers;
    uint8_t flags = 0;  // iNES byte 6, low four bits
    uint8_t prgPages = 8;
    uint8_t chrPages = 16;
};

void writeBoardProgram(const BoardProgram& board, const std::filesystem::path& path);
// Test failures name the board rather than dumping its bytes.
void PrintTo(const BoardProgram& board, std::ostream* out);

class StateTest : public MachineTest {
protected:
    // Loads the cartridge at `path` from a copy in `dir`, so that its save
    // and state files stay there.
    void loadCopy(const std::filesystem::path& path);
    // Runs `frames` frames; `atPump` runs first at each VBlank pump with the
    // frames done so far (once a frame). Returns the picture CRC of each frame, at its pump.
    std::vector<uint32_t> runRecording(long frames, const std::function<void(long)>& atPump = {});
    // Every byte of the machine record.
    static std::vector<uint8_t> wholeRecord();

    TempDir dir;
};

}  // namespace varkel::test
