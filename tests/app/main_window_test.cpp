// The main window: its menu, commands, keys, caption, display and exit.
#include <QActionGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>

#include "app/up_down_control.h"
#include "core/machine/user_settings.h"
#include "core/record/machine_state.h"
#include "tests/app/app_fixture.h"
#include "tests/support/cartridge_file.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {

// Exercises the program through its main window and checks the effect both on the widgets and on
// the global machine state. A test builds its own AppUnderTest, triggers commands by object name
// or sends keys and mouse events, then compares titles, sizes, pixels or machine fields. Tests
// that need emulation hand app.runUntil a callback that receives a frame number and returns true
// to ask for a stop. Events meant for a running machine are sent from inside that callback, and
// what is seen there is kept in locals and checked after the run, because QCOMPARE and QVERIFY
// leave by a plain return and so do not fit in a callback that returns bool.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots through the meta-object and runs them in the order of declaration.
    void menuTreeCaptionsAndShortcuts();
    void windowLayoutAndFocusAtStartUp();
    void openRunStopResetAndPoweroffWhileRunning();
    void ntscAndPalAreOneRadioPair();
    void runAheadIsOneChoiceAndTheTitleSaysIt();
    void keysReachTheJoypadLatchesFromTheFocusedControls();
    void keysReachTheJoypadAfterTheMenuBarTookTheFocus();
    void mouseOverTheClientAreaWorksTheZapper();
    void zoomSizesTheWindowAndScalesThePicture();
    void fullScreenShowsTheLargestWholeScaleOnBlack();
    void maximisedWindowFitsTheLargestWholeScale();
    void captionFollowsTheMeasurementsAndSaysStoppedWhileStopped();
    void runAfterOpenStartsTheLoadedCartridge();
    void aRefusedOpenLeavesTheRunningGameAsItWas();
    void screenshotAtDepth24WritesSnapshotBmp();
    void depthDecidesThePictureFormatWithoutAWarning();
    // Qt Test pairs this slot with the next one by the _data suffix: it fills a table, and the
    // test then runs once per row. Renaming one without the other breaks the pairing.
    void closingWhileRunningWritesTheSaveOnce_data();
    void closingWhileRunningWritesTheSaveOnce();
    void limitSpeedPacesFramesToTheModesRate();
};

namespace {

// Every menu item in order: its name, caption and shortcut ("-" marks a separator).
struct MenuEntry {
    // Object name of the QMenu that holds the item, as findChild looks it up; a submenu uses its
    // own name here, not its parent's.
    const char* menu;
    // For an item that opens a submenu this is the submenu's object name, which is what itemName
    // returns for it.
    const char* name;
    const char* caption;
    // In the portable text form of QKeySequence; empty when the item has no shortcut.
    const char* shortcut;
};
// Rows of one menu must stand in display order, while the order of the menus among themselves is
// free, since the test groups rows by menu name. A submenu appears twice: as an item of its
// parent, such as CPUMode1 under EmulationMenu, and as the menu of its own rows.
constexpr MenuEntry MenuEntries[] = {
    {"FileMenu", "FileOpen", "&Open", ""},
    {"FileMenu", "N1", "-", ""},
    {"FileMenu", "FileExit", "E&xit", ""},
    {"EmulationMenu", "EmulationStart", "&Run/Stop", "F9"},
    {"EmulationMenu", "EmulationReset", "Re&set (Warm Boot)", "Shift+F9"},
    {"EmulationMenu", "PoweroffColdBoot1", "Poweroff (Cold Boot)", "Ctrl+F9"},
    {"EmulationMenu", "N5", "-", ""},
    {"EmulationMenu", "CPUMode1", "&CPU Mode", ""},
    {"EmulationMenu", "RunAheadMenu", "Run-&Ahead", ""},
    {"EmulationMenu", "LimitSpeed1", "&Limit Speed", ""},
    {"EmulationMenu", "RunAfterOpen1", "Run After Open", ""},
    {"EmulationMenu", "N10", "-", ""},
    {"EmulationMenu", "SaveState1", "Save State", "F5"},
    {"EmulationMenu", "LoadState1", "Load State", "F7"},
    {"EmulationMenu", "StateSlot1", "State &Slot", ""},
    {"CPUMode1", "NTSC1", "&NTSC", ""},
    {"CPUMode1", "PAL1", "&PAL", ""},
    {"RunAheadMenu", "RunAheadOff", "&Off", ""},
    {"RunAheadMenu", "RunAhead1", "&1", ""},
    {"RunAheadMenu", "RunAhead2", "&2", ""},
    {"RunAheadMenu", "RunAhead3", "&3", ""},
    {"RunAheadMenu", "RunAhead4", "&4", ""},
    {"ViewMenu", "Zoom1x", "1x", "Ctrl+1"},
    {"ViewMenu", "Zoom2x", "2x", "Ctrl+2"},
    {"ViewMenu", "Zoom3x", "3x", "Ctrl+3"},
    {"ViewMenu", "Zoom4x", "4x", "Ctrl+4"},
    {"ViewMenu", "N9", "-", ""},
    {"ViewMenu", "FullScreen1", "Full Screen", "F11"},
    {"Options2", "Options1", "&Options", ""},
    {"Options2", "N3", "-", ""},
    {"Options2", "TakeScreenshot1", "Take Screenshot", "Ctrl+F4"},
    {"Options2", "N8", "-", ""},
    {"Options2", "UpdateVideoMode1", "&Update Video Mode", ""},
    {"StateSlot1", "Slot0", "&0", ""},
    {"StateSlot1", "Slot1", "&1", ""},
    {"StateSlot1", "Slot2", "&2", ""},
    {"StateSlot1", "Slot3", "&3", ""},
    {"StateSlot1", "Slot4", "&4", ""},
    {"StateSlot1", "Slot5", "&5", ""},
    {"StateSlot1", "Slot6", "&6", ""},
    {"StateSlot1", "Slot7", "&7", ""},
    {"StateSlot1", "Slot8", "&8", ""},
    {"StateSlot1", "Slot9", "&9", ""},
    {"Help1", "About1", "&About", ""},
};

// An action that opens a submenu is identified by the menu behind it, so plain items and submenus
// can be compared by one kind of name.
QString itemName(const QAction* item) { return item->menu() ? item->menu()->objectName() : item->objectName(); }

// A frame whose picture row 7 has one orange pixel at column 10, in 32 bits.
std::vector<uint8_t> frameWithOnePixel() {
    // One full frame of 256 x 240 pixels at 4 bytes each, 245760 bytes, all black. Tests that show
    // 224 rows use the first part of it.
    std::vector<uint8_t> frame(size_t{256} * 240 * 4, 0);
    // Bytes in memory order blue, green, red, unused, so they match Orange below.
    const uint8_t orange[4] = {0x00, 0x38, 0xF8, 0x00};
    // The pixel starts at byte (7 * 256 + 10) * 4 = 7208.
    std::copy(std::begin(orange), std::end(orange), frame.begin() + (7 * 256 + 10) * 4);
    return frame;
}
// qRgb sets alpha to 0xFF. Grabbed images are therefore converted to Format_RGB32 first, whose
// pixels also read back as opaque.
constexpr QRgb Orange = qRgb(0xF8, 0x38, 0x00);

// Sends a key as the window system does: to the window, which hands it to
// the focused widget, after the shortcuts and the menu bar had their look.
void typeKey(QWidget& window, Qt::Key key, bool press, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The events go to the QWindow, not to a widget, so the window must already have its native
    // handle: windowHandle() is null before that.
    if (press) {
        QTest::keyPress(window.windowHandle(), key, modifiers);
    } else {
        QTest::keyRelease(window.windowHandle(), key, modifiers);
    }
}

}  // namespace

