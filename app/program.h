#pragma once
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "platform/qt/qt_host.h"
#include "platform/sdl/gamepads.h"

class QSocketNotifier;

namespace varkel::app {

class TStartFrm;
class TAboutWindow;
class TOptionsForm;

// The desktop program: the host the core talks to, the gamepads and the three
// windows, created in their order (main window first) and kept for the
// program's life.
class Program {
public:
    explicit Program(platform::QtHost& host);
    ~Program();

    TStartFrm& startFrm() const { return *mainWindow; }
    TAboutWindow& aboutWindow() const { return *about; }
    TOptionsForm& optionsForm() const { return *options; }

private:
    void readGamepads();
    void watchExitSignals();

    platform::QtHost& host;
    // Where Qt's own settings (the file dialog's history and layout) go for
    // this run alone: the folder goes with the program, so nothing reaches the
    // user's configuration.
    QTemporaryDir qtSettingsFolder;
    platform::Gamepads gamepads;            // outlives the windows, whose exit path still pumps
    std::unique_ptr<TStartFrm> mainWindow;  // owns the other two as its dialogs
    TAboutWindow* about;
    TOptionsForm* options;
    uint64_t framesAtLastRead = 0;
    std::unique_ptr<QSocketNotifier> exitSignals;  // closes the main window, as File/Exit
};

}  // namespace varkel::app
