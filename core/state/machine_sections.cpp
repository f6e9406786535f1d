#include "core/state/machine_sections.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/renderer.h"
#include "platform/host.h"

namespace varkel {

NameTableLayout nameTableLayout;

namespace {

constexpr int NameTableWindowSize = 0x400;

// The page a name-table window shows, from the map entry of its first byte.
uint8_t pageOfWindow(int window) {
    const uint8_t* first = machine.ppuMemory.PpuAddressMap[0x2000 + window * NameTableWindowSize];
    const uint8_t* tiles = machine.ppuMemory.nameTables.TileBytes;
    const std::less<const uint8_t*> before;
    if (before(first, tiles) || !before(first, tiles + sizeof machine.ppuMemory.nameTables.TileBytes)) return 0;
    return static_cast<uint8_t>((first - tiles) / TilesPerPage);
}

bool sameCodes(const GenieTable& a, const GenieTable& b) {
    const auto same = [](const GenieCode& x, const GenieCode& y) {
        return x.eightLetters == y.eightLetters && x.address == y.address && x.value == y.value &&
               (!x.eightLetters || x.compare == y.compare);
    };
    return a.genieCodeCount == b.genieCodeCount &&
           std::equal(a.genieCodes, a.genieCodes + std::clamp(a.genieCodeCount, 0, MaxGenieCodes), b.genieCodes, same);
}

}  // namespace

void refreshNameTableLayout() {
    for (int window = 0; window < 4; ++window) nameTableLayout.pages[window] = pageOfWindow(window);
}

void takeSnapshot(uint8_t* snapshot) {
    refreshNameTableLayout();
    for (const MachineSection& section : MachineSections) {
        std::memcpy(snapshot, section.address, section.size);
        snapshot += section.size;
    }
}

void returnToSnapshot(const uint8_t* snapshot) {
    const uint16_t linesBefore = machine.timing.linesPerFrame;
    const GenieTable codesBefore = machine.genie;
    for (const MachineSection& section : MachineSections) {
        std::memcpy(section.address, snapshot, section.size);
        snapshot += section.size;
    }
    const uint8_t* pages = nameTableLayout.pages;
    setMirroring(pages[0] & 3, pages[1] & 3, pages[2] & 3, pages[3] & 3);
    boardStateRestored();
    spritesChanged();
    if (machine.timing.linesPerFrame != linesBefore || !sameCodes(machine.genie, codesBefore)) {
        platform::host().timingOrCodesRestored();
    }
}

void restoreSnapshot(const uint8_t* snapshot) {
    returnToSnapshot(snapshot);
    // The output side of the sound unit belongs to this run's sound device:
    // the frame's end starts it afresh from the restored channels.
    machine.sound.synthesizing = 0;
}

}  // namespace varkel
