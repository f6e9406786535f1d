#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/cpu/cpu_bus.h"
#include "core/input/joypad_buttons.h"
#include "core/input/keyboard_mouse.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

constexpr uint16_t Joypad1 = 0x4016;
constexpr uint16_t Joypad2 = 0x4017;
constexpr uint32_t KeyZ = 0x5A, KeyX = 0x58, KeyRight = 0x27, KeyF1 = 0x70;
constexpr uint32_t KeyR = 0x52, KeyH = 0x48, KeyK = 0x4B, KeyU = 0x55;

class ControllerTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        powerOnWithProgram({0xEA});
    }
    static void strobe(uint16_t port) {
        cpuWrite(port, 1);
        cpuWrite(port, 0);
    }
    static std::vector<uint8_t> readTimes(uint16_t port, int count) {
        std::vector<uint8_t> values;
        for (int i = 0; i < count; ++i) values.push_back(cpuRead(port));
        return values;
    }
};

// Each button alone shows in its own serial step only; steps 8-23 read the
// idle value and step 25 is A again. Bit 4 (trigger released) is always set.
struct SerialCase {
    uint16_t port;
    int bindingBase;
    uint8_t idle;
};

TEST_F(ControllerTest, EachButtonShowsInItsOwnStepAndTheSerialWrapsAfter24) {
    for (SerialCase c : {SerialCase{Joypad1, 0, 0x10}, SerialCase{Joypad2, 9, 0x50}}) {
        for (int button = 0; button < 8; ++button) {
            uint32_t key = machine.settings.KeyBindings[c.bindingBase + button];
            handleKeyDown(key);
            strobe(c.port);
            std::vector<uint8_t> reads = readTimes(c.port, 25);
            handleKeyUp(key);
            for (int step = 0; step < 24; ++step) {
                EXPECT_EQ(reads[step], c.idle | (step == button)) << std::hex << c.port << " button " << button
                                                                   << " step " << step;
            }
            EXPECT_EQ(reads[24], c.idle | (button == 0)) << "the 25th read is A again";
        }
    }
}

TEST_F(ControllerTest, AStrobeHeldHighDoesNotHoldThePortAtA) {
    handleKeyDown(KeyZ);  // A
    handleKeyDown(KeyX);  // B
    cpuWrite(Joypad1, 1);
    EXPECT_EQ(readTimes(Joypad1, 3), (std::vector<uint8_t>{0x11, 0x11, 0x10}));
    cpuWrite(Joypad1, 1);
    EXPECT_EQ(cpuRead(Joypad1), 0x10) << "only a write of 0 goes back to A";
}

// Each register resets only its own port's position.
TEST_F(ControllerTest, EachPortIsResetOnlyByItsOwnStrobe) {
    struct Case {
        uint16_t strobed;
        uint8_t port1Position, port2Position;
    };
    for (Case c : {Case{Joypad1, 0, 3}, Case{Joypad2, 3, 0}}) {
        strobe(Joypad1);
        strobe(Joypad2);
        readTimes(Joypad1, 3);
        readTimes(Joypad2, 3);
        strobe(c.strobed);
        EXPECT_EQ(machine.input.ports[0].position, c.port1Position) << std::hex << c.strobed;
        EXPECT_EQ(machine.input.ports[1].position, c.port2Position) << std::hex << c.strobed;
    }
}

TEST_F(ControllerTest, AKeyBoundTwicePressesOnlyTheLowerEntryOfEachPort) {
    uint32_t* bindings = machine.settings.KeyBindings;
    bindings[3] = KeyZ;          // port 1 Start shares Z with A
    bindings[9 + 7] = KeyZ;      // port 2 Right too
    bindings[9 + 2] = KeyRight;  // port 2 Select shares Right with port 1 Right
    handleKeyDown(KeyZ);
    handleKeyDown(KeyRight);
    const uint8_t* port1 = machine.input.ports[0].latches;
    const uint8_t* port2 = machine.input.ports[1].latches;
    EXPECT_EQ(std::vector<uint8_t>(port1, port1 + 8), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(port2, port2 + 8), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 1}));
    handleKeyUp(KeyZ);
    EXPECT_EQ(port1[0], 0);
    EXPECT_EQ(port2[7], 0);
    EXPECT_EQ(port1[7], 1);
}

