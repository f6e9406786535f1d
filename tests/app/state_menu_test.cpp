// The save-state commands of the main window: F5, F7, the slot menu and its
// keys, and Backspace for rewinding.
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>

#include "core/input/game_genie.h"
#include "core/record/machine_state.h"
#include "core/machine/state_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {

// Drives the save-state commands by menu action or key press, and checks the window title, the
// line over the picture and the shared `machine`. State files go to a temporary folder, named
// after the cartridge and slot, such as loop.st2. A slot is chosen before saving or loading, since
// both act on the selected one. One test runs frames around its key presses; the others run none.
class StateMenuTest : public QObject {
    Q_OBJECT

private slots:
    void f5SavesAndF7LoadsWhileRunning();
    void digitKeysChooseTheSlotUnlessAJoypadUsesThem();
    void backspaceRewindsWhileHeld();
    void aLoadedStateShowsItsTimingAndCodes();
    void theSlotMenuMarksTheSlotsThatHoldAState();
};

void StateMenuTest::f5SavesAndF7LoadsWhileRunning() {
    TempDir folder;
    AppUnderTest app;
    app.openLoopCartridge(folder, false);
    app.command("Slot2")->trigger();
    QStringList titles;
    // The key goes in at frame 3 and the outcome is read at frame 4, so the running loop has had
    // time to act on it. Returning true ends the run, and the next runUntil counts from the start
    // again.
    QVERIFY(app.runUntil([&](uint64_t frame) {
        if (frame == 3) QTest::keyClick(&app.window(), Qt::Key_F5);
        if (frame == 4) {
            titles << app.window().windowTitle();
            app.host.setCaption("Varkel - FPS: 60, Skip: 1");  // waits while the notice shows
            titles << app.window().windowTitle() << app.shownMessage();
        }
        return frame == 4;
    }));
    QCOMPARE(titles, QStringList({"Varkel - State 2 saved", "Varkel - State 2 saved", "State 2 saved"}));
    QVERIFY(std::filesystem::exists(folder.path("loop.st2")));

    // Written after the save, so reading 0 below shows that the load put memory back and did not
    // just announce itself.
    machine.bus.WorkRam[0x10] = 0x77;  // something the state does not hold
    QString titleAfterLoad;
    QVERIFY(app.runUntil([&](uint64_t frame) {
        if (frame == 1) QTest::keyClick(&app.window(), Qt::Key_F7);
        if (frame == 2) titleAfterLoad = app.window().windowTitle();
        return frame == 2;
    }));
    QCOMPARE(machine.bus.WorkRam[0x10], uint8_t{0});
    QCOMPARE(titleAfterLoad, QStringLiteral("Varkel - State 2 loaded"));

    // Stopped, on a slot never saved: a line over the picture, no box, and
    // nothing else happens.
    app.command("Slot6")->trigger();
    // Taken after the slot is chosen, so that a notice from choosing it is part of the comparison
    // and only a change made by the load would fail.
    const QString titleBefore = app.window().windowTitle();
    app.command("LoadState1")->trigger();
    QCOMPARE(app.shownMessage(), QStringLiteral("State slot 6 is empty"));
    QVERIFY(app.answerer.boxes.empty());
    QCOMPARE(app.window().windowTitle(), titleBefore);
}

