#pragma once
#include <cstdint>

namespace varkel {

enum DeviceType : uint8_t { DeviceJoypad = 0, DevicePaddle = 1, DeviceZapper = 2 };

constexpr int SerialSteps = 24;
// A joypad's buttons in the order it reports them: the bit numbers of the
// button bytes and the order of each port's key bindings.
enum JoypadButton : int { ButtonA, ButtonB, ButtonSelect, ButtonStart, ButtonUp, ButtonDown, ButtonLeft, ButtonRight };
constexpr int JoypadButtons = ButtonRight + 1;

// KeyBindings entries: port 1's buttons from 0, port 2's from 9, in button order.
// The paddle reuses port 2's A, Left and Right keys.
enum KeyBindingEntry : int {
    BindPort1A = 0,
    BindCoin = 8,
    BindPort2A = 9,
    BindPaddleButton = BindPort2A,
    BindPaddleLeft = 15,
    BindPaddleRight = 16,
};
constexpr int KeyBindingCount = BindPort2A + JoypadButtons;

struct ControllerPort {
    uint8_t deviceType = DeviceJoypad;
    uint8_t latches[SerialSteps] = {};
    uint8_t position = 0;
    uint8_t strobe = 0;
};

struct InputState {
    ControllerPort ports[2];
    uint8_t paddleButton = 0;
    uint8_t paddlePosition = 0;
    uint8_t zapperTrigger = 0;
    uint8_t zapperLight = 0;
    int16_t mouseX = 0;
    int16_t mouseY = 0;
    uint8_t coinInserted = 0;
    // Per port, the joypad buttons held on the keyboard and on a gamepad (bit
    // 0 A ... bit 7 Right); a latch is set while either holds its button.
    uint8_t keyboardButtons[2] = {};
    uint8_t gamepadButtons[2] = {};
};

// One decoded Game Genie code; `compare` is used by 8-letter codes only.
struct GenieCode {
    uint8_t eightLetters = 0;
    uint16_t address = 0;
    uint8_t value = 0;
    uint8_t compare = 0;
};

constexpr int MaxGenieCodes = 50;

struct GenieTable {
    GenieCode genieCodes[MaxGenieCodes];
    int32_t genieCodeCount = 0;
};

}  // namespace varkel
