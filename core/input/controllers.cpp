#include "core/input/controllers.h"

#include "core/record/machine_state.h"

namespace varkel {

namespace {

constexpr uint8_t Joypad2OpenBits = 0x40;
constexpr int ZapperBoxSize = 8;

// Bit 3: the frame's light test saw a sprite; bit 4: the trigger is released.
// Joypad reads carry these bits too.
uint8_t zapperBits() {
    const InputState& input = machine.input;
    return static_cast<uint8_t>(input.zapperLight << 3 | (input.zapperTrigger ^ 1) << 4);
}

// The step this read returns; the position moves on whatever the strobe holds.
uint8_t takeStep(ControllerPort& port) {
    uint8_t step = port.position;
    port.position = static_cast<uint8_t>((step + 1) % SerialSteps);
    return step;
}

// The paddle sends its position most significant bit first, inverted, in bit 1.
uint8_t paddleBit(uint8_t step) {
    uint8_t positionBit = (machine.input.paddlePosition >> (7 - step)) & 1;
    return static_cast<uint8_t>((positionBit ^ 1) << 1);
}

uint8_t readJoypad1() {
    InputState& input = machine.input;
    ControllerPort& port = input.ports[0];
    uint8_t value = 0;
    if (input.ports[1].deviceType == DevicePaddle) value |= static_cast<uint8_t>(input.paddleButton << 1);
    value |= static_cast<uint8_t>(input.coinInserted << 5);
    input.coinInserted = 0;  // one read takes the coin
    if (port.deviceType == DeviceJoypad) value |= port.latches[port.position] | zapperBits();
    takeStep(port);
    return value;
}

uint8_t readJoypad2() {
    ControllerPort& port = machine.input.ports[1];
    uint8_t value = Joypad2OpenBits;
    switch (port.deviceType) {
        case DeviceJoypad:
            value |= port.latches[port.position] | zapperBits();
            break;
        case DevicePaddle:
            value |= port.position < 8 ? paddleBit(port.position) : port.latches[port.position];
            break;
        case DeviceZapper:
            value |= zapperBits();
            break;
        default:
            break;
    }
    takeStep(port);
    return value;
}

void writeStrobe(ControllerPort& port, uint8_t value) {
    port.strobe = value & 1;
    if ((value & 1) == 0) port.position = 0;
}

bool boxCovers(int boxStart, int point) { return boxStart <= point && point < boxStart + ZapperBoxSize; }

bool pointerOverSprite(const uint8_t* sprite) {
    const InputState& input = machine.input;
    int top = (sprite[0] + 1) & 0xFF;
    return boxCovers(sprite[3], input.mouseX) && boxCovers(top, input.mouseY);
}

bool pointerOnPicture() {
    const InputState& input = machine.input;
    return input.mouseX >= 0 && input.mouseX <= FrameWidth && input.mouseY >= 0 &&
           input.mouseY <= machine.timing.visibleLines;
}

}  // namespace

uint8_t readControllerPort(int port) { return port == 0 ? readJoypad1() : readJoypad2(); }

void writeJoypad1Strobe(uint8_t value) {
    writeStrobe(machine.input.ports[0], value);
    if (auto board = machine.boardHooks.portWritten) board(value);  // the VS System switches CHR here
}

void writeJoypad2Strobe(uint8_t value) { writeStrobe(machine.input.ports[1], value); }

// The gun sees light when the pointer is over any sprite's 8 x 8 box, whatever
// its pixels, size or visibility; the background never lights it.
void zapperLightTest() {
    InputState& input = machine.input;
    input.zapperLight = 0;
    if (!pointerOnPicture()) return;
    for (int entry = 0; entry < 64 && !input.zapperLight; ++entry) {
        input.zapperLight = pointerOverSprite(machine.ppu.oam + 4 * entry);
    }
}

}  // namespace varkel
