#include "app/program.h"

#include <QSocketNotifier>

#include "app/about_window.h"
#include "app/options_form.h"
#include "app/start_form.h"
#include "platform/exit_signals.h"

namespace varkel::app {

Program::Program(platform::QtHost& host) {
    platform::setHost(host);
    mainWindow = std::make_unique<TStartFrm>(host);
    about = new TAboutWindow(mainWindow.get());
    options = new TOptionsForm(mainWindow.get());
    mainWindow->setCompanions(about, options);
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

Program::~Program() = default;

}  // namespace varkel::app
