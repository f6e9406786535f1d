// Gamepads through SDL: a virtual pad stands in for a real one.
#include <SDL.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/options_form.h"
#include "app/play_controls.h"
#include "core/input/keyboard_mouse.h"
#include "core/record/machine_state.h"
#include "tests/app/app_fixture.h"

namespace varkel::test {

class GamepadsTest : public QObject {
    Q_OBJECT

private slots:
    void eachPadButtonHoldsItsJoypadButton();
    void padsPluggedInAndOutDriveThePortsInTurn();
    void padButtonsBoundOnTheControllerPageDriveTheJoypad();
    void padButtonsFastForwardAndTurbo();
};

namespace {

// A pad with every standard button and axis, numbered as SDL numbers them.
class VirtualPad {
public:
    explicit VirtualPad(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.name = name;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        if (device < 0) qFatal("no virtual joystick: %s", SDL_GetError());
        joystick = SDL_JoystickOpen(device);
        id = SDL_JoystickInstanceID(joystick);
    }
    ~VirtualPad() {
        SDL_JoystickClose(joystick);
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == id) SDL_JoystickDetachVirtual(device);
        }
    }
    void button(SDL_GameControllerButton which, bool down) { SDL_JoystickSetVirtualButton(joystick, which, down); }
    void axis(SDL_GameControllerAxis which, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, which, value); }

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = 0;
};

std::vector<uint8_t> latches(int port) {
    const uint8_t* first = machine.input.ports[port].latches;
    return {first, first + 8};
}

QString gamepadLabel(AppUnderTest& app, const char* name) {
    auto& options = *app.window().findChild<app::TOptionsForm*>("OptionsForm");
    return options.findChild<QLabel*>(name)->text();
}

}  // namespace

void GamepadsTest::eachPadButtonHoldsItsJoypadButton() {
    AppUnderTest app;
    VirtualPad pad("Test Pad");
    app.host.pumpMessages();  // the pad is found in the message pump
    struct Case {
        const char* what;
        std::function<void(bool)> press;
        int latch;
    };
    const Case cases[] = {
        {"lower face button", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_A, down); }, 0},
        {"left face button", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_X, down); }, 1},
        {"Back", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_BACK, down); }, 2},
        {"Start", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_START, down); }, 3},
        {"d-pad up", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, down); }, 4},
        {"d-pad down", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, down); }, 5},
        {"d-pad left", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down); }, 6},
        {"d-pad right", [&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); }, 7},
        {"stick up", [&](bool down) { pad.axis(SDL_CONTROLLER_AXIS_LEFTY, down ? -32768 : 0); }, 4},
        {"stick down", [&](bool down) { pad.axis(SDL_CONTROLLER_AXIS_LEFTY, down ? 20000 : 0); }, 5},
        {"stick left", [&](bool down) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, down ? -20000 : 0); }, 6},
        {"stick right", [&](bool down) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, down ? 32767 : 0); }, 7},
    };
    for (const Case& c : cases) {
        c.press(true);
        app.host.pumpMessages();
        std::vector<uint8_t> expected(8, 0);
        expected[c.latch] = 1;
        QVERIFY2(latches(0) == expected, c.what);
        QVERIFY2(latches(1) == std::vector<uint8_t>(8, 0), c.what);
        c.press(false);
        app.host.pumpMessages();
        QVERIFY2(latches(0) == std::vector<uint8_t>(8, 0), c.what);
    }
    // Within half of its travel the stick presses nothing.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 16000);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -16000);
    app.host.pumpMessages();
    QVERIFY(latches(0) == std::vector<uint8_t>(8, 0));

    // The key and the pad button hold A together: letting go of one keeps it down.
    handleKeyDown(machine.settings.KeyBindings[0]);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    app.host.pumpMessages();
    handleKeyUp(machine.settings.KeyBindings[0]);
    QCOMPARE(machine.input.ports[0].latches[0], uint8_t{1});
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    app.host.pumpMessages();
    QCOMPARE(machine.input.ports[0].latches[0], uint8_t{0});
}

