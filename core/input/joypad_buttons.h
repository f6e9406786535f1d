#pragma once
#include <cstdint>

namespace varkel {

// Where a joypad button is held from. The two sources add up: a button stays
// down while either holds it.
enum class ButtonSource : uint8_t { Keyboard, Gamepad };

// Presses or releases one button (0 A ... 7 Right) of a port from one source
// and sets its latch to what both sources hold.
void holdJoypadButton(int port, int button, ButtonSource source, bool held);
// The buttons a port's gamepad holds now, bit 0 A ... bit 7 Right. Only the
// buttons that changed act on the latches, as a key acts only when it goes
// down or up; a port that is not a joypad ignores them.
void setGamepadButtons(int port, uint8_t buttons);

}  // namespace varkel
