#include "app/play_controls.h"

#include <QEvent>
#include <algorithm>

#include "core/input/joypad_buttons.h"
#include "core/machine/frame_skip.h"
#include "core/machine/run_control.h"
#include "core/record/machine_state.h"
#include "platform/qt/qt_host.h"
#include "platform/sdl/gamepads.h"

namespace varkel::app {

namespace {

constexpr uint8_t TurboABit = 1u << ButtonA;
constexpr uint8_t TurboBBit = 1u << ButtonB;

bool boundToJoypad(uint32_t keyCode) {
    const uint32_t* bindings = machine.settings.KeyBindings;
    return std::find(bindings, bindings + KeyBindingCount, keyCode) != bindings + KeyBindingCount;
}

// The turbo buttons are down on every other frame: 30 presses a second under NTSC.
bool turboPhaseDown() { return machine.frame.framesCompleted % 2 == 0; }

// Sets or clears `bit` of `bits` for every port whose key is `keyCode`.
bool setTurboBits(const std::array<uint32_t, 2>& keys, uint32_t keyCode, uint8_t bit, bool held,
                  std::array<uint8_t, 2>& bits) {
    bool found = false;
    for (int port = 0; port < 2; ++port) {
        if (keys[port] != PlayKeys::NoKey && keys[port] == keyCode) {
            bits[port] = held ? bits[port] | bit : bits[port] & ~bit;
            found = true;
        }
    }
    return found;
}

}  // namespace

PlayControls::PlayControls(platform::QtHost& qtHost, QObject* mainWindow, std::function<void()> runFrame)
    : QObject(mainWindow), host(qtHost), runOneFrame(std::move(runFrame)) {
    mainWindow->installEventFilter(this);
}

bool PlayControls::keyChanged(uint32_t keyCode, bool down) {
    if (keyCode == PlayKeys::NoKey || boundToJoypad(keyCode)) return false;
    bool played = setTurboBits(keys.turboA, keyCode, TurboABit, down, turboKeysHeld);
    played = setTurboBits(keys.turboB, keyCode, TurboBBit, down, turboKeysHeld) || played;
    if (played) applyJoypads();
    if (keyCode == keys.fastForward) {
        fastForwardKeyHeld = down;
        applyFastForward();
        played = true;
    }
    if (keyCode == keys.frameAdvance) {
        if (down) advanceFrame();  // each press (and auto-repeat) is a frame; letting go is none
        played = true;
    }
    return played;
}

void PlayControls::framePumped(const platform::Gamepads& pads) {
    if (stopAtFrame != 0 && machine.run.running && machine.frame.framesCompleted >= stopAtFrame) requestStop();
    for (int port = 0; port < 2; ++port) {
        padButtons[port] = pads.buttons(port);
        turboPadsHeld[port] = static_cast<uint8_t>((pads.holds(port, platform::PadTurboA) ? TurboABit : 0) |
                                                   (pads.holds(port, platform::PadTurboB) ? TurboBBit : 0));
    }
    fastForwardPadHeld = pads.holds(0, platform::PadFastForward);
    applyJoypads();
    applyFastForward();
}

// While stopped (auto-repeat included) each press runs one frame and shows
// it; a press that comes while that frame runs is dropped.
void PlayControls::advanceFrame() {
    if (machine.run.running || stopAtFrame != 0) return;
    stopAtFrame = machine.frame.framesCompleted + 1;
    drawComingFrame();
    runOneFrame();
    stopAtFrame = 0;
}

// The pads' buttons and the turbo controls share the joypads' gamepad source,
// so a turbo let go never lets go of a button a key holds.
void PlayControls::applyJoypads() {
    for (int port = 0; port < 2; ++port) {
        const uint8_t turbo = turboPhaseDown() ? static_cast<uint8_t>(turboKeysHeld[port] | turboPadsHeld[port]) : 0;
        setGamepadButtons(port, padButtons[port] | turbo);
    }
}

void PlayControls::applyFastForward() {
    const bool held = fastForwardKeyHeld || fastForwardPadHeld;
    if (held == fastForwarding) return;
    fastForwarding = held;
    host.setFastForward(held);
    if (held) emit announced(QStringLiteral("Fast-forward"));
}

// A window that loses the focus never sees its keys come up.
void PlayControls::releaseAll() {
    fastForwardKeyHeld = false;
    turboKeysHeld = {};
    applyJoypads();
    applyFastForward();
}

bool PlayControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) releaseAll();
    return QObject::eventFilter(watched, event);
}

}  // namespace varkel::app
