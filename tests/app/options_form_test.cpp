// The Configuration form and the About box.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "app/about_window.h"
#include "app/form_style.h"
#include "app/options_form.h"
#include "app/play_controls.h"
#include "app/start_form.h"
#include "app/up_down_control.h"
#include "core/record/machine_state.h"
#include "tests/app/app_fixture.h"

namespace varkel::test {

// Runs the Configuration form and the About box inside a complete AppUnderTest, using simulated
// clicks and key presses, and compares the widgets with the global machine state and the window's
// PlayKeys. OptionsUnderTest opens the form through its menu command, and ok() hides it again. Two
// kinds of setting follow different paths: key bindings and sound settings act at once, while
// device types, frame skip and Game Genie codes are taken only when the form is hidden. Tests of
// the second kind therefore hide the form before they compare the machine. Each test builds its
// own app and expects the default settings at its start.
class OptionsFormTest : public QObject {
    Q_OBJECT

private slots:
    void pagesInOrderWithTheController1PageActive();
    void aKeyPressedInAnEditBindsItAndTheEditShowsItsNameAndCode();
    // Qt Test pairs this slot with the test of the same name through the _data suffix and runs
    // that test once per row; renaming one without the other breaks the pair.
    void escapeEnterAndTabInAKeyEditNeitherBindNorClose_data();
    void escapeEnterAndTabInAKeyEditNeitherBindNorClose();
    void defaultsPutBackTheKeysOfItsOwnPage();
    void playKeyBoxesBindAndTheFastForwardBoxTakesTab();
    void eachCaptionSitsOverOrBesideItsOwnEditAtAnyFont();
    void deviceTypesAreTakenWhenTheFormIsHidden();
    void port2PageShowsTheControlsOfTheChosenDevice();
    void frameSkipSettingsAreTakenWhenTheFormIsHidden();
    void gameGenieMemoIsCleanedWhenTheFormIsHidden();
    void soundSettings();
    void soundFollowsTheFramesIntoTheQueue();
    void noSoundDeviceLeavesTheProgramSilent();
    void aboutBoxShowsItsPictureAndHidesOnOk();
    void aRunWritesNothingIntoTheConfigurationFolder();
};

namespace {

// Finds a descendant by object name and type, at any depth. A wrong name ends the whole run
// through qFatal, so callers can use the result without a null check; QVERIFY would not fit here
// because it returns from a void function.
template <typename Widget>
Widget* child(QWidget& form, const char* name) {
    auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) qFatal("no %s on the form", name);
    return widget;
}

// The form is found among the children of the app's window, so the reference is good only while
// app lives. Members are initialised in declaration order, so app must stay declared before form.
struct OptionsUnderTest {
    AppUnderTest app;
    app::TOptionsForm& form;
    OptionsUnderTest() : form(*app.window().findChild<app::TOptionsForm*>("OptionsForm")) {
        app.command("Options1")->trigger();
    }
    // Hides the form, which is the moment the delayed settings are taken. Triggering Options1
    // again shows the same form object, so widget pointers fetched earlier stay usable.
    void ok() { child<QPushButton>(form, "Button1")->click(); }
};

}  // namespace

void OptionsFormTest::pagesInOrderWithTheController1PageActive() {
    OptionsUnderTest options;
    QCOMPARE(options.form.windowTitle(), QStringLiteral("Configuration"));
    auto* pages = child<QTabWidget>(options.form, "PageControl1");
    QStringList found;
    for (int i = 0; i < pages->count(); ++i) {
        // Each page becomes one string such as "TabSheet1 Controller 1 shown", so a single
        // comparison covers order, caption and visibility.
        found << QStringLiteral("%1 %2 %3").arg(pages->widget(i)->objectName(), pages->tabText(i),
                                              pages->isTabVisible(i) ? "shown" : "hidden");
    }
    // The sheet numbers do not follow the page order: TabSheet4 and TabSheet5 sit at indexes 2 and
    // 3, before TabSheet3. Other tests select pages by index (1 for Controller 2, 5 for
    // Frameskip), so a change of order here breaks them too.
    QCOMPARE(found, QStringList({"TabSheet1 Controller 1 shown", "TabSheet2 Controller 2 shown",
                                 "TabSheet4 Controller 3 hidden", "TabSheet5 Controller 4 hidden",
                                 "TabSheet3 Game Genie shown", "TabSheet6 Frameskip shown", "TabSheet7 Sound shown"}));
    QVERIFY(!pages->isTabEnabled(2));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
}