void MainWindowTest::menuTreeCaptionsAndShortcuts() {
    AppUnderTest app;
    QStringList barMenus;
    // The bar's own menus are compared here with name and caption; the table covers only what is
    // inside the menus.
    for (QAction* item : app.window().menuBar()->actions()) barMenus << itemName(item) + " " + item->text();
    QCOMPARE(barMenus, QStringList({"FileMenu &File", "EmulationMenu &Emulation", "ViewMenu &View", "Options2 &Tools",
                                    "Help1 &Help"}));

    // Both maps go from menu name to item lines, for example "EmulationReset|Re&set (Warm
    // Boot)|Shift+F9". Appending with << keeps the order of the items, which is part of the
    // comparison.
    QMap<QString, QStringList> expected, found;
    for (const MenuEntry& entry : MenuEntries) {
        expected[entry.menu] << QStringLiteral("%1|%2|%3").arg(entry.name, entry.caption, entry.shortcut);
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // findChild searches all descendants, so submenus are found from the window as well.
        auto* menu = app.window().findChild<QMenu*>(it.key());
        QVERIFY2(menu, qPrintable(it.key()));
        for (QAction* item : menu->actions()) {
            // A separator has no caption of its own and is compared as "-", but its object name
            // still has to match.
            const QString caption = item->isSeparator() ? QStringLiteral("-") : item->text();
            found[it.key()] << QStringLiteral("%1|%2|%3").arg(itemName(item), caption,
                                                              item->shortcut().toString(QKeySequence::PortableText));
        }
        // Comparing whole lists catches missing, extra and reordered items. A submenu absent from
        // the table would also fail here, as an unexpected item of its parent.
        QCOMPARE(found[it.key()], it.value());
    }
    // The start-up choices: NTSC, zoom 1x, windowed, and a cartridge left stopped after opening.
    // For LimitSpeed1 the test asks just that it can be ticked.
    QVERIFY(app.command("NTSC1")->isChecked());
    QVERIFY(!app.command("PAL1")->isChecked());
    QVERIFY(app.command("LimitSpeed1")->isCheckable());
    QVERIFY(app.command("RunAfterOpen1")->isCheckable());
    QVERIFY(!app.command("RunAfterOpen1")->isChecked());
    QVERIFY(app.command("Zoom1x")->isChecked());
    QVERIFY(!app.command("FullScreen1")->isChecked());
}

