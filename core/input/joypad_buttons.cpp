#include "core/input/joypad_buttons.h"

#include "core/record/machine_state.h"

namespace varkel {

namespace {

uint8_t& sourceButtons(int port, ButtonSource source) {
    InputState& input = machine.input;
    return source == ButtonSource::Keyboard ? input.keyboardButtons[port] : input.gamepadButtons[port];
}

void updateLatch(int port, int button) {
    const InputState& input = machine.input;
    const uint8_t held = input.keyboardButtons[port] | input.gamepadButtons[port];
    machine.input.ports[port].latches[button] = (held >> button) & 1;
}

}  // namespace

void holdJoypadButton(int port, int button, ButtonSource source, bool held) {
    uint8_t& buttons = sourceButtons(port, source);
    const uint8_t bit = static_cast<uint8_t>(1u << button);
    buttons = held ? buttons | bit : buttons & ~bit;
    updateLatch(port, button);
}

void setGamepadButtons(int port, uint8_t buttons) {
    if (machine.input.ports[port].deviceType != DeviceJoypad) return;
    const uint8_t changed = buttons ^ machine.input.gamepadButtons[port];
    for (int button = 0; button < JoypadButtons; ++button) {
        if ((changed >> button) & 1) holdJoypadButton(port, button, ButtonSource::Gamepad, (buttons >> button) & 1);
    }
}

}  // namespace varkel
