#pragma once
#include <QKeyCombination>
#include <QKeyEvent>
#include <QString>
#include <cstdint>
#include <optional>

namespace varkel::platform {

// Virtual-key codes the program names; a letter or a main-key digit is its
// character's code ('Z' is 90).
constexpr uint32_t KeyBackspace = 0x08;
constexpr uint32_t KeyDigit0 = 0x30;   // the main keys' 0 to 9 in a run
constexpr uint32_t KeyKeypad0 = 0x60;  // the number pad's 0 to 9 in a run
constexpr uint32_t KeyF1 = 0x70;       // F1 to F24 in a run
constexpr uint32_t functionKey(int number) { return KeyF1 + static_cast<uint32_t>(number - 1); }
// What a shortcut code adds to its key's code for Shift and for Ctrl.
constexpr uint32_t ShortcutShift = 0x2000;
constexpr uint32_t ShortcutCtrl = 0x4000;

// The Windows virtual-key code of a Qt key event, the numbers the key
// bindings hold (Z is 90, the Up arrow 38, F1 112); nothing for keys without one.
std::optional<uint32_t> virtualKeyCode(const QKeyEvent& event);
std::optional<uint32_t> virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// A menu shortcut written as a virtual-key code plus $2000 for Shift and
// $4000 for Ctrl (F9 is 120, Ctrl+F9 16504) as a Qt key combination.
QKeyCombination shortcutFromKeyCode(uint32_t shortcutCode);

// A binding as the Options form shows it: Qt's name of the key that gives
// the code, then the code, "Z (90)" or "Up (38)"; a code no key gives shows alone.
QString keyName(uint32_t keyCode);

}  // namespace varkel::platform