void MainWindowTest::windowLayoutAndFocusAtStartUp() {
    AppUnderTest app;
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel"));
    // The 256 x 240 picture area at 1x plus 4 pixels of width and 26 of height, the latter making
    // room for the controls below the picture.
    QCOMPARE(app.window().clientArea()->size(), QSize(260, 266));
    // Not a fixed size: the window manager offers to maximise it.
    QVERIFY(app.window().windowFlags() & Qt::WindowMaximizeButtonHint);
    // A fixed size would make the maximum equal to the minimum, and there would be no room to
    // maximise.
    QVERIFY(app.window().maximumSize().height() > app.window().minimumSize().height());
    auto* info = app.find<QLineEdit>("FrameskipInfo");
    auto* slider = app.find<app::UpDownControl>("FrameskipSlider");
    QVERIFY(info->isReadOnly());
    QCOMPARE(info->text(), QStringLiteral("3"));
    QCOMPARE((QList<int>{slider->minimum(), slider->maximum(), slider->position()}), (QList<int>{1, 60, 3}));
    auto* controlBox = app.find<QLineEdit>("ControlBox");
    QVERIFY(controlBox->isReadOnly());
    QVERIFY(controlBox->geometry().top() >= 266);  // below the client area: never seen
    // This box lies outside the visible area yet holds the keyboard focus, so keys have a receiver
    // from the start.
    QVERIFY(controlBox->hasFocus());
    // The start-up took the frame-skip settings from the controls.
    QCOMPARE(machine.frame.frameSkip, 3);
    QCOMPARE(machine.settings.automaticFrameSkip, uint8_t{1});
    QCOMPARE(machine.settings.maxFrameSkip, 5);
    QCOMPARE(machine.settings.soundEnabled, uint8_t{1});
    QCOMPARE(machine.timing.linesPerFrame, uint16_t{262});

    // One click on the down button takes the value from 3 to 2 and must reach both the machine and
    // the read-only text.
    slider->findChild<QToolButton*>("down")->click();
    QCOMPARE(machine.frame.frameSkip, 2);
    QCOMPARE(info->text(), QStringLiteral("2"));
}

void MainWindowTest::openRunStopResetAndPoweroffWhileRunning() {
    const std::filesystem::path rom = externalRom("games/nes15-NTSC.nes");
    // The skip comes before the program is built, so an absent cartridge costs nothing and is
    // reported rather than failed.
    if (rom.empty()) QSKIP("external cartridges (../shared/roms) are absent: games/nes15-NTSC.nes not run");
    AppUnderTest app;
    app.open(rom);
    QCOMPARE(app.answerer.dialogFilters, QStringList{"NES Binary Cartridge Dumps (*.nes)"});
    QVERIFY(app.answerer.dialogWantsExistingFile);
    QCOMPARE(machine.cartridge.prgPages, uint8_t{1});
    // RunAfterOpen1 is unticked at start-up, so opening loads the cartridge without running it.
    QCOMPARE(machine.run.running, uint8_t{0});

    QVERIFY(app.runUntil([](uint64_t frame) { return frame == 10; }));
    QCOMPARE(machine.run.running, uint8_t{0});
    const uint64_t instructionsAfterStop = machine.run.instructionsExecuted;
    // A positive count shows that the CPU really worked, and not just that the run began and
    // ended.
    QVERIFY(instructionsAfterStop > 0);

    // Ctrl+F9 while running: a cold boot that keeps the emulation going.
    bool stillRunningAfterPoweroff = false;
    app.runUntil([&](uint64_t frame) {
        if (frame == 2) {
            QTest::keyClick(&app.window(), Qt::Key_F9, Qt::ControlModifier);
            // Sampled straight after the key: the machine still runs, and scanline 0 shows that
            // the boot put it back to the start of a frame.
            stillRunningAfterPoweroff = machine.run.running && machine.frame.scanline == 0;
        }
        // Going on to frame 4 makes the rebooted machine complete further frames before it is
        // stopped.
        return frame == 4;
    });
    QVERIFY(stillRunningAfterPoweroff);

    // Shift+F9 while running: stops and jumps to the reset vector.
    const uint16_t resetVector = static_cast<uint16_t>(machine.bus.PrgView[0x7FFC] | machine.bus.PrgView[0x7FFD] << 8);
    bool resetStopped = false;
    app.runUntil([&](uint64_t frame) {
        if (frame == 2) {
            QTest::keyClick(&app.window(), Qt::Key_F9, Qt::ShiftModifier);
            // Both facts are read before another instruction can move PC away from the vector.
            resetStopped = !machine.run.running && machine.cpu.PC == resetVector;
        }
        // The callback does not ask for a stop, so a stopped machine at frame 2 can be put down to
        // the reset key alone.
        return false;
    });
    QVERIFY(resetStopped);
    QVERIFY(app.answerer.boxes.empty());
}

void MainWindowTest::ntscAndPalAreOneRadioPair() {
    AppUnderTest app;
    app.command("PAL1")->trigger();
    QVERIFY(app.command("PAL1")->isChecked());
    QVERIFY(!app.command("NTSC1")->isChecked());
    // 312 scanlines per frame for PAL and 262 for NTSC. The command changes the timing at once,
    // without a cartridge or a run.
    QCOMPARE(machine.timing.linesPerFrame, uint16_t{312});
    app.command("NTSC1")->trigger();
    QVERIFY(!app.command("PAL1")->isChecked());
    QCOMPARE(machine.timing.linesPerFrame, uint16_t{262});
}

