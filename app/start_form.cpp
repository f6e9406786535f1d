#include "app/start_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "app/about_window.h"
#include "app/form_style.h"
#include "app/options_form.h"
#include "app/state_menu.h"
#include "app/up_down_control.h"
#include "core/input/keyboard_mouse.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/frame_skip.h"
#include "core/machine/machine_state.h"
#include "core/machine/run_control.h"
#include "core/ppu/display_output.h"
#include "platform/qt/key_codes.h"

namespace varkel::app {

namespace {

constexpr int ClientWidth = 260;
constexpr int ClientHeight = 266;
constexpr uint32_t NoShortcut = 0;
// Shortcuts as key codes: the virtual key, plus $2000 for Shift and $4000 for Ctrl.
constexpr uint32_t F9 = 120;
constexpr uint32_t ShiftF9 = 8312;
constexpr uint32_t CtrlF9 = 16504;
constexpr uint32_t CtrlF4 = 16499;

QMenu* addMenu(QMenuBar* bar, const char* name, const char* title) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(title));
    menu->setObjectName(name);
    return menu;
}

}  // namespace

TStartFrm::TStartFrm(platform::QtHost& qtHost) : host(qtHost) {
    setObjectName("StartFrm");
    setWindowTitle(QStringLiteral("Varkel"));
    setFont(formFont());
    buildMenu();
    buildClientArea();
    host.attachWindow(this, surface, [this](int position) { frameskipSlider->setPosition(position); });
}

TStartFrm::~TStartFrm() {
    StartFrmDestroy();
    host.attachWindow(nullptr, nullptr, {});
}

void TStartFrm::setCompanions(TAboutWindow* aboutWindow, TOptionsForm* optionsForm) {
    about = aboutWindow;
    options = optionsForm;
}

QAction* TStartFrm::addCommand(QMenu* menu, const char* name, const char* caption, uint32_t shortcutCode,
                               Handler handler) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(name);
    if (shortcutCode != NoShortcut) action->setShortcut(platform::shortcutFromKeyCode(shortcutCode));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TStartFrm::addSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); }

void TStartFrm::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = addMenu(bar, "FileMenu", "&File");
    addCommand(file, "FileOpen", "&Open", NoShortcut, &TStartFrm::FileOpenClick);
    addSeparator(file, "N1");
    addCommand(file, "FileExit", "E&xit", NoShortcut, &TStartFrm::FileExitClick);

    QMenu* emulation = addMenu(bar, "EmulationMenu", "&Emulation");
    addCommand(emulation, "EmulationStart", "&Run/Stop", F9, &TStartFrm::EmulationStartClick);
    addCommand(emulation, "EmulationReset", "Re&set (Warm Boot)", ShiftF9, &TStartFrm::EmulationResetClick);
    addCommand(emulation, "PoweroffColdBoot1", "Poweroff (Cold Boot)", CtrlF9, &TStartFrm::PoweroffColdBoot1Click);
    addSeparator(emulation, "N5");
    QMenu* cpuMode = emulation->addMenu(QStringLiteral("&CPU Mode"));
    cpuMode->setObjectName("CPUMode1");
    auto* modes = new QActionGroup(this);
    ntscItem = addCommand(cpuMode, "NTSC1", "&NTSC", NoShortcut, &TStartFrm::NTSC1Click);
    QAction* palItem = addCommand(cpuMode, "PAL1", "&PAL", NoShortcut, &TStartFrm::PAL1Click);
    for (QAction* mode : {ntscItem, palItem}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    ntscItem->setChecked(true);
    limitSpeedItem = addCommand(emulation, "LimitSpeed1", "&Limit Speed", NoShortcut, &TStartFrm::LimitSpeed1Click);
    limitSpeedItem->setCheckable(true);
    limitSpeedItem->setChecked(true);
    host.setSpeedLimited(true);
    stateMenu = new StateMenu(emulation, this);

    QMenu* tools = addMenu(bar, "Options2", "&Tools");
    addCommand(tools, "Options1", "&Options", NoShortcut, &TStartFrm::Options1Click);
    addSeparator(tools, "N3");
    addCommand(tools, "TakeScreenshot1", "Take Screenshot", CtrlF4, &TStartFrm::TakeScreenshot1Click);
    addSeparator(tools, "N8");
    addCommand(tools, "UpdateVideoMode1", "&Update Video Mode", NoShortcut, &TStartFrm::UpdateVideoMode1Click);

    QMenu* help = addMenu(bar, "Help1", "&Help");
    addCommand(help, "About1", "&About", NoShortcut, &TStartFrm::About1Click);
}

void TStartFrm::buildClientArea() {
    surface = new platform::PictureSurface;
    surface->setObjectName("ClientArea");
    surface->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(surface);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    surface->installEventFilter(this);

    // Ends just before the edit, wherever the font puts its start.
    placed<QLabel>(surface, "Label15", {32, 242, 76, 21}, QStringLiteral("Frameskip:"))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frameskipInfo = placed<QLineEdit>(surface, "FrameskipInfo", {112, 242, 33, 21});
    frameskipInfo->setReadOnly(true);
    frameskipSlider = placed<UpDownControl>(surface, "FrameskipSlider", {145, 242, 15, 21}, frameskipInfo, 1, 60, 3);
    connect(frameskipSlider, &UpDownControl::clicked, this, &TStartFrm::FrameskipSliderClick);
    // Below the client area's bottom edge, so never seen; read-only, so the
    // keys it receives only drive the emulator.
    controlBox = placed<QLineEdit>(surface, "ControlBox", {48, 292, 1, 21});
    controlBox->setReadOnly(true);
    for (QObject* keyTarget : {static_cast<QObject*>(this), static_cast<QObject*>(frameskipInfo),
                               static_cast<QObject*>(controlBox)}) {
        keyTarget->installEventFilter(this);
    }
}

