/*
 * Translates between Qt key values and virtual-key codes in both directions. Towards a code,
 * virtualKeyCode tries the number pad first when the keypad modifier is set, then the letter,
 * digit and function-key runs by arithmetic, then a table search. Back from a code, qtKeyOf and
 * keypadKeyOf read the same tables by their other column, for shortcutFromKeyCode and keyName.
 * Several Qt keys can share one code, so a round trip may end at another key: Enter gives 0x0D,
 * which reads back as Return.
 */
#include "platform/qt/key_codes.h"

#include <QKeySequence>
#include <array>

namespace varkel::platform {

namespace {

// One table row, searched by either column. Rows may share a virtualKey, and the search by code
// stops at the first, so row order decides which key a code reads back as: Tab stands before
// Backtab, and 0x09 therefore gives Tab.
struct KeyPair {
    int qtKey;
    uint32_t virtualKey;
};

// Keys outside the letter, digit and function-key runs. The shifted symbols
// of a US keyboard are listed with their key's code, so a key reads the same
// with or without Shift.
constexpr std::array OtherKeys{
    KeyPair{Qt::Key_Backspace, 0x08}, KeyPair{Qt::Key_Tab, 0x09},        KeyPair{Qt::Key_Backtab, 0x09},
    KeyPair{Qt::Key_Clear, 0x0C},     KeyPair{Qt::Key_Return, 0x0D},     KeyPair{Qt::Key_Enter, 0x0D},
    KeyPair{Qt::Key_Shift, 0x10},     KeyPair{Qt::Key_Control, 0x11},    KeyPair{Qt::Key_Alt, 0x12},
    KeyPair{Qt::Key_AltGr, 0x12},     KeyPair{Qt::Key_Pause, 0x13},      KeyPair{Qt::Key_CapsLock, 0x14},
    KeyPair{Qt::Key_Escape, 0x1B},    KeyPair{Qt::Key_Space, 0x20},      KeyPair{Qt::Key_PageUp, 0x21},
    KeyPair{Qt::Key_PageDown, 0x22},  KeyPair{Qt::Key_End, 0x23},        KeyPair{Qt::Key_Home, 0x24},
    KeyPair{Qt::Key_Left, 0x25},      KeyPair{Qt::Key_Up, 0x26},         KeyPair{Qt::Key_Right, 0x27},
    KeyPair{Qt::Key_Down, 0x28},      KeyPair{Qt::Key_Select, 0x29},     KeyPair{Qt::Key_Print, 0x2C},
    KeyPair{Qt::Key_Insert, 0x2D},    KeyPair{Qt::Key_Delete, 0x2E},     KeyPair{Qt::Key_Help, 0x2F},
    KeyPair{Qt::Key_ParenRight, 0x30}, KeyPair{Qt::Key_Exclam, 0x31},    KeyPair{Qt::Key_At, 0x32},
    KeyPair{Qt::Key_NumberSign, 0x33}, KeyPair{Qt::Key_Dollar, 0x34},    KeyPair{Qt::Key_Percent, 0x35},
    KeyPair{Qt::Key_AsciiCircum, 0x36}, KeyPair{Qt::Key_Ampersand, 0x37}, KeyPair{Qt::Key_Asterisk, 0x38},
    KeyPair{Qt::Key_ParenLeft, 0x39}, KeyPair{Qt::Key_Meta, 0x5B},       KeyPair{Qt::Key_Super_L, 0x5B},
    KeyPair{Qt::Key_Super_R, 0x5C},   KeyPair{Qt::Key_Menu, 0x5D},       KeyPair{Qt::Key_Sleep, 0x5F},
    KeyPair{Qt::Key_NumLock, 0x90},   KeyPair{Qt::Key_ScrollLock, 0x91}, KeyPair{Qt::Key_Semicolon, 0xBA},
    KeyPair{Qt::Key_Colon, 0xBA},     KeyPair{Qt::Key_Equal, 0xBB},      KeyPair{Qt::Key_Plus, 0xBB},
    KeyPair{Qt::Key_Comma, 0xBC},     KeyPair{Qt::Key_Less, 0xBC},       KeyPair{Qt::Key_Minus, 0xBD},
    KeyPair{Qt::Key_Underscore, 0xBD}, KeyPair{Qt::Key_Period, 0xBE},    KeyPair{Qt::Key_Greater, 0xBE},
    KeyPair{Qt::Key_Slash, 0xBF},     KeyPair{Qt::Key_Question, 0xBF},   KeyPair{Qt::Key_QuoteLeft, 0xC0},
    KeyPair{Qt::Key_AsciiTilde, 0xC0}, KeyPair{Qt::Key_BracketLeft, 0xDB}, KeyPair{Qt::Key_BraceLeft, 0xDB},
    KeyPair{Qt::Key_Backslash, 0xDC}, KeyPair{Qt::Key_Bar, 0xDC},        KeyPair{Qt::Key_BracketRight, 0xDD},
    KeyPair{Qt::Key_BraceRight, 0xDD}, KeyPair{Qt::Key_Apostrophe, 0xDE}, KeyPair{Qt::Key_QuoteDbl, 0xDE},
};

// The number pad has keys of its own: digits $60-$69 and the operators.
constexpr std::array KeypadKeys{
    KeyPair{Qt::Key_Asterisk, 0x6A}, KeyPair{Qt::Key_Plus, 0x6B},  KeyPair{Qt::Key_Minus, 0x6D},
    KeyPair{Qt::Key_Period, 0x6E},   KeyPair{Qt::Key_Comma, 0x6E}, KeyPair{Qt::Key_Slash, 0x6F},
};

// Bounds the run in both directions: codes 0x70 (F1) to 0x87 (F24).
constexpr int FunctionKeyCount = 24;

template <size_t N>
std::optional<uint32_t> lookUp(const std::array<KeyPair, N>& table, int qtKey) {
    for (const KeyPair& pair : table) {
        if (pair.qtKey == qtKey) return pair.virtualKey;
    }
    return std::nullopt;
}

// Gives the pad's own code, so 7 is 0x60 + 7 = 0x67 here but 0x37 on the main keys. Keys such as
// Home and Enter have no row in KeypadKeys and give nullopt.
std::optional<uint32_t> keypadCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return KeyKeypad0 + (qtKey - Qt::Key_0);
    return lookUp(KeypadKeys, qtKey);
}

// The runs are tested before the table because OtherKeys also holds the digit codes, under their
// shifted symbols: 0x31 must read back as Key_1, not as Key_Exclam. A code found in neither gives
// Key_unknown.
int qtKeyOf(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + static_cast<int>(virtualKey - 'A');
    if (virtualKey >= KeyDigit0 && virtualKey <= KeyDigit0 + 9) return Qt::Key_0 + static_cast<int>(virtualKey - KeyDigit0);
    if (virtualKey >= KeyF1 && virtualKey < KeyF1 + FunctionKeyCount) return Qt::Key_F1 + static_cast<int>(virtualKey - KeyF1);
    for (const KeyPair& pair : OtherKeys) {
        if (pair.virtualKey == virtualKey) return pair.qtKey;
    }
    return Qt::Key_unknown;
}

// The number pad's keys by code: digits, then the operators.
QKeyCombination keypadKeyOf(uint32_t virtualKey) {
    if (virtualKey >= KeyKeypad0 && virtualKey <= KeyKeypad0 + 9) {
        return Qt::KeypadModifier | Qt::Key(Qt::Key_0 + (virtualKey - KeyKeypad0));
    }
    for (const KeyPair& pair : KeypadKeys) {
        // 0x6E has a row for Period and one for Comma; Period comes first and is the one returned.
        if (pair.virtualKey == virtualKey) return Qt::KeypadModifier | Qt::Key(pair.qtKey);
    }
    return QKeyCombination(Qt::Key_unknown);
}

// Qt's own text for the Super keys is not a name (a stray character), so
// those two are named here.
QString readableKeyText(QKeyCombination key) {
    if (key.key() == Qt::Key_Super_L) return QStringLiteral("Super L");
    if (key.key() == Qt::Key_Super_R) return QStringLiteral("Super R");
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

std::optional<uint32_t> virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        // An empty result here is not final: keypad Enter falls through to OtherKeys and gets
        // 0x0D, as the main Return does.
        if (auto code = keypadCode(qtKey)) return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return KeyDigit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeyCount) return KeyF1 + (qtKey - Qt::Key_F1);
    return lookUp(OtherKeys, qtKey);
}

