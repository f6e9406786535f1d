#include "tests/app/app_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "core/record/machine_state.h"
#include "platform/qt/message_overlay.h"
#include "tests/support/cartridge_file.h"

namespace varkel::test {

namespace {
constexpr int PollIntervalMs = 5;
constexpr qint64 RunLimitMs = 20000;

// Set before main, so before Qt or SDL first looks the folders up.
struct TestHome {
    QTemporaryDir folder;
    TestHome() {
        qputenv("HOME", QFile::encodeName(folder.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + QStringLiteral("/.config")));
    }
};
const TestHome& testHome() {
    static const TestHome home;
    return home;
}
const TestHome& homeAtStart = testHome();

// The plain offscreen platform's screen (800 x 800) holds no window at 3x or
// 4x: the tests get a 1920 x 1080 one, set before main like the home folder.
const bool fullHdScreen = [] {
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VARKEL_TEST_SCREENS_DIR "/full-hd.json");
    }
    return true;
}();
}  // namespace

QString testHomeFolder() { return testHome().folder.path(); }
QString testConfigurationFolder() { return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")); }

ModalAnswerer::ModalAnswerer() {
    connect(&poll, &QTimer::timeout, this, &ModalAnswerer::answer);
    poll.start(PollIntervalMs);
}

void ModalAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back({box->text(), box->windowTitle()});
        box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        dialogFilters = dialog->nameFilters();
        dialogWantsExistingFile = dialog->fileMode() == QFileDialog::ExistingFile;
        if (filesToOpen.empty()) return dialog->reject();
        dialog->selectFile(filesToOpen.front());
        filesToOpen.pop_front();
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the choice
    }
}

AppUnderTest::AppUnderTest(int depth) {
    restoreProgramStartState();
    host.depth = depth;
    program = std::make_unique<app::Program>(host);
    window().show();
    QCoreApplication::processEvents();  // the start-up runs right after the show
    activate();
    command("LimitSpeed1")->trigger();  // tests run unthrottled
}

AppUnderTest::~AppUnderTest() {
    program.reset();
    restoreProgramStartState();
}

QAction* AppUnderTest::command(const char* name) const {
    return window().findChild<QAction*>(QString::fromLatin1(name));
}

QString AppUnderTest::shownMessage() const {
    const auto* overlay = window().clientArea()->findChild<platform::MessageOverlay*>();
    return overlay && overlay->isVisible() ? overlay->message() : QString();
}

void AppUnderTest::open(const std::filesystem::path& path) {
    answerer.filesToOpen.push_back(QString::fromStdString(path.string()));
    command("FileOpen")->trigger();
    activate();  // the offscreen platform leaves no window active after a dialog
}

void AppUnderTest::openLoopCartridge(const TempDir& folder, bool battery) {
    writeLoopCartridge(folder.path("loop.nes"), battery);
    open(folder.path("loop.nes"));
}

void AppUnderTest::activate() {
    window().activateWindow();  // shortcuts work in the active window only
    if (!QTest::qWaitForWindowActive(&window())) qWarning("the main window did not become active");
}

bool AppUnderTest::runUntil(const std::function<bool(uint64_t frame)>& step) {
    const uint64_t start = machine.frame.framesCompleted;
    uint64_t lastFrame = start;
    bool stopAsked = false;
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    QTimer everyPump;  // a zero timer fires in every pump of the frame loop
    QObject::connect(&everyPump, &QTimer::timeout, [&] {
        if (stopAsked || machine.frame.framesCompleted == lastFrame) return;
        lastFrame = machine.frame.framesCompleted;
        finished = step(lastFrame - start);
        if (finished || clock.elapsed() > RunLimitMs) {
            stopAsked = true;
            if (machine.run.running) command("EmulationStart")->trigger();
        }
    });
    everyPump.start(0);
    command("EmulationStart")->trigger();
    return finished;
}

void writeLoopCartridge(const std::filesystem::path& path, bool battery) {
    CartridgeFile cartridge;
    cartridge.pages(1, 1).flags(battery ? 0x02 : 0x00);
    cartridge.prg.assign(16384, 0xEA);
    const uint8_t program[] = {0xA9, 0x42, 0x8D, 0x00, 0x60, 0x4C, 0x05, 0x80};  // LDA #$42, STA $6000, JMP *
    std::copy(std::begin(program), std::end(program), cartridge.prg.begin());
    cartridge.prg[0x3FFC] = 0x00;  // reset vector $8000
    cartridge.prg[0x3FFD] = 0x80;
    cartridge.write(path);
}

}  // namespace varkel::test
