#pragma once
#include <QAction>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/program.h"
#include "app/start_form.h"
#include "platform/qt/qt_host.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {

// The Qt host on a display of a depth the test chooses (0: the screen's own).
class DepthHost : public platform::QtHost {
public:
    int depth = 0;
    int displayDepth() override {
        const int screenDepth = QtHost::displayDepth();
        return depth != 0 ? depth : screenDepth;
    }
};

// Answers the modal message boxes and open dialogs that come up, as a user
// would: boxes are noted and closed with OK, dialogs pick the next queued file.
class ModalAnswerer : public QObject {
public:
    struct Box {
        QString text;
        QString caption;
    };
    ModalAnswerer();

    std::vector<Box> boxes;
    std::deque<QString> filesToOpen;  // nothing queued: the dialog is cancelled
    QStringList dialogFilters;
    bool dialogWantsExistingFile = false;

private:
    void answer();
    QTimer poll;
};

// A fresh machine and program whose main window has been shown, with the
// speed left unlimited unless a test asks for it.
class AppUnderTest {
public:
    explicit AppUnderTest(int depth = 0);
    ~AppUnderTest();

    app::TStartFrm& window() const { return program->startFrm(); }
    QAction* command(const char* name) const;
    template <typename Widget>
    Widget* find(const char* name) const {
        return window().findChild<Widget*>(QString::fromLatin1(name));
    }
    // File/Open of `path` through the open dialog.
    void open(const std::filesystem::path& path);
    // Writes "loop.nes" (see writeLoopCartridge) into `folder` and opens it.
    void openLoopCartridge(const TempDir& folder, bool battery);
    // Runs Run/Stop; at every frame's pump `step` is called with the frame
    // count since the start, and the emulation stops when it returns true
    // (or after a few seconds, which fails the test).
    bool runUntil(const std::function<bool(uint64_t frame)>& step);
    void destroyProgram() { program.reset(); }
    // The line of news over the picture; empty while none shows.
    QString shownMessage() const;

    DepthHost host;
    ModalAnswerer answerer;

private:
    void activate();
    std::unique_ptr<app::Program> program;
};

// The home and configuration folder every app test runs with, a fresh
// temporary one, so no test reads or writes the user's own.
QString testHomeFolder();
QString testConfigurationFolder();

// A 16 KB cartridge of mapper 0 that stores $42 at $6000 and loops.
void writeLoopCartridge(const std::filesystem::path& path, bool battery);

}  // namespace varkel::test