void OptionsFormTest::aKeyPressedInAnEditBindsItAndTheEditShowsItsNameAndCode() {
    OptionsUnderTest options;
    auto* p1a = child<QLineEdit>(options.form, "P1A");
    // The number in brackets is the key code kept in KeyBindings, and the word before it is the
    // key's name: Z is stored as 90, Up as 38.
    QCOMPARE(p1a->text(), QStringLiteral("Z (90)"));
    QCOMPARE(child<QLineEdit>(options.form, "CoinInsertBut")->text(), QStringLiteral("F1 (112)"));
    QCOMPARE(child<QLineEdit>(options.form, "P1Up")->text(), QStringLiteral("Up (38)"));
    QCOMPARE(child<QLineEdit>(options.form, "P2Right")->text(), QStringLiteral("K (75)"));

    QTest::keyClick(p1a, Qt::Key_Q, Qt::NoModifier);
    QCOMPARE(machine.settings.KeyBindings[0], uint32_t{81});
    // The binding is compared at once, but the text is given up to 150 ms to follow it.
    QTRY_COMPARE_WITH_TIMEOUT(p1a->text(), QStringLiteral("Q (81)"), 150);

    // The key works on the joypad at once, and the binding survives a new visit.
    QTest::keyClick(child<QLineEdit>(options.form, "P2Up"), Qt::Key_Down);
    // Slot 13 belongs to P2Up; 0x28 is 40, which the edit shows below as "Down (40)".
    QCOMPARE(machine.settings.KeyBindings[13], uint32_t{0x28});
    options.ok();
    options.app.command("Options1")->trigger();
    QCOMPARE(p1a->text(), QStringLiteral("Q (81)"));
    QCOMPARE(child<QLineEdit>(options.form, "P2Up")->text(), QStringLiteral("Down (40)"));
}

// Escape is the one key here that leaves the focus in the edit; the other three move it on. None
// of the four may change the binding.
void OptionsFormTest::escapeEnterAndTabInAKeyEditNeitherBindNorClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("focusMovesOn");
    QTest::newRow("Escape puts the name back") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << true;
}

void OptionsFormTest::escapeEnterAndTabInAKeyEditNeitherBindNorClose() {
    QFETCH(int, key);
    QFETCH(bool, focusMovesOn);
    OptionsUnderTest options;
    options.form.activateWindow();
    // A widget reports focus only in an active window, and activation may arrive late, so both the
    // window and the edit are waited for before the key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&options.form));
    auto* p1a = child<QLineEdit>(options.form, "P1A");
    p1a->setFocus();
    QTRY_VERIFY(p1a->hasFocus());
    // A text that is no key name, so the Escape row can show that the edit is really rewritten and
    // not just left alone.
    p1a->setText(QStringLiteral("typed"));
    QTest::keyClick(p1a, Qt::Key(key));
    QCOMPARE(machine.settings.KeyBindings[BindPort1A], uint32_t{90});
    // Escape and Enter commonly close a dialog; here the form has to stay open for all four keys.
    QVERIFY(options.form.isVisible());
    QCOMPARE(p1a->hasFocus(), !focusMovesOn);
    if (!focusMovesOn) QCOMPARE(p1a->text(), QStringLiteral("Z (90)"));
}

