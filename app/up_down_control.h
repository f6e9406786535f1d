#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace varkel::app {

// Two small arrow buttons that step a position between a minimum and a
// maximum without wrapping, shown in the edit they are associated with.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QLineEdit* associate, int minimum, int maximum, int position, QWidget* parent = nullptr);

    int position() const { return current; }
    int minimum() const { return lowest; }
    int maximum() const { return highest; }
    // Moves the position (kept within the range) and shows it in the edit.
    void setPosition(int position);

signals:
    // An arrow was clicked (also at either end of the range).
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);

    QPointer<QLineEdit> associate;
    QToolButton* upButton;
    QToolButton* downButton;
    int lowest;
    int highest;
    int current;
};

}  // namespace varkel::app