void MainWindowTest::runAheadIsOneChoiceAndTheTitleSaysIt() {
    AppUnderTest app;
    QVERIFY(app.command("RunAheadOff")->isChecked());
    app.command("RunAhead2")->trigger();
    QVERIFY(app.command("RunAhead2")->isChecked());
    QVERIFY(!app.command("RunAheadOff")->isChecked());
    QCOMPARE(machine.settings.runAheadFrames, uint8_t{2});
    // The choice shows in the title as well as in the setting. Going back to Off writes "Run-Ahead
    // off" and does not restore the bare start-up title.
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Run-Ahead 2 frames"));
    app.command("RunAheadOff")->trigger();
    QCOMPARE(machine.settings.runAheadFrames, uint8_t{0});
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Run-Ahead off"));
}

void MainWindowTest::keysReachTheJoypadLatchesFromTheFocusedControls() {
    AppUnderTest app;
    struct Case {
        const char* target;
        Qt::Key key;
        int latch;
    };
    // Z drives latch 0, V latch 3 and the Up key latch 4. The keys are sent to two different line
    // edits, because the joypad must work whichever of them has the focus.
    for (Case c : {Case{"ControlBox", Qt::Key_Z, 0}, Case{"FrameskipInfo", Qt::Key_Up, 4}, Case{"ControlBox", Qt::Key_V, 3}}) {
        auto* target = app.find<QLineEdit>(c.target);
        target->setFocus();
        QTest::keyPress(target, c.key);
        QCOMPARE(machine.input.ports[0].latches[c.latch], uint8_t{1});
        QTest::keyRelease(target, c.key);
        QCOMPARE(machine.input.ports[0].latches[c.latch], uint8_t{0});
        // The key must not act as text input: FrameskipInfo keeps its "3" and ControlBox stays
        // empty. The comparison with a QStringLiteral compares characters, not pointers.
        QCOMPARE(target->text(), c.target == QStringLiteral("FrameskipInfo") ? QStringLiteral("3") : QString());
    }
    // Port 2's keys too, and a key no binding holds changes nothing.
    auto* controlBox = app.find<QLineEdit>("ControlBox");
    // R is pressed and not released, so port 2 still has a latch set when the count below looks at
    // ports[0] alone.
    QTest::keyPress(controlBox, Qt::Key_R);
    QCOMPARE(machine.input.ports[1].latches[0], uint8_t{1});
    QTest::keyPress(controlBox, Qt::Key_Q);
    QCOMPARE(std::count(std::begin(machine.input.ports[0].latches), std::end(machine.input.ports[0].latches), 1), 0);
}

void MainWindowTest::keysReachTheJoypadAfterTheMenuBarTookTheFocus() {
    AppUnderTest app;
    QMenuBar* bar = app.window().menuBar();
    // A lambda rather than a stored value, so that each check reads the latch as it is at that
    // moment.
    auto zLatch = [] { return machine.input.ports[0].latches[0]; };
    // Alt+F opens the File menu, whose keys are its own; Escape closes it and
    // leaves the menu bar with the focus.
    typeKey(app.window(), Qt::Key_F, true, Qt::AltModifier);
    // The popup may appear only after events are processed, so the check retries.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    // While the menu is open, Z belongs to it and must leave the joypad latch at 0.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Z);
    QCOMPARE(zLatch(), uint8_t{0});
    typeKey(app.window(), Qt::Key_F, false, Qt::AltModifier);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    bar->setFocus();  // as the menu bar's keyboard mode holds it
    struct Step {
        const char* what;
        std::function<void()> before;
    };
    // The first step does nothing beforehand, since the lines above already left the menu bar
    // focused. After it, ControlBox has the focus again, so the later steps must first disturb it
    // themselves.
    const Step steps[] = {
        {"after the menus", [] {}},
        {"after a lone Alt", [&] {
             // Alt pressed and released with no other key between is the gesture that Qt menu bars
             // can take as a request for keyboard navigation.
             typeKey(app.window(), Qt::Key_Alt, true, Qt::AltModifier);
             typeKey(app.window(), Qt::Key_Alt, false);
         }},
        {"with the menu bar focused", [&] { bar->setFocus(); }},
    };
    for (const Step& step : steps) {
        step.before();
        // Z is sent to the window, so finding its receiver is part of the test. The one press must
        // set the latch, bring the focus back to ControlBox and open no menu; the release must
        // clear the latch.
        typeKey(app.window(), Qt::Key_Z, true);
        QVERIFY2(zLatch() == 1, step.what);
        typeKey(app.window(), Qt::Key_Z, false);
        QVERIFY2(zLatch() == 0, step.what);
        QVERIFY2(app.find<QLineEdit>("ControlBox")->hasFocus(), step.what);
        QVERIFY2(QApplication::activePopupWidget() == nullptr, step.what);
    }
    // A modal box keeps its keys.
    QTimer::singleShot(0, [&] {
        // The timer is queued before the box opens and fires while the box is up, which is when
        // activeModalWidget() points to it.
        typeKey(*QApplication::activeModalWidget(), Qt::Key_Z, true);
        // In this lambda, which returns nothing, a failing QCOMPARE leaves just the lambda, but Qt
        // Test still records the failure.
        QCOMPARE(zLatch(), uint8_t{0});
    });
    app.host.messageBox("text", "caption");
    QCOMPARE(app.answerer.boxes.size(), size_t{1});
}

