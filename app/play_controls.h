#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace varkel::platform {
class Gamepads;
class QtHost;
}  // namespace varkel::platform

namespace varkel::app {

// The keys of the controls that play the game rather than press its
// joypads: held fast-forward, frame advance while stopped, and Turbo A and B
// of each joypad. Like the joypad keys they start at their defaults every run.
struct PlayKeys {
    static constexpr uint32_t NoKey = 0;  // no key gives code 0
    uint32_t fastForward = 0x09;          // Tab
    uint32_t frameAdvance = 0xDC;         // backslash
    std::array<uint32_t, 2> turboA{0x41, NoKey};  // A on joypad 1
    std::array<uint32_t, 2> turboB{0x53, NoKey};  // S on joypad 1
};

// Applies the play controls from the main window's keys and the gamepads.
// A key that a joypad binding uses stays the joypad's, as the state keys do.
class PlayControls : public QObject {
    Q_OBJECT
public:
    // `runOneFrame` runs the stopped emulation until the stop this object
    // asks for at the next frame's end; it may refuse (no cartridge).
    PlayControls(platform::QtHost& host, QObject* mainWindow, std::function<void()> runOneFrame);

    // The main window's keys going down (`down`) or up, first: true when the
    // key was a play control.
    bool keyChanged(uint32_t keyCode, bool down);
    // Once a frame (and at every pump while stopped), after the pads were
    // polled: hands the joypads what the pads and the turbo controls hold,
    // starts or ends fast-forward, ends an advanced frame.
    void framePumped(const platform::Gamepads& pads);

    PlayKeys keys;

signals:
    // A short line for the player ("Fast-forward") when a control starts.
    void announced(const QString& message);

private:
    void advanceFrame();
    void applyJoypads();
    void applyFastForward();
    void releaseAll();
    bool eventFilter(QObject* watched, QEvent* event) override;

    platform::QtHost& host;
    std::function<void()> runOneFrame;
    bool fastForwardKeyHeld = false;
    bool fastForwardPadHeld = false;
    bool fastForwarding = false;
    std::array<uint8_t, 2> turboKeysHeld{};  // bit 0 Turbo A, bit 1 Turbo B
    std::array<uint8_t, 2> turboPadsHeld{};
    std::array<uint8_t, 2> padButtons{};
    uint64_t stopAtFrame = 0;  // the advanced frame's number while one runs
};

}  // namespace varkel::app
