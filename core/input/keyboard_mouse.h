#pragma once
#include <cstdint>

namespace varkel {

// The main window's key events (KeyDownEv / KeyUpEv), with the key's
// Windows virtual-key code as KeyBindings holds it.
void handleKeyDown(uint32_t keyCode);
void handleKeyUp(uint32_t keyCode);
// Mouse events over the main window, in client coordinates.
void handleMouseDown(int x, int y);
void handleMouseMove(int x, int y);
void handleMouseUp(int x, int y);

}  // namespace varkel