void OptionsFormTest::defaultsPutBackTheKeysOfItsOwnPage() {
    OptionsUnderTest options;
    // Binds Q to two actions of page 1 and one of page 2. The same key may be bound more than
    // once, so none of the three pushes another out.
    for (const char* name : {"P1A", "CoinInsertBut", "P2Up"}) QTest::keyClick(child<QLineEdit>(options.form, name), Qt::Key_Q);
    child<QPushButton>(options.form, "P1Defaults")->click();
    QCOMPARE(child<QLineEdit>(options.form, "P1A")->text(), QStringLiteral("Z (90)"));
    QCOMPARE(child<QLineEdit>(options.form, "CoinInsertBut")->text(), QStringLiteral("F1 (112)"));
    QCOMPARE(machine.settings.KeyBindings[BindCoin], uint32_t{0x70});
    QCOMPARE(machine.settings.KeyBindings[BindPort2A + int{ButtonUp}], uint32_t{81});  // page 2 keeps its keys
    child<QPushButton>(options.form, "P2Defaults")->click();
    // 0x55 is 85, the code of U, matching the text checked next.
    QCOMPARE(machine.settings.KeyBindings[BindPort2A + int{ButtonUp}], uint32_t{0x55});
    QCOMPARE(child<QLineEdit>(options.form, "P2Up")->text(), QStringLiteral("U (85)"));
}

void OptionsFormTest::playKeyBoxesBindAndTheFastForwardBoxTakesTab() {
    OptionsUnderTest options;
    // A reference to the window's live key set, so every change made through the form can be read
    // here without hiding the form first.
    app::PlayKeys& keys = options.app.window().playControls().keys;
    const struct {
        const char* box;
        const char* shows;
    } shown[] = {
        {"FastForwardKey", "Tab (9)"}, {"FrameAdvanceKey", "\\ (220)"}, {"P1TurboA", "A (65)"}, {"P1TurboB", "S (83)"},
        {"P2TurboA", "-"},  {"P1PadA", "a"}, {"P1PadSelect", "back"}, {"P2PadRight", "dpright"},
        {"P1PadTurboA", "b"}, {"P2PadTurboB", "y"}, {"FastForwardPad", "rightshoulder"},
    };
    // A dash stands for no key. The pad boxes show button names such as "back" or "dpright"
    // instead of a name with a code.
    for (const auto& entry : shown) QCOMPARE(child<QLineEdit>(options.form, entry.box)->text(), QString::fromLatin1(entry.shows));

    options.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&options.form));
    auto* fastForward = child<QLineEdit>(options.form, "FastForwardKey");
    fastForward->setFocus();
    QTRY_VERIFY(fastForward->hasFocus());
    QTest::keyClick(fastForward, Qt::Key_F);
    // The code of a letter key is its capital letter's character code: F is 70, and the later
    // checks write 'G' and 'N' directly.
    QCOMPARE(keys.fastForward, uint32_t{70});
    QCOMPARE(fastForward->text(), QStringLiteral("F (70)"));
    QTest::keyClick(fastForward, Qt::Key_Tab);  // binds, and the focus stays
    QCOMPARE(keys.fastForward, uint32_t{9});
    QVERIFY(fastForward->hasFocus());

    auto* turboB = child<QLineEdit>(options.form, "P2TurboB");
    turboB->setFocus();
    QTRY_VERIFY(turboB->hasFocus());
    QTest::keyClick(turboB, Qt::Key_Tab);  // any other box moves on
    // Index 1 is the second joypad. Tab went to focus movement, so the box still has no key.
    QCOMPARE(keys.turboB[1], app::PlayKeys::NoKey);
    QVERIFY(!turboB->hasFocus());
    // The key is sent straight to the box, so it binds although the focus has just moved
    // elsewhere.
    QTest::keyClick(turboB, Qt::Key_G);
    QCOMPARE(keys.turboB[1], uint32_t{'G'});
    // Gives page 1 a key that is not its default, so the next click can show that P2Defaults
    // leaves it alone.
    QTest::keyClick(child<QLineEdit>(options.form, "FrameAdvanceKey"), Qt::Key_N);
    child<QPushButton>(options.form, "P2Defaults")->click();
    QCOMPARE(keys.turboB[1], app::PlayKeys::NoKey);
    QCOMPARE(turboB->text(), QStringLiteral("-"));
    QCOMPARE(keys.frameAdvance, uint32_t{'N'});  // page 1 keeps its keys
    child<QPushButton>(options.form, "P1Defaults")->click();
    // 0xDC is 220, the backslash shown for FrameAdvanceKey at the start of the test.
    QCOMPARE(keys.frameAdvance, uint32_t{0xDC});
}

