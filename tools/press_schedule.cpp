#include "tools/press_schedule.h"

#include "core/input/keyboard_mouse.h"
#include "core/record/machine_state.h"

namespace varkel::runner {

namespace {

template <typename KeyHandler>
void sendButtonKeys(uint8_t buttons, KeyHandler handler) {
    for (int button = 0; button < JoypadButtons; ++button) {
        if (buttons >> button & 1) handler(machine.settings.KeyBindings[BindPort1A + button]);
    }
}

}  // namespace

void PressSchedule::playUpTo(long frame) {
    while (played < frame) playFrame(++played);
}

// Releases come first, so a press that starts as another ends keeps its buttons held.
void PressSchedule::playFrame(long frame) const {
    for (const ButtonPress& press : presses) {
        if (frame > press.frame && frame - press.frame == press.frames) sendButtonKeys(press.buttons, handleKeyUp);
    }
    for (const ButtonPress& press : presses) {
        if (press.frame == frame) sendButtonKeys(press.buttons, handleKeyDown);
    }
}

}  // namespace varkel::runner
