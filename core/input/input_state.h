#pragma once
#include <cstdint>

namespace varkel {

enum DeviceType : uint8_t { DeviceJoypad = 0, DevicePaddle = 1, DeviceZapper = 2 };

struct ControllerPort {
    uint8_t deviceType = DeviceJoypad;
    uint8_t latches[24] = {};
    uint8_t position = 0;
    uint8_t strobe = 0;
};

struct InputState {
    ControllerPort ports[2];
    uint8_t paddleButton = 0;
    uint8_t paddlePosition = 0;
    uint8_t zapperTrigger = 0;
    uint8_t zapperLight = 0;
    int16_t mouseX = 0;
    int16_t mouseY = 0;
    uint8_t coinInserted = 0;
};

struct GenieCode {
    uint16_t address = 0;
    uint8_t value = 0;
    uint8_t compareValue = 0;
    uint8_t eightLetters = 0;
};

constexpr int MaxGenieCodes = 50;

struct GenieTable {
    GenieCode codes[MaxGenieCodes];
    int32_t genieCodeCount = 0;
};

}  // namespace varkel
