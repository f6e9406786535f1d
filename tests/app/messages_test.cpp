// The lines of news over the picture, and the screenshot of a stopped game.
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/record/machine_state.h"
#include "platform/qt/message_overlay.h"
#include "tests/app/app_fixture.h"
#include "tests/support/cartridge_file.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void aMessageShowsOverThePictureForTwoSecondsAndNeverInIt();
    void commandsSayWhatTheyDid();
    void aStoppedScreenshotIsThePictureOnScreenAtOnce();
};

namespace {

// A cartridge whose picture is one colour that changes every frame: its NMI
// counts frames into the backdrop colour.
void writeColourCycleCartridge(const std::filesystem::path& path) {
    CartridgeFile cartridge;
    cartridge.prg.assign(16384, 0xEA);
    const uint8_t program[] = {
        0x78, 0xA9, 0x80, 0x8D, 0x00, 0x20,  // SEI, LDA #$80, STA $2000: NMI at every VBlank
        0x4C, 0x06, 0x80,                    // JMP *
        0xE6, 0x00,                          // NMI: INC $00
        0xA9, 0x3F, 0x8D, 0x06, 0x20,        // LDA #$3F, STA $2006
        0xA9, 0x00, 0x8D, 0x06, 0x20,        // LDA #$00, STA $2006
        0xA5, 0x00, 0x29, 0x3F,              // LDA $00, AND #$3F
        0x8D, 0x07, 0x20, 0x40,              // STA $2007 (the backdrop), RTI
    };
    std::copy(std::begin(program), std::end(program), cartridge.prg.begin());
    const uint8_t vectors[] = {0x09, 0x80, 0x00, 0x80};  // NMI $8009, reset $8000
    std::copy(std::begin(vectors), std::end(vectors), cartridge.prg.begin() + 0x3FFA);
    cartridge.write(path);
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Runs the test with the working folder (where screenshots go) in `folder`.
class InFolder {
public:
    explicit InFolder(const TempDir& folder) : previous(QDir::currentPath()) {
        QDir::setCurrent(QString::fromStdString(folder.path("").string()));
    }
    ~InFolder() { QDir::setCurrent(previous); }

private:
    QString previous;
};

}  // namespace

void MessagesTest::aMessageShowsOverThePictureForTwoSecondsAndNeverInIt() {
    TempDir folder;
    AppUnderTest app(24);
    app.openLoopCartridge(folder, false);
    app.runUntil([](uint64_t frame) { return frame == 2; });
    platform::PictureSurface* surface = app.window().clientArea();
    const QImage picture = surface->picture().copy();
    const QImage before = surface->grab().toImage();

    // Timed from before the message, so slow grabs below cannot eat into the two seconds.
    QElapsedTimer shown;
    shown.start();
    app.window().showMessage(QStringLiteral("Hello there"));
    QCOMPARE(app.shownMessage(), QStringLiteral("Hello there"));
    const auto* overlay = surface->findChild<platform::MessageOverlay*>();
    QVERIFY(surface->pictureRect().contains(overlay->geometry()));
    const QImage with = surface->grab().toImage();
    const QRect above(0, 0, with.width(), overlay->y());
    QVERIFY(with.copy(overlay->geometry()) != before.copy(overlay->geometry()));
    QCOMPARE(with.copy(above), before.copy(above));
    QCOMPARE(surface->picture(), picture);

    QTRY_VERIFY_WITH_TIMEOUT(app.shownMessage().isEmpty(), 4000);
    QVERIFY2(shown.elapsed() >= 1800, qPrintable(QString::number(shown.elapsed())));
    QCOMPARE(surface->grab().toImage(), before);
}

// Each command's line, with the title's written texts left as they were.
void MessagesTest::commandsSayWhatTheyDid() {
    TempDir folder;
    AppUnderTest app;
    app.openLoopCartridge(folder, false);
    auto* memo = app.find<QPlainTextEdit>("GameGenieMemo");
    const auto closeOptionsWith = [&](const QString& lines) {
        memo->setPlainText(lines);
        memo->window()->show();
        memo->window()->hide();
    };
    struct Case {
        const char* name;
        std::function<void()> command;
        QString line;
        QString title;  // empty: not looked at
    };
    const Case cases[] = {
        {"run-ahead", [&] { app.command("RunAhead2")->trigger(); }, "Run-Ahead 2 frames", "Varkel - Run-Ahead 2 frames"},
        {"run-ahead off", [&] { app.command("RunAheadOff")->trigger(); }, "Run-Ahead off", "Varkel - Run-Ahead off"},
        {"state saved", [&] { app.command("SaveState1")->trigger(); }, "State 0 saved", "Varkel - State 0 saved"},
        {"state loaded", [&] { app.command("LoadState1")->trigger(); }, "State 0 loaded", "Varkel - State 0 loaded"},
        {"codes, some not valid", [&] { closeOptionsWith("gxsxgksv\nSXIOP\n\nQQQQQQ"); },
         "Game Genie: 1 code on, not valid: SXIOP, QQQQQQ", ""},
        {"codes", [&] { closeOptionsWith("GXSXGKSV\nSXIOPO"); }, "Game Genie: 2 codes on", ""},
        {"codes gone", [&] { closeOptionsWith(""); }, "Game Genie codes off", ""},
    };
    for (const Case& c : cases) {
        c.command();
        QVERIFY2(app.shownMessage() == c.line, c.name);
        if (!c.title.isEmpty()) QVERIFY2(app.window().windowTitle() == c.title, c.name);
    }
    app.window().showMessage(QStringLiteral("before"));
    closeOptionsWith("");
    QCOMPARE(app.shownMessage(), QStringLiteral("before"));  // no lines, no codes: nothing to say

    QString whileHeld;
    app.runUntil([&](uint64_t frame) {
        if (frame == 2) QTest::keyPress(app.find<QLineEdit>("ControlBox"), Qt::Key_Backspace);
        if (frame == 3) {
            whileHeld = app.shownMessage();
            QTest::keyRelease(app.find<QLineEdit>("ControlBox"), Qt::Key_Backspace);
        }
        return frame == 3;
    });
    QCOMPARE(whileHeld, QStringLiteral("Rewinding"));
}

// Stopped, with run-ahead on and a line over the picture: Take Screenshot
// writes at once the picture the screen shows, without the line.
void MessagesTest::aStoppedScreenshotIsThePictureOnScreenAtOnce() {
    TempDir folder;
    InFolder inFolder(folder);
    AppUnderTest app(24);
    writeColourCycleCartridge(folder.path("colours.nes"));
    app.open(folder.path("colours.nes"));
    app.command("RunAhead2")->trigger();
    app.runUntil([](uint64_t frame) { return frame == 9; });
    app.window().showMessage(QStringLiteral("over the picture"));
    const QImage shown = app.window().clientArea()->picture().copy();

    QTest::keyClick(&app.window(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(app.shownMessage(), QStringLiteral("Screenshot saved: snapshot.bmp"));
    const std::vector<uint8_t> bytes = fileBytes(folder.path("snapshot.bmp"));
    QCOMPARE(bytes.size(), size_t{172086});
    QCOMPARE(shown.height(), 224);
    for (int y : {0, 100, 223}) {
        for (int x : {0, 128, 255}) {
            const uint8_t* pixel = bytes.data() + 54 + 768 * (223 - y) + 3 * x;
            QCOMPARE(qRgb(pixel[2], pixel[1], pixel[0]), shown.pixel(x, y));
        }
    }
    QVERIFY(app.answerer.boxes.empty());
}

}  // namespace varkel::test

QTEST_MAIN(varkel::test::MessagesTest)
#include "messages_test.moc"
