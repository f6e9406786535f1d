#include <gtest/gtest.h>

#include <string>

#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "tests/support/machine_fixture.h"
#include "tools/press_schedule.h"
#include "tools/run_frames.h"

namespace varkel::test {
namespace {

using ExternalButtonsTest = MachineTest;

bool nameTablesShow(const std::string& text) {
    const auto* tiles = reinterpret_cast<const char*>(machine.ppuMemory.nameTables.TileBytes);
    return std::string(tiles, sizeof machine.ppuMemory.nameTables.TileBytes).find(text) != std::string::npos;
}

// The cartridge asks for A, B, Select, Start, Up, Down, Left and Right in
// turn and waits for each press and its release before it passes.
TEST_F(ExternalButtonsTest, ButtonTestCartridgePassesWhenEveryButtonIsPressedInTurn) {
    SKIP_WITHOUT_ROMS(rom, "mappers/test_buttons-cnrom.nes");
    host.dialogAnswer = rom.string();
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    std::vector<runner::ButtonPress> presses;
    for (int button = 0; button < 8; ++button) {
        presses.push_back({60 + 20 * button, static_cast<uint8_t>(1 << button), 5});
    }
    runner::PressSchedule schedule(presses);
    schedule.playUpTo(0);
    runner::runFrames(host, 100, [&](long framesDone) { schedule.playUpTo(framesDone); });
    EXPECT_FALSE(nameTablesShow("Passed")) << "not before every button was pressed";
    runner::runFrames(host, 160, [&](long framesDone) { schedule.playUpTo(100 + framesDone); });
    EXPECT_TRUE(nameTablesShow("Passed"));
}

}  // namespace
}  // namespace varkel::test
