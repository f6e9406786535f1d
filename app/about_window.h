#pragma once
#include <QDialog>

namespace varkel::app {

// The About box: the project's picture, a line of praise and the version.
class TAboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit TAboutWindow(QWidget* parent = nullptr);

    void Button1Click();
};

// The About picture, 355 x 79 pixels in 256 colours, drawn by the program.
QImage makeAboutPicture();

}  // namespace varkel::app