void GamepadsTest::padsPluggedInAndOutDriveThePortsInTurn() {
    AppUnderTest app;
    app.command("Options1")->trigger();
    QCOMPARE(gamepadLabel(app, "P1Gamepad"), QStringLiteral("No gamepad"));
    QCOMPARE(gamepadLabel(app, "P2Gamepad"), QStringLiteral("No gamepad"));
    auto first = std::make_unique<VirtualPad>("First Pad");
    VirtualPad second("Second Pad");
    QTRY_COMPARE(gamepadLabel(app, "P1Gamepad"), QStringLiteral("First Pad"));  // the form's refresh finds them
    QCOMPARE(gamepadLabel(app, "P2Gamepad"), QStringLiteral("Second Pad"));

    second.button(SDL_CONTROLLER_BUTTON_START, true);
    app.host.pumpMessages();
    QCOMPARE(latches(1)[3], uint8_t{1});
    QCOMPARE(latches(0)[3], uint8_t{0});

    // Unplugged, the first pad lets go of port 1 and the second takes it over.
    first->button(SDL_CONTROLLER_BUTTON_A, true);
    app.host.pumpMessages();
    QCOMPARE(latches(0)[0], uint8_t{1});
    first.reset();
    app.host.pumpMessages();
    QCOMPARE(latches(0)[0], uint8_t{0});
    QCOMPARE(latches(0)[3], uint8_t{1});
    QCOMPARE(latches(1)[3], uint8_t{0});
    QTRY_COMPARE(gamepadLabel(app, "P1Gamepad"), QStringLiteral("Second Pad"));
    QCOMPARE(gamepadLabel(app, "P2Gamepad"), QStringLiteral("No gamepad"));
}

// Bound through the form, a pad button presses the joypad button of its box.
void GamepadsTest::padButtonsBoundOnTheControllerPageDriveTheJoypad() {
    AppUnderTest app;
    VirtualPad pad("Test Pad");
    app.command("Options1")->trigger();
    auto& options = *app.window().findChild<app::TOptionsForm*>("OptionsForm");
    options.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&options));
    auto box = [&](const char* name) { return options.findChild<QLineEdit*>(name); };
    QCOMPARE(box("P1PadA")->text(), QStringLiteral("a"));
    box("P1PadA")->setFocus();
    QTRY_VERIFY(box("P1PadA")->hasFocus());
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    QTRY_COMPARE(box("P1PadA")->text(), QStringLiteral("y"));  // the form's refresh takes the new press
    // Held on into the next box, the button binds nothing more.
    box("P1PadB")->setFocus();
    QTest::qWait(250);
    QCOMPARE(box("P1PadB")->text(), QStringLiteral("x"));
    app.host.pumpMessages();
    QCOMPARE(latches(0)[ButtonA], uint8_t{1});
    pad.button(SDL_CONTROLLER_BUTTON_Y, false);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    app.host.pumpMessages();
    QCOMPARE(latches(0)[ButtonA], uint8_t{0});  // the lower face button is free now

    // Delete leaves A without a button; Defaults puts the standard layout back.
    QTest::keyClick(box("P1PadA"), Qt::Key_Delete);
    QCOMPARE(box("P1PadA")->text(), QStringLiteral("-"));
    options.findChild<QPushButton*>("P1Defaults")->click();
    QCOMPARE(box("P1PadA")->text(), QStringLiteral("a"));
    app.host.pumpMessages();
    QCOMPARE(latches(0)[ButtonA], uint8_t{1});
    QVERIFY(options.isVisible());
}

// The right shoulder fast-forwards; the right and upper face buttons are
// Turbo A and B, down on every other frame.
void GamepadsTest::padButtonsFastForwardAndTurbo() {
    AppUnderTest app;
    app.command("LimitSpeed1")->trigger();  // on again
    VirtualPad pad("Test Pad");
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    app.host.pumpMessages();
    QVERIFY(!app.host.paced());
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    app.host.pumpMessages();
    QVERIFY(app.host.paced());

    const struct {
        SDL_GameControllerButton button;
        int latch;
    } turbos[] = {{SDL_CONTROLLER_BUTTON_B, ButtonA}, {SDL_CONTROLLER_BUTTON_Y, ButtonB}};
    for (const auto& turbo : turbos) {
        pad.button(turbo.button, true);
        std::vector<uint8_t> seen;
        for (uint64_t frame = 10; frame < 14; ++frame) {
            machine.frame.framesCompleted = frame;
            app.host.pumpMessages();
            seen.push_back(latches(0)[turbo.latch]);
        }
        QCOMPARE(seen, std::vector<uint8_t>({1, 0, 1, 0}));
        pad.button(turbo.button, false);
        app.host.pumpMessages();
        QCOMPARE(latches(0)[turbo.latch], uint8_t{0});
    }
}

}  // namespace varkel::test

QTEST_MAIN(varkel::test::GamepadsTest)
#include "gamepads_test.moc"