std::optional<uint32_t> virtualKeyCode(const QKeyEvent& event) { return virtualKeyCode(event.key(), event.modifiers()); }

QKeyCombination shortcutFromKeyCode(uint32_t shortcutCode) {
    Qt::KeyboardModifiers modifiers;
    if (shortcutCode & ShortcutShift) modifiers |= Qt::ShiftModifier;
    if (shortcutCode & ShortcutCtrl) modifiers |= Qt::ControlModifier;
    // The low byte is the key and the flags lie above it: 16504 is 0x4078, so Ctrl is set, and
    // 0x78 - 0x70 = 8 steps from F1 give F9. A low byte without a key gives Key_unknown with the
    // modifiers still set.
    return QKeyCombination(modifiers, static_cast<Qt::Key>(qtKeyOf(shortcutCode & 0xFF)));
}

QString keyName(uint32_t keyCode) {
    QKeyCombination key = keypadKeyOf(keyCode);
    // keypadKeyOf knows only the pad's digits and operators, so Key_unknown at this point still
    // leaves the main keys to try.
    if (key.key() == Qt::Key_unknown && keyCode <= 0xFF) key = QKeyCombination(Qt::Key(qtKeyOf(keyCode)));
    const QString code = QString::number(keyCode);
    if (key.key() == Qt::Key_unknown) return code;
    return QStringLiteral("%1 (%2)").arg(readableKeyText(key), code);
}

}  // namespace varkel::platform
