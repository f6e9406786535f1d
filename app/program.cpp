#include "app/program.h"

#include "app/about_window.h"
#include "app/options_form.h"
#include "app/start_form.h"

namespace varkel::app {

Program::Program(platform::QtHost& host) {
    platform::setHost(host);
    mainWindow = std::make_unique<TStartFrm>(host);
    about = new TAboutWindow(mainWindow.get());
    options = new TOptionsForm(mainWindow.get());
    mainWindow->setCompanions(about, options);
}

Program::~Program() = default;

}  // namespace varkel::app
