#include "app/program.h"

#include <QSettings>
#include <QSocketNotifier>

#include "app/about_window.h"
#include "app/options_form.h"
#include "app/play_controls.h"
#include "app/start_form.h"
#include "core/record/machine_state.h"
#include "platform/exit_signals.h"

namespace varkel::app {

Program::Program(platform::QtHost& qtHost) : host(qtHost) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, qtSettingsFolder.path());
    }
    platform::setHost(host);
    mainWindow = std::make_unique<TStartFrm>(host);
    about = new TAboutWindow(mainWindow.get());
    options = new TOptionsForm(mainWindow.get());
    mainWindow->setCompanions(about, options);
    // Gamepads are read in the emulation's message pump, like the keys.
    host.setPumpHook([this] { readGamepads(); });
    // A loaded state (or a rewind) brings its own timing and codes: the
    // CPU Mode items and the Game Genie page show what the machine runs with.
    host.setRestoredHook([this] {
        mainWindow->showTimingMode();
        options->showActiveGenieCodes();
    });
    options->setPlayControls(&mainWindow->playControls().keys, &gamepads);
    options->setGamepadNames([this] {
        gamepads.poll();  // a pad plugged in while the emulation stands still shows too
        return std::array<QString, 2>{QString::fromStdString(gamepads.name(0)), QString::fromStdString(gamepads.name(1))};
    });
    // No device (no sound server, a plain X server) leaves the program silent;
    // the Sound page says why.
    host.audioOutput().open(machine.settings.playbackRate);
    options->setAudioOutput(&host.audioOutput());
    watchExitSignals();
}

// A logout, Ctrl+C or a closed terminal closes the main window from the
// event loop (or the frame pump of a running emulation), which runs File/Exit.
void Program::watchExitSignals() {
    platform::catchExitSignals();
    if (platform::exitSignalDescriptor() < 0) return;
    exitSignals = std::make_unique<QSocketNotifier>(platform::exitSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(exitSignals.get(), &QSocketNotifier::activated, mainWindow.get(), [this] {
        platform::drainExitSignalDescriptor();
        mainWindow->close();
    });
}

Program::~Program() {
    mainWindow.reset();
    host.setPumpHook({});
    host.setRestoredHook({});
}

// A running emulation reads the pads once a frame: it also pumps for every
// undefined opcode, and a poll of SDL's devices costs far more than a pump.
void Program::readGamepads() {
    if (machine.run.running && machine.frame.framesCompleted == framesAtLastRead) return;
    framesAtLastRead = machine.frame.framesCompleted;
    gamepads.poll();
    if (mainWindow) mainWindow->playControls().framePumped(gamepads);  // none while the window goes
}

}  // namespace varkel::app