// Checks the layout at three font sizes on both controller pages: no text is cut off, no caption
// or edit overlaps another, and the four button captions are centred above their edits.
void OptionsFormTest::eachCaptionSitsOverOrBesideItsOwnEditAtAnyFont() {
    OptionsUnderTest options;
    auto* pages = child<QTabWidget>(options.form, "PageControl1");
    for (int pixels : {11, 15, 24}) {
        options.form.setFont(app::formFont(pixels));
        for (int port : {1, 2}) {
            pages->setCurrentIndex(port - 1);
            // Layouts are recalculated by posted events. Without this the rectangles below would
            // still be those of the previous font or page.
            QCoreApplication::processEvents();  // the layouts follow the font
            // Builds names such as "P1Select" or "P2UpText" from the port and the suffix.
            auto widget = [&](const QString& suffix) {
                return child<QWidget>(options.form, qPrintable(QStringLiteral("P%1%2").arg(port).arg(suffix)));
            };
            // Widgets may have different parents, so positions are mapped to the form before they
            // are compared.
            auto place = [&](QWidget* w) { return QRect(w->mapTo(&options.form, QPoint(0, 0)), w->size()); };
            const QString context = QStringLiteral("port %1 at %2 pixels").arg(port).arg(pixels);
            QList<QRect> taken;
            for (const char* name : {"A", "B", "Select", "Start", "Up", "Down", "Left", "Right"}) {
                auto* caption = static_cast<QLabel*>(widget(QStringLiteral("%1Text").arg(name)));
                QWidget* edit = widget(QString::fromLatin1(name));
                const QString what = context + " " + name;
                QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()), qPrintable(what));
                // "CapsLock (20)" serves as a long sample text that every key edit must have room
                // for, whatever it shows now.
                QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(QStringLiteral("CapsLock (20)")), qPrintable(what));
                taken << place(caption) << place(edit);
                if (QStringList({"A", "B", "Select", "Start"}).contains(QString::fromLatin1(name))) {
                    // Over its own edit: above it, centred on it.
                    QVERIFY2(place(caption).bottom() < place(edit).top(), qPrintable(what));
                    // Centres are whole pixels, so an odd width beside an even one can differ by
                    // one even when both are centred.
                    QVERIFY2(std::abs(place(caption).center().x() - place(edit).center().x()) <= 1, qPrintable(what));
                }
            }
            // Eight captions and eight edits give 16 rectangles; each of the 120 pairs is tested
            // once.
            for (qsizetype i = 0; i < taken.size(); ++i) {
                for (qsizetype j = i + 1; j < taken.size(); ++j) QVERIFY2(!taken[i].intersects(taken[j]), qPrintable(context));
            }
            // The geometry of B is relative to its parent, so it is moved by the parent's offset
            // within the page before the test.
            QVERIFY2(pages->currentWidget()->rect().contains(widget("B")->geometry().translated(
                         widget("B")->parentWidget()->mapTo(pages->currentWidget(), QPoint(0, 0)))),
                     qPrintable(context + " B inside the page"));
        }
    }
}