void MainWindowTest::mouseOverTheClientAreaWorksTheZapper() {
    AppUnderTest app;
    // The Zapper is plugged in by writing the machine's port directly; mouse input is then read as
    // aim and trigger.
    machine.input.ports[1].deviceType = DeviceZapper;
    platform::PictureSurface* clientArea = app.window().clientArea();
    QTest::mouseMove(clientArea, QPoint(258, 100));
    // 258 - 256 = 2. The position is still inside the client area, which is 260 wide at 1x.
    QCOMPARE(machine.input.mouseX, int16_t{2});  // the low 8 bits of the client coordinate
    QCOMPARE(machine.input.mouseY, int16_t{100});
    QTest::mousePress(clientArea, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QCOMPARE(machine.input.zapperTrigger, uint8_t{1});
    QTest::mouseRelease(clientArea, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QCOMPARE(machine.input.zapperTrigger, uint8_t{0});
}

void MainWindowTest::zoomSizesTheWindowAndScalesThePicture() {
    AppUnderTest app;
    machine.input.ports[1].deviceType = DeviceZapper;
    platform::PictureSurface* clientArea = app.window().clientArea();
    const std::vector<uint8_t> frame = frameWithOnePixel();
    // The order both enlarges and shrinks the window, and ends at the start-up size.
    for (int zoom : {2, 4, 3, 1}) {
        // The digit keys have consecutive codes, so zoom 2 gives Key_2 and with Ctrl the shortcut
        // of Zoom2x.
        QTest::keyClick(&app.window(), Qt::Key(Qt::Key_0 + zoom), Qt::ControlModifier);
        QVERIFY(app.command(qPrintable(QStringLiteral("Zoom%1x").arg(zoom)))->isChecked());
        // At zoom 2 this is 516 x 506. The margins for the controls do not scale, and the window
        // system may apply the size late, hence the retry.
        QTRY_COMPARE(clientArea->size(), QSize(256 * zoom + 4, 240 * zoom + 26));
        QCOMPARE(clientArea->scale(), zoom);
        QCOMPARE(app.find<QLineEdit>("FrameskipInfo")->y(), 240 * zoom + 2);  // the controls stay below the picture

        // The frame has 4 bytes per pixel and 224 rows, and its first row is placed at row 8 of
        // the 240-row area.
        app.host.showPicture(frame.data(), 4, 224, 8);
        const QImage shown = clientArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // At zoom 2 the block starts at (20, 30).
        const QPoint pixel(10 * zoom, (8 + 7) * zoom);  // picture row 7 is window row 15
        // The first and last pixel of the enlarged block, (20, 30) and (21, 31) at zoom 2, must
        // both be orange.
        for (QPoint corner : {QPoint(0, 0), QPoint(zoom - 1, zoom - 1)}) QCOMPARE(shown.pixel(pixel + corner), Orange);
        // The neighbours to the right, below and to the left must not be orange. Together with the
        // corners this fixes the block at exactly zoom x zoom and rules out smoothing that bleeds
        // colour outwards.
        for (QPoint outside : {QPoint(zoom, 0), QPoint(0, zoom), QPoint(-1, 0)}) QVERIFY(shown.pixel(pixel + outside) != Orange);
        QCOMPARE(app.window().clientArea()->picture().size(), QSize(256, 224));  // the core's picture stays 1:1

        // The Zapper aims in the picture's own pixels.
        QTest::mouseMove(clientArea, QPoint(40 * zoom + zoom / 2, 100 * zoom));
        // At zoom 4 the mouse is at x = 40 * 4 + 2 = 162, and 162 / 4 in whole numbers gives 40
        // again: a point inside an enlarged pixel counts as that pixel.
        QCOMPARE(machine.input.mouseX, int16_t{40});
        QCOMPARE(machine.input.mouseY, int16_t{100});
    }
}

void MainWindowTest::fullScreenShowsTheLargestWholeScaleOnBlack() {
    AppUnderTest app;
    // Starting from 2x shows that leaving full screen returns to the chosen zoom and not to the
    // start-up size.
    app.command("Zoom2x")->trigger();
    platform::PictureSurface* clientArea = app.window().clientArea();
    const std::vector<uint8_t> frame = frameWithOnePixel();
    // The picture is handed over once, before the loop, so it has to survive the changes into and
    // out of full screen.
    app.host.showPicture(frame.data(), 4, 224, 8);
    // The two ways out are F11 again and Escape. They are wrapped in std::function because two
    // lambdas have different types and the list needs one.
    for (auto leave : {std::function<void()>([&] { QTest::keyClick(&app.window(), Qt::Key_F11); }),
                       std::function<void()>([&] { typeKey(app.window(), Qt::Key_Escape, true); })}) {
        QTest::keyClick(&app.window(), Qt::Key_F11);
        QVERIFY(app.window().isFullScreen());
        QVERIFY(app.command("FullScreen1")->isChecked());
        QVERIFY(app.window().menuBar()->isHidden());
        QVERIFY(app.find<QLineEdit>("FrameskipInfo")->isHidden());
        const QSize screen = app.window().screen()->geometry().size();
        QTRY_COMPARE(clientArea->size(), screen);
        // Full screen fits the 224 rows actually shown, not 240. On a 1600 x 900 screen that is
        // min(6, 4) = 4, where 240 rows would allow just 3.
        const int scale = std::min(screen.width() / 256, screen.height() / 224);
        QCOMPARE(clientArea->scale(), scale);
        const QRect picture = clientArea->pictureRect();
        QCOMPARE(picture.size(), QSize(256 * scale, 224 * scale));
        QCOMPARE(picture.center(), QRect(QPoint(0, 0), screen).center());
        const QImage shown = clientArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counted from the picture's own corner, the pixel is in row 7; the offset of 8 used in a
        // window plays no part here.
        QCOMPARE(shown.pixel(picture.topLeft() + QPoint(10 * scale, 7 * scale)), Orange);
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(screen.width() - 1, screen.height() - 1), qRgb(0, 0, 0));
        // Shortcuts work without the menu bar.
        QTest::keyClick(&app.window(), Qt::Key_F9, Qt::ShiftModifier);

        leave();
        QVERIFY(!app.window().isFullScreen());
        QVERIFY(!app.command("FullScreen1")->isChecked());
        QVERIFY(!app.window().menuBar()->isHidden());
        // The retry waits for the window system to give back the size that belongs to zoom 2.
        QTRY_COMPARE(clientArea->size(), app::TStartFrm::clientSizeAt(2));
    }
}

void MainWindowTest::maximisedWindowFitsTheLargestWholeScale() {
    AppUnderTest app;
    platform::PictureSurface* clientArea = app.window().clientArea();
    app.window().showMaximized();
    // Maximising can take effect later; a width above the start-up 260 shows that it has.
    QTRY_VERIFY(clientArea->width() > 260);
    // The control margins are taken off before scaling, because the controls stay visible in a
    // maximised window, unlike in full screen.
    const QSize area = clientArea->size() - QSize(4, 26);
    // The fit uses the full 240-row area here, whatever height a picture has.
    QCOMPARE(clientArea->scale(), std::min(area.width() / 256, area.height() / 240));
    // The same distance from the bottom as in a zoomed window, where the height is 240 * zoom + 26
    // and the controls begin at 240 * zoom + 2.
    QCOMPARE(app.find<QLineEdit>("FrameskipInfo")->y(), clientArea->height() - 24);
    // A zoom brings the window back to its size.
    app.command("Zoom1x")->trigger();
    QVERIFY(!app.window().isMaximized());
    QTRY_COMPARE(clientArea->size(), QSize(260, 266));
}

void MainWindowTest::captionFollowsTheMeasurementsAndSaysStoppedWhileStopped() {
    AppUnderTest app;
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel"));  // no cartridge yet
    TempDir folder;
    app.openLoopCartridge(folder, false);
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
    QString runningTitle;
    QVERIFY(app.runUntil([&](uint64_t frame) {
        // Overwritten at each callback, so the text from the last one remains. It has to be read
        // during the run, since the title says Stopped once the run ends.
        runningTitle = app.window().windowTitle();
        return frame == 61;
    }));
    const QRegularExpression caption(QStringLiteral("^Varkel - FPS: (-?\\d+), Skip: (\\d+)$"));
    const QRegularExpressionMatch match = caption.match(runningTitle);
    QVERIFY2(match.hasMatch(), qPrintable(runningTitle));
    // The title must show the machine's own figures, so both captured numbers are compared with
    // the fields and not with fixed values, which would depend on the speed of the computer.
    QCOMPARE(match.captured(1).toInt(), machine.frame.measuredRate);
    QCOMPARE(match.captured(2).toInt(), machine.frame.frameSkip);
    QCOMPARE(app.find<QLineEdit>("FrameskipInfo")->text(), QString::number(machine.frame.frameSkip));
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
    // A reset stops the emulation too.
    app.runUntil([&](uint64_t frame) {
        // The callback returns false throughout, so it is the reset that stops the emulation and
        // must bring the Stopped title back.
        if (frame == 40) QTest::keyClick(&app.window(), Qt::Key_F9, Qt::ShiftModifier);
        runningTitle = app.window().windowTitle();
        return false;
    });
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
}

void MainWindowTest::runAfterOpenStartsTheLoadedCartridge() {
    AppUnderTest app;
    TempDir folder;
    writeLoopCartridge(folder.path("loop.nes"), false);
    app.command("RunAfterOpen1")->trigger();
    QVERIFY(app.command("RunAfterOpen1")->isChecked());
    // Stops the run once it has gone a few frames.
    uint64_t framesRun = 0;
    QTimer stopper;
    uint64_t start = 0;
    // With Run After Open ticked, app.open runs the emulation itself and comes back only after a
    // stop, so something inside the event loop has to stop it. The callback waits for a running
    // machine and five frames past start, notes the count and then toggles Run/Stop.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!machine.run.running || machine.frame.framesCompleted < start + 5) return;
        framesRun = machine.frame.framesCompleted - start;
        app.command("EmulationStart")->trigger();
    });
    stopper.start(0);
    // Captured by reference, so it must be set before app.open lets the timer fire; otherwise
    // frames completed earlier would count towards the five.
    start = machine.frame.framesCompleted;
    app.open(folder.path("loop.nes"));
    QVERIFY(framesRun >= 5);
    QCOMPARE(machine.run.running, uint8_t{0});
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
    // Left active, the timer would see a running machine well past start + 5 and stop the next run
    // as well.
    stopper.stop();
    // Opened while running, the cartridge goes on in the same run.
    bool runningAfterOpen = false;
    QVERIFY(app.runUntil([&](uint64_t frame) {
        if (frame == 3) {
            // Opened from inside a run, the call returns to the callback, and the run already in
            // progress carries on with the new cartridge.
            app.open(folder.path("loop.nes"));
            // PC within the first eight bytes from 0x8000 shows that the machine stands at the
            // beginning of the loaded program.
            runningAfterOpen = machine.run.running && machine.cpu.PC >= 0x8000 && machine.cpu.PC < 0x8008;
        }
        return frame == 8;
    }));
    QVERIFY(runningAfterOpen);
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Varkel - Stopped"));
    // Unticked, the cartridge is loaded and left stopped.
    app.command("RunAfterOpen1")->trigger();
    start = machine.frame.framesCompleted;
    app.open(folder.path("loop.nes"));
    // An unchanged frame count shows that nothing ran, not even briefly.
    QCOMPARE(machine.frame.framesCompleted, start);
}