// The menu marks a slot with its file's time (the date too for an older
// file); choosing a slot says what it holds.
void StateMenuTest::theSlotMenuMarksTheSlotsThatHoldAState() {
    TempDir folder;
    AppUnderTest app;
    app.openLoopCartridge(folder, false);
    auto* slotMenu = app.window().findChild<QMenu*>(QStringLiteral("StateSlot1"));
    app.command("Slot3")->trigger();
    QCOMPARE(app.shownMessage(), QStringLiteral("State slot 3: empty"));
    app.command("SaveState1")->trigger();
    app.command("Slot5")->trigger();
    app.command("SaveState1")->trigger();
    const QString stateFile = QString::fromStdString(folder.path("loop.st5").string());
    QFile old(stateFile);
    // ReadWrite keeps the saved contents, where WriteOnly alone would empty the file, and
    // setFileTime needs the file open.
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime(QDate(2026, 3, 14), QTime(9, 26)), QFileDevice::FileModificationTime));
    old.close();

    // The labels are brought up to date when the menu is about to open; emitting the signal by
    // hand does that without showing the menu.
    emit slotMenu->aboutToShow();
    const QRegularExpression today(QStringLiteral("^&3\tsaved [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    QVERIFY2(today.match(app.command("Slot3")->text()).hasMatch(), qPrintable(app.command("Slot3")->text()));
    QCOMPARE(app.command("Slot5")->text(), QStringLiteral("&5\tsaved 2026-03-14 09:26"));
    QCOMPARE(app.command("Slot4")->text(), QStringLiteral("&4"));
    QTest::keyClick(app.find<QLineEdit>("ControlBox"), Qt::Key_5);
    QCOMPARE(app.shownMessage(), QStringLiteral("State slot 5: saved 2026-03-14 09:26"));
}

// A state saved under PAL with codes in force, loaded under NTSC without
// them: the CPU Mode menu ticks PAL and the Game Genie page shows the codes.
void StateMenuTest::aLoadedStateShowsItsTimingAndCodes() {
    TempDir folder;
    AppUnderTest app;
    app.openLoopCartridge(folder, false);
    auto* memo = app.find<QPlainTextEdit>("GameGenieMemo");
    QVERIFY(memo != nullptr);
    app.command("Slot0")->trigger();
    app.command("PAL1")->trigger();
    // Put in force directly, not typed into the page, so the memo's text later has to come from
    // the load. Timing, codes and memo are all reset before it.
    decodeGenieCodes({"GXSXGKSV", "SXIOPO"});
    app.command("SaveState1")->trigger();
    app.command("NTSC1")->trigger();
    decodeGenieCodes({});
    memo->setPlainText(QString());
    app.command("LoadState1")->trigger();
    QVERIFY(app.command("PAL1")->isChecked());
    QCOMPARE(machine.timing.linesPerFrame, uint16_t{312});
    QCOMPARE(memo->toPlainText(), QStringLiteral("GXSXGKSV\nSXIOPO"));
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - State 0 loaded (PAL)"));
}

void StateMenuTest::digitKeysChooseTheSlotUnlessAJoypadUsesThem() {
    AppUnderTest app;
    auto* controlBox = app.find<QLineEdit>("ControlBox");
    QTest::keyClick(controlBox, Qt::Key_4);
    QCOMPARE(selectedStateSlot(), 4);
    QVERIFY(app.command("Slot4")->isChecked());

    // The binding holds a key code, and for a digit that equals its character: '7' is 0x37.
    machine.settings.KeyBindings[0] = '7';  // port 1's A
    // A press, not a click, because the latch is read while the key is down. The bound key sets
    // the latch to 1 and leaves slot 4 selected.
    QTest::keyPress(controlBox, Qt::Key_7);
    QCOMPARE(machine.input.ports[0].latches[0], uint8_t{1});
    QCOMPARE(selectedStateSlot(), 4);
    QTest::keyRelease(controlBox, Qt::Key_7);
}

void StateMenuTest::backspaceRewindsWhileHeld() {
    AppUnderTest app;
    auto* controlBox = app.find<QLineEdit>("ControlBox");
    QTest::keyPress(controlBox, Qt::Key_Backspace);
    QVERIFY(rewinding());
    QTest::keyRelease(controlBox, Qt::Key_Backspace);
    QVERIFY(!rewinding());

    QTest::keyPress(controlBox, Qt::Key_Backspace);
    // Once the window loses focus the key's release may go elsewhere, so deactivation has to end
    // the rewind by itself. sendEvent delivers at once, so the flag can be read on the next line.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&app.window(), &deactivate);
    QVERIFY(!rewinding());
}

}  // namespace varkel::test

QTEST_MAIN(varkel::test::StateMenuTest)
#include "state_menu_test.moc"