void OptionsFormTest::deviceTypesAreTakenWhenTheFormIsHidden() {
    OptionsUnderTest options;
    struct Step {
        const char* choices;  // radio buttons clicked, in order, before OK
        uint8_t port2Type;
    };
    // Each step starts from the device the previous one left. The last step clicks Zapper and then
    // Joy, starting from the paddle, and only the final choice may count.
    for (Step step : {Step{"P2TpZapper", DeviceZapper}, Step{"P2TpPaddle", DevicePaddle},
                      Step{"P2TpZapper P2TpJoy", DeviceJoypad}}) {
        const uint8_t before = machine.input.ports[1].deviceType;
        for (const QString& name : QString::fromLatin1(step.choices).split(u' ')) {
            child<QRadioButton>(options.form, name.toLatin1().constData())->click();
        }
        QCOMPARE(machine.input.ports[1].deviceType, before);  // not before the form is hidden
        options.ok();
        QCOMPARE(machine.input.ports[1].deviceType, step.port2Type);
        QCOMPARE(machine.input.ports[0].deviceType, uint8_t{DeviceJoypad});
        // Shows the form again for the next step, and after the last one for the close box check.
        options.app.command("Options1")->trigger();
    }
    // The window's close box hides the form just the same.
    child<QRadioButton>(options.form, "P2TpZapper")->click();
    options.form.close();
    QCOMPARE(machine.input.ports[1].deviceType, uint8_t{DeviceZapper});
}

void OptionsFormTest::port2PageShowsTheControlsOfTheChosenDevice() {
    OptionsUnderTest options;
    // All widgets that depend on the device: edits, captions and the Zapper's hint. Each one is
    // compared in both directions, so one missing from a case's list must be hidden.
    const char* const edits[] = {"P2A", "P2B", "P2Select", "P2Start", "P2Up", "P2Down", "P2Left", "P2Right",
                                 "P2AText", "P2BText", "P2SelectText", "P2StartText",
                                 "P2UpText", "P2DownText", "P2LeftText", "P2RightText", "P2ZapperHint"};
    struct Case {
        const char* radio;
        const char* shown;  // the named widgets that stay visible
        QString aCaption;
    };
    const Case cases[] = {
        {"P2TpZapper", "P2ZapperHint", "A"},
        {"P2TpPaddle", "P2A P2Left P2Right P2AText P2LeftText P2RightText", "Button"},
        {"P2TpJoy", "P2A P2B P2Select P2Start P2Up P2Down P2Left P2Right P2AText P2BText P2SelectText P2StartText "
         "P2UpText P2DownText P2LeftText P2RightText", "A"},
    };
    // isVisible() is true only when every parent is visible too, so the Controller 2 page has to
    // be the current one.
    child<QTabWidget>(options.form, "PageControl1")->setCurrentIndex(1);
    for (const Case& c : cases) {
        child<QRadioButton>(options.form, c.radio)->click();
        const QStringList shown = QString::fromLatin1(c.shown).split(u' ', Qt::SkipEmptyParts);
        for (const char* name : edits) {
            QCOMPARE(child<QWidget>(options.form, name)->isVisible(), shown.contains(QString::fromLatin1(name)));
        }
        // The paddle renames the caption of the A edit to "Button". The text is compared even in
        // the Zapper case, where the caption itself is hidden.
        QCOMPARE(child<QLabel>(options.form, "P2AText")->text(), c.aCaption);
    }
}