// An unsupported mapper is refused from the file alone: the game in play
// runs on with its own cartridge facts and save file, and its progress is
// saved at the stop.
void MainWindowTest::aRefusedOpenLeavesTheRunningGameAsItWas() {
    AppUnderTest app;
    TempDir folder;
    app.openLoopCartridge(folder, true);
    CartridgeFile unsupported;
    // In the iNES header the upper halves of bytes 6 and 7 hold the low and high half of the
    // mapper number, so the two 0xF0 give mapper 255.
    unsupported.header[6] = 0xF0;
    unsupported.header[7] = 0xF0;
    unsupported.write(folder.path("unsupported.nes"));
    bool runningAfterRefusal = false;
    // Starts at a value that differs from the expected 0, so the check fails if frame 3 is not
    // reached.
    uint8_t mapperAfterRefusal = 0xFF;
    QVERIFY(app.runUntil([&](uint64_t frame) {
        if (frame == 3) {
            machine.bus.BatteryRam[0] = 0x5A;  // the game's progress
            app.open(folder.path("unsupported.nes"));
            runningAfterRefusal = machine.run.running;
            mapperAfterRefusal = machine.cartridge.mapperNumber;
        }
        // A second value, written after the refusal, tells a save made at the stop from one made
        // when the file was refused: the first would hold 0x6B, the second 0x5A.
        if (frame == 4) machine.bus.BatteryRam[0] = 0x6B;  // play after the refusal
        return frame == 6;
    }));
    QVERIFY(runningAfterRefusal);
    QCOMPARE(mapperAfterRefusal, uint8_t{0});
    QCOMPARE(app.answerer.boxes.back().caption, QStringLiteral("Error: Mappers"));
    QCOMPARE(machine.cartridge.sramEnabled, uint8_t{1});
    std::ifstream save(folder.path("loop.sav"), std::ios::binary);
    // get() returns an int and gives -1 for a missing or empty file, which cannot be mistaken for
    // a saved byte.
    QCOMPARE(save.get(), 0x6B);
}

