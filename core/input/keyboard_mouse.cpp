#include "core/input/keyboard_mouse.h"

namespace varkel {

// Placeholders until the controllers are wired to the keyboard and mouse.
void handleKeyDown(uint32_t) {}
void handleKeyUp(uint32_t) {}
void handleMouseDown(int, int) {}
void handleMouseMove(int, int) {}
void handleMouseUp(int, int) {}

}  // namespace varkel
