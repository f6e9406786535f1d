#include "platform/sdl/gamepads.h"

#include <SDL.h>

#include <algorithm>

#include "core/record/input_state.h"

namespace varkel::platform {

namespace {

enum JoypadBit : uint8_t { BitA = 1 << ButtonA, BitB = 1 << ButtonB, BitSelect = 1 << ButtonSelect,
                           BitStart = 1 << ButtonStart, BitUp = 1 << ButtonUp, BitDown = 1 << ButtonDown,
                           BitLeft = 1 << ButtonLeft, BitRight = 1 << ButtonRight };

struct ButtonBit {
    SDL_GameControllerButton button;
    uint8_t bit;
};
constexpr ButtonBit ButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_A, BitA},           {SDL_CONTROLLER_BUTTON_X, BitB},
    {SDL_CONTROLLER_BUTTON_BACK, BitSelect},   {SDL_CONTROLLER_BUTTON_START, BitStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, BitUp},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, BitDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, BitLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BitRight},
};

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

}  // namespace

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
    for (const ButtonBit& entry : ButtonBits) {
        if (SDL_GameControllerGetButton(pad, entry.button)) bits |= entry.bit;
    }
    return bits;
}

std::string Gamepads::name(int port) const {
    SDL_GameController* pad = padOf(port);
    if (!pad) return {};
    const char* padName = SDL_GameControllerName(pad);
    return padName ? padName : "Gamepad";
}

}  // namespace varkel::platform
