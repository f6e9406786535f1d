// varkel: the desktop program.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/program.h"
#include "app/start_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varkel"));
    // Host and program live inside the try, so an exception unwinds them before the message box
    // appears, while the application object that the box needs still exists.
    try {
        varkel::platform::QtHost host;
        varkel::app::Program program(host);
        program.startFrm().show();
        QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Varkel"), QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