void TStartFrm::centreOnScreen() {
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

// --- Commands ---

void TStartFrm::FileOpenClick() { loadCartridge(); }

void TStartFrm::FileExitClick() {
    shutDown();
    // Posted, not called: a running emulation first finishes the command
    // handler it runs in, and the event loop ends once control is back there.
    if (!quitPosted) {
        quitPosted = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void TStartFrm::EmulationStartClick() { toggleRun(); }
void TStartFrm::EmulationResetClick() { warmReset(); }
void TStartFrm::PoweroffColdBoot1Click() { powerOn(); }
void TStartFrm::NTSC1Click() { setTimingMode(TimingNtsc); }
void TStartFrm::PAL1Click() { setTimingMode(TimingPal); }
void TStartFrm::LimitSpeed1Click() { host.setSpeedLimited(limitSpeedItem->isChecked()); }

void TStartFrm::Options1Click() {
    if (!options) return;
    options->show();
    options->raise();
    options->activateWindow();
}

void TStartFrm::TakeScreenshot1Click() { machine.display.screenshotRequested = 1; }
void TStartFrm::UpdateVideoMode1Click() { videoUpdate(); }

void TStartFrm::About1Click() {
    if (!about) return;
    about->show();
    about->raise();
    about->activateWindow();
}

void TStartFrm::FrameskipSliderClick() { machine.frame.frameSkip = frameskipSlider->position(); }

// --- Window events ---

void TStartFrm::StartFrmShow() {
    if (options) {
        machine.settings.automaticFrameSkip = options->automaticFrameSkipSelected() ? 1 : 0;
        machine.settings.maxFrameSkip = options->automaticMaximum();
    }
    machine.frame.frameSkip = frameskipSlider->position();
    initEmulator();
    setTimingMode(ntscItem->isChecked() ? TimingNtsc : TimingPal);
    readCounterFrequency();
    if (options) machine.settings.soundEnabled = options->soundEnabledTicked() ? 1 : 0;
    controlBox->setFocus();
    startedUp = true;
}

void TStartFrm::StartFrmClose() { FileExitClick(); }
void TStartFrm::StartFrmDestroy() { FileExitClick(); }

// The display set-up exists from the start-up on; until then there is nothing to renew.
void TStartFrm::ActivateForm() {
    if (startedUp) videoUpdate();
}

void TStartFrm::KeyDownEv(uint32_t keyCode) {
    if (!stateMenu->keyDown(keyCode)) handleKeyDown(keyCode);
}

void TStartFrm::KeyUpEv(uint32_t keyCode) {
    if (!stateMenu->keyUp(keyCode)) handleKeyUp(keyCode);
}
void TStartFrm::MouseDn(int x, int y) { handleMouseDown(x, y); }
void TStartFrm::MouseMv(int x, int y) { handleMouseMove(x, y); }
void TStartFrm::MouseBtUp(int x, int y) { handleMouseUp(x, y); }

void TStartFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (startUpQueued || event->spontaneous()) return;
    startUpQueued = true;
    centreOnScreen();
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);  // its exposures are the paints
    // Right after the show has finished: the start-up may open a modal box,
    // which must not run while the window is still being laid out and mapped.
    QMetaObject::invokeMethod(this, &TStartFrm::StartFrmShow, Qt::QueuedConnection);
}

void TStartFrm::closeEvent(QCloseEvent* event) {
    StartFrmClose();
    event->accept();
}

void TStartFrm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) ActivateForm();
}

void TStartFrm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ActivateForm();
}

bool TStartFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) ActivateForm();
    if (watched == surface) routeMouse(event);
    routeKey(watched, event);
    return QMainWindow::eventFilter(watched, event);  // the events go on as usual
}

// A key reaches the keyboard map when the window itself, FrameskipInfo or
// ControlBox has the focus; keys that travel on from those edits to the
// window are not counted twice.
bool TStartFrm::routeKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (watched == this) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus != this && focus != surface) return false;
    } else if (watched != frameskipInfo && watched != controlBox) {
        return false;
    }
    const std::optional<uint32_t> code = platform::virtualKeyCode(static_cast<const QKeyEvent&>(*event));
    if (!code) return false;
    if (event->type() == QEvent::KeyPress) {
        KeyDownEv(*code);
    } else {
        KeyUpEv(*code);
    }
    return true;
}

bool TStartFrm::routeMouse(QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: MouseDn(at.x(), at.y()); return true;
        case QEvent::MouseMove: MouseMv(at.x(), at.y()); return true;
        case QEvent::MouseButtonRelease:
            MouseBtUp(at.x(), at.y());
            ActivateForm();  // a click on the window
            return true;
        default: return false;
    }
}

}  // namespace varkel::app
