// The play keys of the main window: fast-forward, frame advance and turbo.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/play_controls.h"
#include "app/start_form.h"
#include "core/record/machine_state.h"
#include "tests/app/app_fixture.h"

namespace varkel::test {

class PlayControlsTest : public QObject {
    Q_OBJECT

private slots:
    void fastForwardRunsUnpacedAndMuteWhileItsKeyIsHeld();
    void frameAdvanceRunsOneFrameAndShowsItWhileStopped();
    void turboPressesItsButtonEveryOtherFrameWhileHeld();
};

namespace {

void typeKey(QWidget& window, Qt::Key key, bool press) {
    if (press) {
        QTest::keyPress(window.windowHandle(), key);
    } else {
        QTest::keyRelease(window.windowHandle(), key);
    }
}

// Runs `frames` frames with `key` held from the start, noting a latch of a
// port at every frame's pump.
std::vector<uint8_t> latchWhileHeld(AppUnderTest& app, Qt::Key key, int port, int latch, uint64_t frames) {
    std::vector<uint8_t> seen;
    typeKey(app.window(), key, true);
    app.runUntil([&](uint64_t frame) {
        seen.push_back(machine.input.ports[port].latches[latch]);
        return frame == frames;
    });
    typeKey(app.window(), key, false);
    return seen;
}

bool alternates(const std::vector<uint8_t>& values) {
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] == values[i - 1]) return false;
    }
    return values.size() > 2;
}

}  // namespace

void PlayControlsTest::fastForwardRunsUnpacedAndMuteWhileItsKeyIsHeld() {
    AppUnderTest app;
    app.command("LimitSpeed1")->trigger();  // on again
    QSignalSpy announced(&app.window().playControls(), &app::PlayControls::announced);
    QVERIFY(app.host.paced());
    typeKey(app.window(), Qt::Key_Tab, true);
    QVERIFY(!app.host.paced());
    QCOMPARE(app.host.paceFrame(60), uint64_t{0});
    QVERIFY(!app.host.soundOutput().followsFrames);  // no sound is made for the frames
    QVERIFY(app.command("LimitSpeed1")->isChecked());
    QVERIFY(app.find<QLineEdit>("ControlBox")->hasFocus());  // Tab moved no focus
    typeKey(app.window(), Qt::Key_Tab, true);  // auto-repeat
    QCOMPARE(announced.count(), 1);
    QCOMPARE(app.shownMessage(), QStringLiteral("Fast-forward"));
    typeKey(app.window(), Qt::Key_Tab, false);
    QVERIFY(app.host.paced());

    // A window that loses the focus never sees the key come up: it lets go.
    typeKey(app.window(), Qt::Key_Tab, true);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&app.window(), &deactivate);
    QVERIFY(app.host.paced());
    // With Limit Speed off, fast-forward leaves it off.
    app.command("LimitSpeed1")->trigger();
    typeKey(app.window(), Qt::Key_Tab, true);
    typeKey(app.window(), Qt::Key_Tab, false);
    QVERIFY(!app.host.paced());
    QVERIFY(!app.command("LimitSpeed1")->isChecked());
}

void PlayControlsTest::frameAdvanceRunsOneFrameAndShowsItWhileStopped() {
    AppUnderTest app;
    const uint64_t atStart = machine.frame.framesCompleted;
    typeKey(app.window(), Qt::Key_Backslash, true);  // nothing to run without a cartridge
    QCOMPARE(machine.frame.framesCompleted, atStart);
    TempDir folder;
    app.openLoopCartridge(folder, false);
    machine.frame.frameSkip = 3;  // a skipped frame would not be shown
    for (int press = 1; press <= 3; ++press) {
        const uint64_t before = machine.frame.framesCompleted;
        typeKey(app.window(), Qt::Key_Backslash, true);
        QCOMPARE(machine.frame.framesCompleted, before + 1);
        QVERIFY(!machine.run.running);
        QCOMPARE(machine.frame.skipCounter, uint8_t{0});  // the frame was shown
        QCOMPARE(machine.frame.scanline, uint16_t{240});
        typeKey(app.window(), Qt::Key_Backslash, false);
    }
    QVERIFY(!app.window().clientArea()->picture().isNull());
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
}

void PlayControlsTest::turboPressesItsButtonEveryOtherFrameWhileHeld() {
    AppUnderTest app;
    TempDir folder;
    app.openLoopCartridge(folder, false);
    QVERIFY(alternates(latchWhileHeld(app, Qt::Key_A, 0, ButtonA, 8)));  // joypad 1's Turbo A
    QCOMPARE(machine.input.ports[0].latches[ButtonA], uint8_t{0});

    // The key of A itself holds A through the turbo's off frames.
    typeKey(app.window(), Qt::Key_Z, true);
    const std::vector<uint8_t> withA = latchWhileHeld(app, Qt::Key_A, 0, ButtonA, 6);
    QVERIFY(std::all_of(withA.begin(), withA.end(), [](uint8_t held) { return held == 1; }));
    typeKey(app.window(), Qt::Key_Z, false);

    app.window().playControls().keys.turboB[1] = 'G';
    QVERIFY(alternates(latchWhileHeld(app, Qt::Key_G, 1, ButtonB, 8)));
    QCOMPARE(machine.input.ports[1].latches[ButtonB], uint8_t{0});
}

}  // namespace varkel::test

QTEST_MAIN(varkel::test::PlayControlsTest)
#include "play_controls_test.moc"
