#pragma once
#include <QKeyCombination>
#include <QKeyEvent>
#include <QString>
#include <cstdint>
#include <optional>

namespace varkel::platform {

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