void MainWindowTest::screenshotAtDepth24WritesSnapshotBmp() {
    TempDir folder;
    const QString previous = QDir::currentPath();
    // The screenshot has a relative name and goes to the current directory, so the test moves into
    // its temporary folder and returns afterwards.
    QDir::setCurrent(QString::fromStdString(folder.path("").string()));
    {
        AppUnderTest app(24);
        QCOMPARE(machine.frameBuffer.bytesPerPixel, uint8_t{3});
        QVERIFY(app.answerer.boxes.empty());  // every depth starts without a warning
        app.openLoopCartridge(folder, false);
        bool waitedForADrawnFrame = false;  // while running
        app.runUntil([&](uint64_t frame) {
            if (frame == 2) {
                QTest::keyClick(&app.window(), Qt::Key_F4, Qt::ControlModifier);
                // The key only leaves a request; the picture is written with a frame drawn later,
                // which is why the flag must still be set here.
                waitedForADrawnFrame = machine.display.screenshotRequested == 1;
            }
            // A cleared flag means the picture has been taken. The frame > 2 part is needed
            // because the flag is also 0 before the key is sent.
            return frame > 2 && machine.display.screenshotRequested == 0;
        });
        QVERIFY(waitedForADrawnFrame);
        QCOMPARE(app.window().clientArea()->picture().format(), QImage::Format_BGR888);
        QCOMPARE(app.window().clientArea()->pictureY(), 8);
    }
    QDir::setCurrent(previous);
    // 256 * 224 * 3 = 172032 bytes of pixels plus the 54 bytes of BMP headers. Rows of 768 bytes
    // need no padding.
    QCOMPARE(std::filesystem::file_size(folder.path("snapshot.bmp")), uintmax_t{172086});
}