void OptionsFormTest::frameSkipSettingsAreTakenWhenTheFormIsHidden() {
    OptionsUnderTest options;
    child<QTabWidget>(options.form, "PageControl1")->setCurrentIndex(5);
    auto* maximum = child<app::UpDownControl>(options.form, "AutoFSMax");
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    QCOMPARE((QList<int>{maximum->minimum(), maximum->maximum(), maximum->position()}), (QList<int>{3, 60, 5}));
    // From 5, two clicks reach the minimum of 3 and the other two must change nothing.
    for (int i = 0; i < 4; ++i) maximum->findChild<QToolButton*>("down")->click();  // stops at 3
    QCOMPARE(child<QLineEdit>(options.form, "AutoFSMaxText")->text(), QStringLiteral("3"));
    child<QRadioButton>(options.form, "ManualFS")->click();
    // The edit already shows 3, but the machine keeps 5 until the form is hidden.
    QCOMPARE(machine.settings.maxFrameSkip, 5);
    options.ok();
    QCOMPARE(machine.settings.automaticFrameSkip, uint8_t{0});
    QCOMPARE(machine.settings.maxFrameSkip, 3);
    options.app.command("Options1")->trigger();
    child<QRadioButton>(options.form, "AutoFS")->click();
    options.ok();
    QCOMPARE(machine.settings.automaticFrameSkip, uint8_t{1});
}

void OptionsFormTest::gameGenieMemoIsCleanedWhenTheFormIsHidden() {
    OptionsUnderTest options;
    auto* memo = child<QPlainTextEdit>(options.form, "GameGenieMemo");
    // One lower-case code, one line that is no code, one valid six-letter code and one that is too
    // short. Valid lines are kept in capitals and in order; the others disappear from the memo,
    // which leaves two codes in the machine.
    memo->setPlainText(QStringLiteral("gxsxgksv\nnot a code\nSXIOPO\nAAA"));
    options.ok();
    QCOMPARE(memo->toPlainText(), QStringLiteral("GXSXGKSV\nSXIOPO"));
    QCOMPARE(machine.genie.genieCodeCount, 2);
}

// SDL's dummy driver stands in for a sound card here (see tests/CMakeLists.txt).
void OptionsFormTest::soundSettings() {
    OptionsUnderTest options;
    auto& audio = options.app.host.audioOutput();
    auto* rate = child<QComboBox>(options.form, "PlaybackRateCombo");
    auto* status = child<QLabel>(options.form, "SoundStatus");
    QVERIFY(rate->isEnabled());
    QCOMPARE(rate->currentText(), QStringLiteral("22050"));
    QCOMPARE(machine.settings.playbackRate, 22050);
    QVERIFY2(audio.isOpen(), audio.problem().c_str());
    QCOMPARE(audio.rate(), 22050);
    QVERIFY(status->text().contains(QStringLiteral("22050")));

    rate->setCurrentIndex(rate->findText(QStringLiteral("44100")));
    // The direct call makes sure the handler has run, whether or not an index set from code
    // reaches it. The new rate must show in the settings, the open device and the status text
    // without OK being clicked.
    options.form.PBRateChange();
    QCOMPARE(machine.settings.playbackRate, 44100);
    QCOMPARE(audio.rate(), 44100);
    QVERIFY(status->text().contains(QStringLiteral("44100")));

    // Sound starts enabled, so the first click turns it off and the second back on.
    child<QCheckBox>(options.form, "SndEnabledCheck")->click();
    QCOMPARE(machine.settings.soundEnabled, uint8_t{0});
    child<QCheckBox>(options.form, "SndEnabledCheck")->click();
    QCOMPARE(machine.settings.soundEnabled, uint8_t{1});
}

