#pragma once
#include <QObject>
#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace varkel::app {

// The Emulation menu's save states: "Save State" (F5), "Load State" (F7) and
// "State Slot" 0-9, the keys 0-9 that choose the slot, and Backspace held to
// rewind. A key that a joypad binding uses stays the joypad's. The slot menu
// marks the slots that hold a state of this cartridge.
class StateMenu : public QObject {
    Q_OBJECT
public:
    StateMenu(QMenu* emulation, QWidget* mainWindow);

    // The main window's keys, first: true when the key was a state key.
    bool keyDown(uint32_t keyCode);
    bool keyUp(uint32_t keyCode);
    void selectSlot(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addSlotMenu(QMenu* emulation);
    void markSlots();
    void followTimingMode(QMenu* emulation);

    QAction* slotItems[10] = {};
};

}  // namespace varkel::app
