#include "app/state_menu.h"

#include <QActionGroup>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "core/record/machine_state.h"
#include "core/machine/state_commands.h"
#include "platform/host.h"
#include "platform/qt/key_codes.h"

namespace varkel::app {

namespace {

using platform::KeyBackspace;
constexpr uint32_t F5 = platform::functionKey(5);
constexpr uint32_t F7 = platform::functionKey(7);

// The slot a digit key names, on the main keys or the keypad; -1 for other keys.
int slotOfKey(uint32_t keyCode) {
    for (uint32_t first : {platform::KeyDigit0, platform::KeyKeypad0}) {
        if (keyCode >= first && keyCode < first + StateSlotCount) return static_cast<int>(keyCode - first);
    }
    return -1;
}

bool boundToJoypad(uint32_t keyCode) {
    const uint32_t* bindings = machine.settings.KeyBindings;
    return std::find(bindings, bindings + KeyBindingCount, keyCode) != bindings + KeyBindingCount;
}

// When the slot's file of this cartridge was written; invalid when there is none.
QDateTime slotSavedAt(int slot) {
    const std::string path = stateSlotFileName(slot);
    if (path.empty()) return {};
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.isFile() ? file.lastModified() : QDateTime();
}

// Today's saves by their time, older ones with their date.
QString savedText(const QDateTime& at) {
    const bool today = at.date() == QDate::currentDate();
    return QStringLiteral("saved ") + at.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

}  // namespace

StateMenu::StateMenu(QMenu* emulation, QWidget* mainWindow) : QObject(mainWindow) {
    emulation->addSeparator()->setObjectName("N10");
    QAction* save = addItem(emulation, "SaveState1", QStringLiteral("Save State"));
    save->setShortcut(platform::shortcutFromKeyCode(F5));
    connect(save, &QAction::triggered, this, [] { requestStateSave(); });
    QAction* load = addItem(emulation, "LoadState1", QStringLiteral("Load State"));
    load->setShortcut(platform::shortcutFromKeyCode(F7));
    connect(load, &QAction::triggered, this, [] { requestStateLoad(); });
    addSlotMenu(emulation);
    followTimingMode(emulation);
    mainWindow->installEventFilter(this);
}

void StateMenu::addSlotMenu(QMenu* emulation) {
    QMenu* slotMenu = emulation->addMenu(QStringLiteral("State &Slot"));
    slotMenu->setObjectName("StateSlot1");
    auto* group = new QActionGroup(this);
    for (int slot = 0; slot < StateSlotCount; ++slot) {
        const QByteArray name = "Slot" + QByteArray::number(slot);
        QAction* item = addItem(slotMenu, name.constData(), QStringLiteral("&%1").arg(slot));
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, slot] { selectSlot(slot); });
        slotItems[slot] = item;
    }
    slotItems[selectedStateSlot()]->setChecked(true);
    connect(slotMenu, &QMenu::aboutToShow, this, &StateMenu::markSlots);
}

// The slots that hold a state of this cartridge say when it was saved (after
// the tab, where the style puts it in a column of its own).
void StateMenu::markSlots() {
    for (int slot = 0; slot < StateSlotCount; ++slot) {
        const QDateTime saved = slotSavedAt(slot);
        QString caption = QStringLiteral("&%1").arg(slot);
        if (saved.isValid()) caption += u'\t' + savedText(saved);
        slotItems[slot]->setText(caption);
    }
}

// A loaded state brings its own timing mode: the CPU Mode items show the
// machine's whenever they are opened.
void StateMenu::followTimingMode(QMenu* emulation) {
    QMenu* cpuMode = emulation->findChild<QMenu*>(QStringLiteral("CPUMode1"));
    if (cpuMode == nullptr) return;
    connect(cpuMode, &QMenu::aboutToShow, this, [cpuMode] {
        const QString shown = isPalTiming() ? QStringLiteral("PAL1") : QStringLiteral("NTSC1");
        if (QAction* item = cpuMode->findChild<QAction*>(shown)) {
            item->setChecked(true);
        }
    });
}

// The message says what the slot holds (nothing to say without a cartridge).
void StateMenu::selectSlot(int slot) {
    selectStateSlot(slot);
    const int chosen = selectedStateSlot();
    slotItems[chosen]->setChecked(true);
    QString message = QStringLiteral("State slot %1").arg(chosen);
    if (!stateSlotFileName(chosen).empty()) {
        const QDateTime saved = slotSavedAt(chosen);
        message += QStringLiteral(": ") + (saved.isValid() ? savedText(saved) : QStringLiteral("empty"));
    }
    platform::host().showMessage(message.toStdString());
}

bool StateMenu::keyDown(uint32_t keyCode) {
    if (boundToJoypad(keyCode)) return false;
    if (slotOfKey(keyCode) >= 0) {
        selectSlot(slotOfKey(keyCode));
        return true;
    }
    if (keyCode == KeyBackspace) {
        if (machine.run.running) platform::host().showMessage("Rewinding");  // a held key repeats it
        setRewinding(true);
        return true;
    }
    return false;
}

bool StateMenu::keyUp(uint32_t keyCode) {
    if (boundToJoypad(keyCode)) return false;
    if (keyCode == KeyBackspace) setRewinding(false);
    return keyCode == KeyBackspace || slotOfKey(keyCode) >= 0;
}

// A window that loses the focus never sees Backspace come up.
bool StateMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) setRewinding(false);
    return QObject::eventFilter(watched, event);
}

}  // namespace varkel::app
