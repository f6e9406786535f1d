#include <gtest/gtest.h>

#include "core/cpu/cpu_bus.h"
#include "core/input/controllers.h"
#include "core/input/keyboard_mouse.h"
#include "core/machine/frame_loop.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

class ZapperTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        machine.input.ports[1].deviceType = DeviceZapper;
        std::fill(std::begin(machine.ppu.oam), std::end(machine.ppu.oam), 0xF0);  // all sprites far off
    }
    static void placeSprite(int entry, uint8_t y, uint8_t x) {
        machine.ppu.oam[4 * entry] = y;
        machine.ppu.oam[4 * entry + 3] = x;
    }
};

// The box of a sprite is X..X+7 by (Y+1)..(Y+8); rows past the visible lines
// of the timing never see light; only the low 8 bits of the pointer count.
TEST_F(ZapperTest, LightWhenThePointerIsOverASpriteBox) {
    struct Case {
        uint8_t spriteY, spriteX;
        int mouseX, mouseY;
        TimingStandard timing;
        uint8_t light;
    };
    const Case cases[] = {
        {99, 40, 40, 100, TimingNtsc, 1},  {99, 40, 47, 107, TimingNtsc, 1}, {99, 40, 48, 100, TimingNtsc, 0},
        {99, 40, 40, 99, TimingNtsc, 0},   {99, 40, 40, 108, TimingNtsc, 0}, {99, 40, 39, 100, TimingNtsc, 0},
        {255, 10, 10, 0, TimingNtsc, 1},   {255, 10, 17, 7, TimingNtsc, 1},  {255, 10, 10, 8, TimingNtsc, 0},
        {229, 60, 60, 230, TimingNtsc, 0}, {229, 60, 60, 230, TimingPal, 1}, {99, 44, 300, 100, TimingNtsc, 1},
        {99, 40, 40, 356, TimingNtsc, 1},  {99, 40, 296, -156, TimingNtsc, 1},
    };
    for (Case c : cases) {
        setTimingMode(c.timing);
        placeSprite(37, c.spriteY, c.spriteX);
        handleMouseMove(c.mouseX, c.mouseY);
        zapperLightTest();
        EXPECT_EQ(machine.input.zapperLight, c.light)
            << "sprite " << int(c.spriteX) << "," << int(c.spriteY) << " pointer " << c.mouseX << "," << c.mouseY;
    }
}

TEST_F(ZapperTest, Joypad2ShowsTheLightInBit3AndTheReleasedTriggerInBit4) {
    placeSprite(0, 99, 40);
    handleMouseMove(40, 100);
    EXPECT_EQ(cpuRead(0x4017), 0x50) << "no light before the frame's test";
    zapperLightTest();
    EXPECT_EQ(cpuRead(0x4017), 0x58);
    handleMouseDown(40, 100);
    EXPECT_EQ(cpuRead(0x4017), 0x48);
    handleMouseUp(40, 100);
    EXPECT_EQ(cpuRead(0x4017), 0x58);
}

TEST_F(ZapperTest, TheMouseMovesNothingWhilePort2IsNotAZapper) {
    machine.input.ports[1].deviceType = DeviceJoypad;
    handleMouseMove(40, 100);
    handleMouseDown(40, 100);
    EXPECT_EQ(machine.input.mouseX, 0);
    EXPECT_EQ(machine.input.mouseY, 0);
    EXPECT_EQ(machine.input.zapperTrigger, 0);
}

}  // namespace
}  // namespace varkel::test