// A button is down while its key or its gamepad button holds it; each source
// lets go only of its own hold, and a pad acts only when its buttons change.
TEST_F(ControllerTest, KeysAndGamepadButtonsAddUpOnTheLatches) {
    enum Kind { KeyDown, KeyUp, Pad };
    struct Step {
        Kind kind;
        int port;
        uint32_t value;  // a key code, or the pad's buttons (bit 0 A ... bit 7 Right)
        uint8_t port1A, port2Start, port2Right;
    };
    const Step steps[] = {
        {KeyDown, 0, KeyZ, 1, 0, 0}, {Pad, 0, 0x01, 1, 0, 0},     {KeyUp, 0, KeyZ, 1, 0, 0},
        {Pad, 0, 0x00, 0, 0, 0},     {Pad, 1, 0x88, 0, 1, 1},     {KeyDown, 1, KeyK, 0, 1, 1},
        {Pad, 1, 0x08, 0, 1, 1},     {KeyUp, 1, KeyK, 0, 1, 0},   {Pad, 1, 0x00, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.kind == KeyDown) handleKeyDown(s.value);
        if (s.kind == KeyUp) handleKeyUp(s.value);
        if (s.kind == Pad) setGamepadButtons(s.port, static_cast<uint8_t>(s.value));
        EXPECT_EQ(machine.input.ports[0].latches[0], s.port1A) << "step " << i;
        EXPECT_EQ(machine.input.ports[1].latches[3], s.port2Start) << "step " << i;
        EXPECT_EQ(machine.input.ports[1].latches[7], s.port2Right) << "step " << i;
    }
    // A held pad button after a power-on counts again only when it is pressed anew.
    setGamepadButtons(0, 0x01);
    machine.input.ports[0].latches[0] = 0;
    setGamepadButtons(0, 0x01);
    EXPECT_EQ(machine.input.ports[0].latches[0], 0);
    // Port 2 holding a paddle takes nothing from a pad.
    machine.input.ports[1].deviceType = DevicePaddle;
    setGamepadButtons(1, 0xFF);
    EXPECT_EQ(std::count(machine.input.ports[1].latches, machine.input.ports[1].latches + 8, 1), 0);
}

TEST_F(ControllerTest, OneReadOfJoypad1TakesTheCoinAndEachKeyDownInsertsAnother) {
    handleKeyDown(KeyF1);
    EXPECT_EQ(readTimes(Joypad1, 2), (std::vector<uint8_t>{0x30, 0x10}));
    EXPECT_EQ(cpuRead(Joypad2) & 0x20, 0) << "the coin shows on $4016 only";
    handleKeyDown(KeyF1);  // auto-repeat
    handleKeyUp(KeyF1);
    EXPECT_EQ(cpuRead(Joypad1) & 0x20, 0) << "key up takes it back";
}

class PaddleTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        machine.input.ports[1].deviceType = DevicePaddle;
    }
};

TEST_F(PaddleTest, KeysMoveItByFiveWithin98And242) {
    struct Case {
        uint8_t from;
        uint32_t key;
        uint8_t to;
    };
    const Case cases[] = {
        {172, KeyK, 177}, {172, KeyH, 167}, {242, KeyK, 242}, {100, KeyH, 98}, {98, KeyH, 98},
        {240, KeyK, 242}, {172, KeyR, 172}, {172, KeyU, 172},  // button and a joypad-only key
    };
    for (Case c : cases) {
        machine.input.paddlePosition = c.from;
        handleKeyDown(c.key);
        EXPECT_EQ(machine.input.paddlePosition, c.to) << int(c.from) << " key " << c.key;
        handleKeyUp(c.key);
        EXPECT_EQ(machine.input.paddlePosition, c.to) << "key up does not move it";
    }
    EXPECT_EQ(machine.input.ports[1].latches[4], 0) << "a paddle has no joypad buttons";
}

TEST_F(PaddleTest, SendsItsPositionInvertedMostSignificantBitFirstAndItsButtonOnJoypad1) {
    machine.input.paddlePosition = 0b10110010;
    strobe(Joypad2);
    std::vector<uint8_t> reads = readTimes(Joypad2, 24);
    const std::vector<uint8_t> inverted{0x40, 0x42, 0x40, 0x40, 0x42, 0x42, 0x40, 0x42};
    EXPECT_EQ(std::vector<uint8_t>(reads.begin(), reads.begin() + 8), inverted);
    EXPECT_EQ(std::vector<uint8_t>(reads.begin() + 8, reads.end()), std::vector<uint8_t>(16, 0x40));

    EXPECT_EQ(cpuRead(Joypad1) & 0x02, 0);
    handleKeyDown(KeyR);
    EXPECT_EQ(cpuRead(Joypad1) & 0x02, 0x02);
    handleKeyUp(KeyR);
    EXPECT_EQ(cpuRead(Joypad1) & 0x02, 0);
}

}  // namespace
}  // namespace varkel::test
