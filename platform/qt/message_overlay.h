#pragma once
#include <QString>
#include <QTimer>
#include <QWidget>

namespace varkel::platform {

class PictureSurface;

// A short line of news at the picture's bottom left for two seconds. It is
// a child widget drawn over the surface, so it never reaches the picture the
// surface keeps, the frame buffer or a screenshot; the mouse goes through
// it to the surface, where the Zapper aims.
class MessageOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShownMilliseconds = 2000;

    explicit MessageOverlay(PictureSurface* surface);

    // A new message replaces the one shown and has its own two seconds.
    void showMessage(const QString& text);
    QString message() const { return text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    PictureSurface* surface;
    QString text;
    QTimer expiry;
};

}  // namespace varkel::platform
