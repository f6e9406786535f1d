#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace varkel::platform {

// What a pad button can be bound to: the joypad's buttons in their bit order,
// then the program's own play controls.
enum PadControl : int {
    PadTurboA = 8,  // 0-7: A, B, Select, Start, Up, Down, Left, Right
    PadTurboB,
    PadFastForward,
    PadControls
};
// An SDL game controller button number, or none.
constexpr int NoPadButton = -1;
using PadBindings = std::array<int, PadControls>;

// Gamepads through SDL's game controller subsystem. The first two connected
// pads drive joypad 1 and 2, each through its port's bindings; by default
// with the usual layout: A and B are the lower and left face buttons, Back is
// Select, Start is Start, the d-pad gives the arrows, the right and upper
// face buttons are Turbo A and B and the right shoulder fast-forwards. The
// left stick pushed beyond half way always gives the arrows too. Everything
// runs on the thread that polls; without SDL's input devices there are
// simply no pads.
class Gamepads {
public:
    static constexpr int Ports = 2;
    static PadBindings standardBindings();
    // SDL's short name of a button ("a", "dpup", "leftshoulder"); "-" for none.
    static std::string buttonName(int button);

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
    // Whether the port's pad holds the button bound to a control.
    bool holds(int port, PadControl control) const;
    // Every button the port's pad holds, bit n for SDL button n.
    uint32_t heldButtons(int port) const;
    // The name of the port's pad; empty without one.
    std::string name(int port) const;

    void bind(int port, int control, int button) { bindings[port][control] = button; }
    int binding(int port, int control) const { return bindings[port][control]; }

private:
    void closeDetached();
    void openConnected();
    _SDL_GameController* padOf(int port) const;

    std::vector<_SDL_GameController*> pads;  // in the order they were found
    std::array<PadBindings, Ports> bindings{standardBindings(), standardBindings()};
    bool subsystemStarted = false;
};

}  // namespace varkel::platform
