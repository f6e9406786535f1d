#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace varkel::platform {

// Gamepads through SDL's game controller subsystem. The first two connected
// pads drive joypad 1 and 2 with the usual layout: A and B are the lower and
// left face buttons, Back is Select, Start is Start, and the d-pad or the
// left stick pushed beyond half way are the arrows. Everything runs on the
// thread that polls; without SDL's input devices there are simply no pads.
class Gamepads {
public:
    static constexpr int Ports = 2;

    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool started() const { return subsystemStarted; }
    // Picks up pads plugged in or out and takes their buttons' state.
    void poll();
    // The joypad buttons the port's pad holds: bit 0 A, B, Select, Start, Up,
    // Down, Left, bit 7 Right. 0 without a pad.
    uint8_t buttons(int port) const;
    // The name of the port's pad; empty without one.
    std::string name(int port) const;

private:
    void closeDetached();
    void openConnected();
    _SDL_GameController* padOf(int port) const;

    std::vector<_SDL_GameController*> pads;  // in the order they were found
    bool subsystemStarted = false;
};

}  // namespace varkel::platform
