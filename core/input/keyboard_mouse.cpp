#include "core/input/keyboard_mouse.h"

#include <algorithm>

#include "core/input/joypad_buttons.h"
#include "core/record/machine_state.h"

namespace varkel {

namespace {

constexpr int PaddleStep = 5;
constexpr int PaddleLowest = 98;
constexpr int PaddleHighest = 242;

bool boundTo(int entry, uint32_t keyCode) { return machine.settings.KeyBindings[entry] == keyCode; }

// Only the first button bound to the key changes: two buttons sharing a key
// press the one with the lower entry.
void setFirstButtonBoundTo(uint32_t keyCode, int port, int firstEntry, uint8_t held) {
    for (int button = 0; button < JoypadButtons; ++button) {
        if (boundTo(firstEntry + button, keyCode)) {
            holdJoypadButton(port, button, ButtonSource::Keyboard, held != 0);
            return;
        }
    }
}

// Every key-down counts, auto-repeat included, so a held key keeps moving it.
void paddleKeyDown(uint32_t keyCode) {
    InputState& input = machine.input;
    int position = input.paddlePosition;
    if (boundTo(BindPaddleButton, keyCode)) {
        input.paddleButton = 1;
    } else if (boundTo(BindPaddleLeft, keyCode)) {
        position -= PaddleStep;
    } else if (boundTo(BindPaddleRight, keyCode)) {
        position += PaddleStep;
    }
    input.paddlePosition = static_cast<uint8_t>(std::clamp(position, PaddleLowest, PaddleHighest));
}

void keyChanged(uint32_t keyCode, uint8_t held) {
    InputState& input = machine.input;
    if (boundTo(BindCoin, keyCode)) input.coinInserted = held;
    if (input.ports[0].deviceType == DeviceJoypad) setFirstButtonBoundTo(keyCode, 0, BindPort1A, held);
    switch (input.ports[1].deviceType) {
        case DeviceJoypad:
            setFirstButtonBoundTo(keyCode, 1, BindPort2A, held);
            break;
        case DevicePaddle:
            if (held) {
                paddleKeyDown(keyCode);
            } else if (boundTo(BindPaddleButton, keyCode)) {
                input.paddleButton = 0;
            }
            break;
        default:
            break;  // the Zapper takes no keys
    }
}

bool zapperOnPort2() { return machine.input.ports[1].deviceType == DeviceZapper; }

}  // namespace

void handleKeyDown(uint32_t keyCode) { keyChanged(keyCode, 1); }
void handleKeyUp(uint32_t keyCode) { keyChanged(keyCode, 0); }

void handleMouseDown(int, int) {
    if (zapperOnPort2()) machine.input.zapperTrigger = 1;
}

// Only the low 8 bits of each coordinate are kept: x = 300 aims at column 44.
void handleMouseMove(int x, int y) {
    if (!zapperOnPort2()) return;
    machine.input.mouseX = static_cast<int16_t>(x & 0xFF);
    machine.input.mouseY = static_cast<int16_t>(y & 0xFF);
}

void handleMouseUp(int, int) {
    if (zapperOnPort2()) machine.input.zapperTrigger = 0;
}

}  // namespace varkel