void MainWindowTest::depthDecidesThePictureFormatWithoutAWarning() {
    AppUnderTest app(8);
    QVERIFY(app.answerer.boxes.empty());
    QCOMPARE(machine.frameBuffer.bytesPerPixel, uint8_t{1});
    // With one byte per pixel the picture stores palette indexes, so the translation leaves each
    // of the 68 values as it is.
    for (int i = 0; i < 68; ++i) QCOMPARE(machine.display.IndexTranslation[i], uint8_t(i));
    TempDir folder;
    app.openLoopCartridge(folder, false);
    app.command("PAL1")->trigger();
    app.runUntil([](uint64_t frame) { return frame == 8; });
    const QImage& picture = app.window().clientArea()->picture();
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    // PAL shows all 240 rows from row 0, whereas the NTSC picture in the screenshot test starts at
    // row 8.
    QCOMPARE(picture.height(), 240);
    QCOMPARE(app.window().clientArea()->pictureY(), 0);
    // Every index that can occur needs a colour in the image's table.
    QVERIFY(picture.colorCount() >= 68);

    // A new depth is taken by Update Video Mode, without a warning.
    app.host.depth = 16;
    // Changing the host's depth is not enough: the command makes the program take it up, and the
    // new size shows before any frame is drawn.
    app.command("UpdateVideoMode1")->trigger();
    QCOMPARE(machine.frameBuffer.bytesPerPixel, uint8_t{2});
    app.runUntil([](uint64_t frame) { return frame == 8; });
    QCOMPARE(app.window().clientArea()->picture().format(), QImage::Format_RGB16);
    QVERIFY(app.answerer.boxes.empty());
}

// The window's close button, and the signals of a logout, Ctrl+C and a closed
// terminal, which the program treats alike.
void MainWindowTest::closingWhileRunningWritesTheSaveOnce_data() {
    QTest::addColumn<int>("signal");
    // 0 is no signal number and stands for closing the window.
    QTest::newRow("close") << 0;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void MainWindowTest::closingWhileRunningWritesTheSaveOnce() {
    QFETCH(int, signal);
    TempDir folder;
    const std::filesystem::path save = folder.path("loop.sav");
    // Opens the file anew at each call, so it sees what has been written out by then; a missing
    // file would read as -1.
    auto firstSaveByte = [&] {
        std::ifstream file(save, std::ios::binary);
        return file.get();
    };
    AppUnderTest app;
    app.openLoopCartridge(folder, true);
    // The save begins with 0, so the 0x42 checked after the exit must have been written in
    // between.
    QCOMPARE(firstSaveByte(), 0);
    // As in the program: Run/Stop runs inside the application's event loop,
    // and the window is closed from the frame pump.
    bool closed = false;
    bool runReturned = false;
    QTimer::singleShot(0, [&] {
        app.runUntil([&](uint64_t frame) {
            // raise() returns 0 on success, so closed says that the request was made. Returning
            // false leaves it to the exit path to end the run.
            if (frame == 3) closed = signal == 0 ? app.window().close() : std::raise(signal) == 0;
            return false;
        });
        runReturned = true;
    });
    QTimer::singleShot(20000, qApp, &QCoreApplication::quit);  // a stuck exit fails instead of hanging
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(runReturned);  // the loop ended only after the Run/Stop handler had returned
    QVERIFY(closed);
    QVERIFY(!app.window().isVisible());
    QCOMPARE(machine.run.running, uint8_t{0});
    QCOMPARE(firstSaveByte(), 0x42);
    // The destruction at the end of the program runs the exit path again; the
    // save file is closed by then, so nothing is written twice.
    machine.bus.BatteryRam[0] = 0x99;
    app.destroyProgram();
    QCOMPARE(firstSaveByte(), 0x42);
}

void MainWindowTest::limitSpeedPacesFramesToTheModesRate() {
    AppUnderTest app;
    TempDir folder;
    app.openLoopCartridge(folder, false);
    app.command("LimitSpeed1")->trigger();
    QVERIFY(app.command("LimitSpeed1")->isChecked());
    app.command("PAL1")->trigger();
    // Silent, so a sound queue that runs dry on a busy machine cannot ask for
    // frames at once while it refills; only the frame schedule is measured.
    setSoundEnabled(false);
    QElapsedTimer clock;
    app.runUntil([&](uint64_t frame) {
        // The clock starts at the first frame, which leaves the start-up of the run out of the
        // measurement.
        if (frame == 1) clock.start();
        // The eighteen frame times demanded below are 360 ms, while twenty NTSC frames take about
        // 334 ms, so a run at the wrong rate fails.
        return frame == 21;
    });
    // Twenty frame times of 20 ms lie between frame 1 and frame 21. Frame 1
    // may itself arrive up to two frame times late and the frames after it
    // catch up on the schedule, so at least eighteen of them pass: more than
    // the twenty frames of NTSC's 16.7 ms take.
    QVERIFY2(clock.elapsed() >= 18 * 20, qPrintable(QString::number(clock.elapsed())));
}

}  // namespace varkel::test

// Supplies main() with a QApplication and runs the slots. The moc output is included after it
// because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the same
// translation unit.
QTEST_MAIN(varkel::test::MainWindowTest)
#include "main_window_test.moc"
