#include "platform/sdl/gamepads.h"

#include <SDL.h>

#include <algorithm>

#include "core/record/input_state.h"

namespace varkel::platform {

namespace {

enum JoypadBit : uint8_t { BitA = 1 << ButtonA, BitB = 1 << ButtonB, BitSelect = 1 << ButtonSelect,
                           BitStart = 1 << ButtonStart, BitUp = 1 << ButtonUp, BitDown = 1 << ButtonDown,
                           BitLeft = 1 << ButtonLeft, BitRight = 1 << ButtonRight };

// The standard layout, in PadControl order.
constexpr PadBindings StandardBindings = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
};

static_assert(SDL_CONTROLLER_BUTTON_MAX <= 32, "heldButtons has a bit for every button");

// Half of the stick's travel from the centre.
constexpr Sint16 StickThreshold = 16384;

uint8_t stickBits(SDL_GameController* pad) {
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    uint8_t bits = 0;
    if (x < -StickThreshold) bits |= BitLeft;
    if (x > StickThreshold) bits |= BitRight;
    if (y < -StickThreshold) bits |= BitUp;  // the stick's y grows downwards
    if (y > StickThreshold) bits |= BitDown;
    return bits;
}

SDL_JoystickID instanceOf(SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

bool buttonHeld(SDL_GameController* pad, int button) {
    return button != NoPadButton && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button));
}

}  // namespace

PadBindings Gamepads::standardBindings() { return StandardBindings; }

std::string Gamepads::buttonName(int button) {
    const char* name = button == NoPadButton ? nullptr
                                             : SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return name ? name : "-";
}

Gamepads::Gamepads() {
    // The program handles its own signals; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    subsystemStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystemStarted) return;
    // The state is read by polling; no one would drain SDL's event queue.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    poll();
}

Gamepads::~Gamepads() {
    if (!subsystemStarted) return;
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::poll() {
    if (!subsystemStarted) return;
    SDL_GameControllerUpdate();  // also finds devices plugged in or out
    closeDetached();
    openConnected();
}

void Gamepads::closeDetached() {
    std::erase_if(pads, [](SDL_GameController* pad) {
        if (SDL_GameControllerGetAttached(pad)) return false;
        SDL_GameControllerClose(pad);
        return true;
    });
}

void Gamepads::openConnected() {
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        const bool known = std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* pad) { return instanceOf(pad) == id; });
        if (known) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(device)) pads.push_back(pad);
    }
}

SDL_GameController* Gamepads::padOf(int port) const {
    return port >= 0 && port < Ports && static_cast<size_t>(port) < pads.size() ? pads[static_cast<size_t>(port)] : nullptr;
}

uint8_t Gamepads::buttons(int port) const {
    SDL_GameController* pad = padOf(port);
    if (!pad) return 0;
    uint8_t bits = stickBits(pad);
    for (int button = 0; button < JoypadButtons; ++button) {
        if (buttonHeld(pad, bindings[port][button])) bits |= static_cast<uint8_t>(1u << button);
    }
    return bits;
}

bool Gamepads::holds(int port, PadControl control) const {
    SDL_GameController* pad = padOf(port);
    return pad && buttonHeld(pad, bindings[port][control]);
}

uint32_t Gamepads::heldButtons(int port) const {
    SDL_GameController* pad = padOf(port);
    uint32_t held = 0;
    for (int button = 0; pad && button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        if (buttonHeld(pad, button)) held |= 1u << button;
    }
    return held;
}

std::string Gamepads::name(int port) const {
    SDL_GameController* pad = padOf(port);
    if (!pad) return {};
    const char* padName = SDL_GameControllerName(pad);
    return padName ? padName : "Gamepad";
}

}  // namespace varkel::platform
