#include "app/program.h"

#include "app/about_window.h"
#include "app/options_form.h"
#include "app/start_form.h"
#include "core/machine/machine_state.h"

namespace varkel::app {

Program::Program(platform::QtHost& host) {
    platform::setHost(host);
    mainWindow = std::make_unique<TStartFrm>(host);
    about = new TAboutWindow(mainWindow.get());
    options = new TOptionsForm(mainWindow.get());
    mainWindow->setCompanions(about, options);
    // No device (no sound server, a plain X server) leaves the program silent;
    // the Sound page says why.
    host.audioOutput().open(machine.settings.playbackRate);
    options->setAudioOutput(&host.audioOutput());
}

Program::~Program() = default;

}  // namespace varkel::app