// Live play queues each frame's sound: about 1/60 s of it, and never more
// than 100 ms in all. Fast-forward (Limit Speed off) is silent.
void OptionsFormTest::soundFollowsTheFramesIntoTheQueue() {
    OptionsUnderTest options;
    options.ok();
    auto& audio = options.app.host.audioOutput();
    QVERIFY2(audio.isOpen(), audio.problem().c_str());
    TempDir folder;
    options.app.openLoopCartridge(folder, false);
    // The app under test starts with Limit Speed off; this turns it on, so the frames are paced
    // and their sound is queued.
    options.app.command("LimitSpeed1")->trigger();
    int mostQueued = 0;
    int mostQueuedFastForward = 0;
    options.app.runUntil([&](uint64_t frame) {
        // At frame 40 the queue is read before the command below switches the limit off, so that
        // reading still counts as live play. From frame 41 on, not one queued sample is allowed.
        int& most = frame <= 40 ? mostQueued : mostQueuedFastForward;
        most = std::max(most, audio.queuedSamples());
        if (frame == 40) options.app.command("LimitSpeed1")->trigger();
        return frame >= 120;
    });
    QVERIFY(mostQueued > 0);
    // 22050 / 10 is 2205 samples, 100 ms at the default rate; one frame adds about 367.
    QVERIFY2(mostQueued <= 22050 / 10, QByteArray::number(mostQueued).constData());
    QCOMPARE(mostQueuedFastForward, 0);
    QCOMPARE(audio.queuedSamples(), 0);  // stopping drops the queue
}

// Without a sound device the program runs silently and the page says why.
void OptionsFormTest::noSoundDeviceLeavesTheProgramSilent() {
    // Set before the app is built, because the sound device is opened with the driver named at
    // that time.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    {
        OptionsUnderTest options;
        auto& audio = options.app.host.audioOutput();
        QVERIFY(!audio.isOpen());
        QVERIFY(child<QLabel>(options.form, "SoundStatus")->text().startsWith(QStringLiteral("No sound: ")));
        // The missing device may be reported on the Sound page only, not in a message box.
        for (const auto& box : options.app.answerer.boxes) {
            QVERIFY2(!box.text.contains(QStringLiteral("sound"), Qt::CaseInsensitive), qPrintable(box.text));
        }
    }
    // The variable belongs to the whole process, so the dummy driver is put back for the tests
    // that run later. The inner block has destroyed the app by then.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void OptionsFormTest::aboutBoxShowsItsPictureAndHidesOnOk() {
    AppUnderTest app;
    app.command("About1")->trigger();
    auto& about = *app.window().findChild<app::TAboutWindow*>("AboutWindow");
    QVERIFY(about.isVisible());
    QCOMPARE(about.windowTitle(), QStringLiteral("About Varkel"));
    // A label without a loaded picture would have an empty pixmap, so the size also proves that
    // the image was found.
    QCOMPARE(child<QLabel>(about, "Image1")->pixmap().size(), QSize(355, 79));
    QCOMPARE(child<QLabel>(about, "Label2")->text(), QStringLiteral("A New Generation of Windows Emulators!"));
    QCOMPARE(child<QLabel>(about, "Label3")->text(), QStringLiteral("v0.35 Alpha 2"));
    child<QPushButton>(about, "Button1")->click();
    QVERIFY(!about.isVisible());
}

// Qt's file dialog keeps its history and layout in the user's configuration
// unless the program stops it; the tests' own home stands in for the user's.
void OptionsFormTest::aRunWritesNothingIntoTheConfigurationFolder() {
    // Makes sure the folder examined lies in the tests' own home before an empty listing is taken
    // as proof.
    QVERIFY(testConfigurationFolder().startsWith(testHomeFolder()));
    {
        AppUnderTest app;
        TempDir folder;
        app.openLoopCartridge(folder, false);
        // Proves that a cartridge was really loaded, so the run did some work before the folder is
        // checked.
        QVERIFY(machine.cartridge.prgPages > 0);
        // With no file queued, the answerer leaves the next file dialog cancelled.
        app.answerer.filesToOpen.clear();
        app.command("FileOpen")->trigger();  // and a cancelled dialog
    }
    // Read after the block has ended, so anything written while the app shuts down is caught too.
    // Hidden entries count, while "." and ".." are left out because they would make any existing
    // folder look used.
    const QStringList written = QDir(testConfigurationFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u' ')));
}

}  // namespace varkel::test

// Supplies main() with an application object and runs the slots in the order they are declared.
// The .moc include after it is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(varkel::test::OptionsFormTest)
#include "options_form_test.moc"
