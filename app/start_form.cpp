#include "app/start_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <string>

#include "app/about_window.h"
#include "app/form_style.h"
#include "app/options_form.h"
#include "app/play_controls.h"
#include "app/state_menu.h"
#include "app/up_down_control.h"
#include "app/window_fit.h"
#include "core/input/keyboard_mouse.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/frame_skip.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/machine/user_settings.h"
#include "core/ppu/display_output.h"
#include "platform/qt/key_codes.h"

namespace varkel::app {

namespace {

constexpr int ControlsAboveBottom = 24;
constexpr uint32_t NoShortcut = 0;
// Shortcuts as key codes (see platform::shortcutFromKeyCode).
constexpr uint32_t F9 = platform::functionKey(9);
constexpr uint32_t ShiftF9 = platform::ShortcutShift + F9;
constexpr uint32_t CtrlF9 = platform::ShortcutCtrl + F9;
constexpr uint32_t CtrlF4 = platform::ShortcutCtrl + platform::functionKey(4);
constexpr uint32_t F11 = platform::functionKey(11);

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
    play = new PlayControls(host, this, [this] {
        if (!cartridgeLoaded) return;
        toggleRun();
        showStoppedTitle();
    });
    connect(play, &PlayControls::announced, this, &TStartFrm::showMessage);
    host.attachWindow(this, surface, [this](int position) { frameskipSlider->setPosition(position); });
    // Keys, mouse and exposures are taken from the application's events:
    // whichever child of this window has the focus, its keys are seen.
    qApp->installEventFilter(this);
}

TStartFrm::~TStartFrm() {
    qApp->removeEventFilter(this);
    StartFrmDestroy();
    host.attachWindow(nullptr, nullptr, {});
}

QSize TStartFrm::clientSizeAt(int zoom, qreal devicePixelRatio) { return app::clientSizeAt(zoom, devicePixelRatio); }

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
    addAction(action);  // the shortcut works in full screen too, where the menu bar is hidden
    return action;
}

// Off or 1-4 frames; the title says the new setting for a moment.
void TStartFrm::buildRunAheadMenu(QMenu* emulation) {
    QMenu* runAhead = emulation->addMenu(QStringLiteral("Run-&Ahead"));
    runAhead->setObjectName("RunAheadMenu");
    auto* choices = new QActionGroup(this);
    for (int frames = 0; frames <= LargestRunAhead; ++frames) {
        const QByteArray name = frames == 0 ? QByteArray("RunAheadOff") : "RunAhead" + QByteArray::number(frames);
        QAction* item = runAhead->addAction(frames == 0 ? QStringLiteral("&Off") : QStringLiteral("&%1").arg(frames));
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(frames == machine.settings.runAheadFrames);
        choices->addAction(item);
        connect(item, &QAction::triggered, this, [this, frames] {
            setRunAhead(frames);
            host.showNotice(frames == 0 ? "Varkel - Run-Ahead off"
                                        : "Varkel - Run-Ahead " + std::to_string(frames) + (frames == 1 ? " frame" : " frames"));
        });
    }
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
    palItem = addCommand(cpuMode, "PAL1", "&PAL", NoShortcut, &TStartFrm::PAL1Click);
    for (QAction* mode : {ntscItem, palItem}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    ntscItem->setChecked(true);
    buildRunAheadMenu(emulation);
    limitSpeedItem = addCommand(emulation, "LimitSpeed1", "&Limit Speed", NoShortcut, &TStartFrm::LimitSpeed1Click);
    limitSpeedItem->setCheckable(true);
    limitSpeedItem->setChecked(true);
    host.setSpeedLimited(true);
    runAfterOpenItem = emulation->addAction(QStringLiteral("Run After Open"));  // a setting File/Open reads
    runAfterOpenItem->setObjectName("RunAfterOpen1");
    runAfterOpenItem->setCheckable(true);
    stateMenu = new StateMenu(emulation, this);

    buildViewMenu();

    QMenu* tools = addMenu(bar, "Options2", "&Tools");
    addCommand(tools, "Options1", "&Options", NoShortcut, &TStartFrm::Options1Click);
    addSeparator(tools, "N3");
    addCommand(tools, "TakeScreenshot1", "Take Screenshot", CtrlF4, &TStartFrm::TakeScreenshot1Click);
    addSeparator(tools, "N8");
    addCommand(tools, "UpdateVideoMode1", "&Update Video Mode", NoShortcut, &TStartFrm::UpdateVideoMode1Click);

    QMenu* help = addMenu(bar, "Help1", "&Help");
    addCommand(help, "About1", "&About", NoShortcut, &TStartFrm::About1Click);
}

// "1x" to "4x" scale the picture; "Full Screen" gives it the whole screen.
void TStartFrm::buildViewMenu() {
    QMenu* view = addMenu(menuBar(), "ViewMenu", "&View");
    auto* zooms = new QActionGroup(this);
    for (int zoom = 1; zoom <= MaxZoom; ++zoom) {
        QAction* item = view->addAction(QStringLiteral("%1x").arg(zoom));
        item->setObjectName(QStringLiteral("Zoom%1x").arg(zoom));
        item->setShortcut(platform::shortcutFromKeyCode(platform::ShortcutCtrl + platform::KeyDigit0 + zoom));
        item->setCheckable(true);
        zooms->addAction(item);
        addAction(item);
        connect(item, &QAction::triggered, this, [this, zoom] { ZoomClick(zoom); });
        zoomItems[zoom - 1] = item;
    }
    zoomItems[0]->setChecked(true);
    addSeparator(view, "N9");
    fullScreenItem = addCommand(view, "FullScreen1", "Full Screen", F11, &TStartFrm::FullScreen1Click);
    fullScreenItem->setCheckable(true);
}

void TStartFrm::buildClientArea() {
    surface = new platform::PictureSurface;
    surface->setObjectName("ClientArea");
    surface->setMinimumSize(clientSizeAt(1));
    surface->setReservedStrips(ReservedRight, ReservedBottom);
    setCentralWidget(surface);

    // Ends just before the edit, wherever the font puts its start.
    placed<QLabel>(surface, "Label15", {32, 242, 76, 21}, QStringLiteral("Frameskip:"))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The places below are those of 1x; placeControls keeps them under the picture.
    frameskipInfo = placed<QLineEdit>(surface, "FrameskipInfo", {112, 242, 33, 21});
    frameskipInfo->setReadOnly(true);
    frameskipSlider = placed<UpDownControl>(surface, "FrameskipSlider", {145, 242, 15, 21}, frameskipInfo, 1,
                                              LargestFrameSkip, 3);
    connect(frameskipSlider, &UpDownControl::clicked, this, &TStartFrm::FrameskipSliderClick);
    // Below the client area's bottom edge, so never seen; read-only, so the
    // keys it receives only drive the emulator.
    controlBox = placed<QLineEdit>(surface, "ControlBox", {48, 292, 1, 21});
    controlBox->setReadOnly(true);
}

// The frame-skip controls stay at their distance from the client area's
// bottom edge, and ControlBox stays below it, unseen.
void TStartFrm::placeControls() {
    const int controlsTop = surface->height() - ControlsAboveBottom;
    for (QWidget* control : {static_cast<QWidget*>(surface->findChild<QLabel*>("Label15")),
                             static_cast<QWidget*>(frameskipInfo), static_cast<QWidget*>(frameskipSlider)}) {
        control->move(control->x(), controlsTop);
    }
    controlBox->move(controlBox->x(), surface->height() + ReservedBottom);
}

// The window takes the size that shows the picture at the zoom; the menu bar
// may wrap at a narrow width, so its height is asked for that width.
// A window that grows past the screen's free area moves back onto it.
void TStartFrm::fitWindowToZoom() {
    const QSize client = clientSizeAt(zoomFactor, devicePixelRatio());
    const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->heightForWidth(client.width());
    const QSize frameMargins = frameGeometry().size() - geometry().size();
    resize(client.width(), client.height() + menuHeight);
    if (QScreen* screen = this->screen()) {
        const QPoint kept = keptOnScreen(QRect(pos(), size() + frameMargins), screen->availableGeometry());
        if (kept != pos()) move(kept);
    }
}

// The View scales whose window would not fit the screen's free area are
// greyed out (1x stays); the menu bar is counted at its widest window.
void TStartFrm::updateZoomLimits() {
    QScreen* screen = this->screen();
    if (!screen) return;
    const qreal ratio = devicePixelRatio();
    const int menuHeight = menuBar()->heightForWidth(clientSizeAt(MaxZoom, ratio).width());
    const QSize decorations = frameGeometry().size() - geometry().size() + QSize(0, menuHeight);
    const int largest = largestFittingZoom(screen->availableGeometry().size(), decorations, ratio, MaxZoom);
    for (int zoom = 1; zoom <= MaxZoom; ++zoom) zoomItems[zoom - 1]->setEnabled(zoom <= largest);
}

// The limits follow the window to another screen and the screen's free area
// (a panel added, the resolution changed).
void TStartFrm::watchScreen(QScreen* screen) {
    disconnect(screenWatch);
    if (screen) screenWatch = connect(screen, &QScreen::availableGeometryChanged, this, &TStartFrm::updateZoomLimits);
    updateZoomLimits();
}

void TStartFrm::centreOnScreen() {
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

// --- Commands ---

// With "Run After Open" ticked, a loaded cartridge starts at once. When the
// open interrupted a run, that run goes on with the new cartridge instead of
// a second one starting inside it.
void TStartFrm::FileOpenClick() {
    const bool wasRunning = machine.run.running;
    if (loadCartridge() == LoadOutcome::Loaded) {
        cartridgeLoaded = true;
        if (runAfterOpenItem->isChecked()) {
            if (wasRunning) return resumeInterruptedRun();
            return EmulationStartClick();
        }
    }
    showStoppedTitle();
}

void TStartFrm::FileExitClick() {
    shutDown();
    // Posted, not called: a running emulation first finishes the command
    // handler it runs in, and the event loop ends once control is back there.
    if (!quitPosted) {
        quitPosted = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

// A run's title shows the frame rate from its first measurement on.
void TStartFrm::EmulationStartClick() {
    if (!machine.run.running) setWindowTitle(QStringLiteral("Varkel"));
    toggleRun();
    showStoppedTitle();
}

void TStartFrm::EmulationResetClick() {
    warmReset();
    showStoppedTitle();
}

void TStartFrm::showStoppedTitle() {
    if (machine.run.running) return;
    setWindowTitle(cartridgeLoaded ? QStringLiteral("Varkel - Stopped") : QStringLiteral("Varkel"));
}

void TStartFrm::PoweroffColdBoot1Click() { powerOn(); }
void TStartFrm::NTSC1Click() { setTimingMode(TimingNtsc); }
void TStartFrm::PAL1Click() { setTimingMode(TimingPal); }
void TStartFrm::LimitSpeed1Click() { host.setSpeedLimited(limitSpeedItem->isChecked()); }

// In full screen the zoom is kept for the window that comes back.
void TStartFrm::ZoomClick(int zoom) {
    zoomFactor = zoom;
    zoomItems[zoom - 1]->setChecked(true);
    if (isFullScreen()) return;
    if (isMaximized()) showNormal();
    fitWindowToZoom();
}

void TStartFrm::FullScreen1Click() {
    if (isFullScreen()) {
        if (maximisedBeforeFullScreen) {
            showMaximized();
        } else {
            showNormal();
            restoreGeometry(geometryBeforeFullScreen);  // a window manager may place it anew otherwise
            fitWindowToZoom();
        }
    } else {
        maximisedBeforeFullScreen = isMaximized();
        geometryBeforeFullScreen = saveGeometry();
        showFullScreen();
    }
}

// Full screen shows the picture alone: no menu bar, no frame-skip controls.
void TStartFrm::showFullScreenLayout(bool fullScreen) {
    menuBar()->setVisible(!fullScreen);
    for (QWidget* control : {static_cast<QWidget*>(surface->findChild<QLabel*>("Label15")),
                             static_cast<QWidget*>(frameskipInfo), static_cast<QWidget*>(frameskipSlider)}) {
        control->setVisible(!fullScreen);
    }
    surface->setFullScreen(fullScreen);
    fullScreenItem->setChecked(fullScreen);
    controlBox->setFocus();
}

void TStartFrm::Options1Click() {
    if (!options) return;
    options->show();
    options->raise();
    options->activateWindow();
}

void TStartFrm::TakeScreenshot1Click() { requestScreenshot(); }
void TStartFrm::UpdateVideoMode1Click() { videoUpdate(); }

void TStartFrm::About1Click() {
    if (!about) return;
    about->show();
    about->raise();
    about->activateWindow();
}

void TStartFrm::showTimingMode() {
    (isPalTiming() ? palItem : ntscItem)->setChecked(true);
}

void TStartFrm::FrameskipSliderClick() { setFrameSkip(frameskipSlider->position()); }

// --- Window events ---

void TStartFrm::StartFrmShow() {
    if (options) setAutomaticFrameSkip(options->automaticFrameSkipSelected(), options->automaticMaximum());
    setFrameSkip(frameskipSlider->position());
    initEmulator();
    setTimingMode(ntscItem->isChecked() ? TimingNtsc : TimingPal);
    readCounterFrequency();
    if (options) setSoundEnabled(options->soundEnabledTicked());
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
    if (!play->keyChanged(keyCode, true) && !stateMenu->keyDown(keyCode)) handleKeyDown(keyCode);
}

void TStartFrm::KeyUpEv(uint32_t keyCode) {
    if (!play->keyChanged(keyCode, false) && !stateMenu->keyUp(keyCode)) handleKeyUp(keyCode);
}
void TStartFrm::MouseDn(int x, int y) { handleMouseDown(x, y); }
void TStartFrm::MouseMv(int x, int y) { handleMouseMove(x, y); }
void TStartFrm::MouseBtUp(int x, int y) { handleMouseUp(x, y); }

void TStartFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (startUpQueued || event->spontaneous()) return;
    startUpQueued = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &TStartFrm::watchScreen);
    watchScreen(screen());
    fitWindowToZoom();
    centreOnScreen();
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
    if (event->type() == QEvent::WindowStateChange) showFullScreenLayout(isFullScreen());
}

void TStartFrm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    updateZoomLimits();  // the frame's margins are known once the window manager framed it
    ActivateForm();
}

bool TStartFrm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Expose:
            if (watched == windowHandle()) ActivateForm();  // the window's exposures are its paints
            break;
        case QEvent::Resize:
            if (watched == surface) placeControls();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (routeKey(watched, static_cast<QKeyEvent*>(event))) return true;
            break;
        default:
            if (watched == surface) routeMouse(event);
            break;
    }
    return QMainWindow::eventFilter(watched, event);  // the events go on as usual
}

// Every key typed into this window reaches the keyboard map once, where it
// first arrives: at the widget with the focus. That may be ControlBox,
// FrameskipInfo, the window itself, or the menu bar after the menus were
// browsed with the keyboard or Alt was tapped; any such other child gives the
// focus back to ControlBox and does not act on the key. While a menu is open
// or a modal box is up, their keys are theirs. A key's release follows its
// press wherever it arrives, so no button is left held.
bool TStartFrm::routeKey(QObject* watched, QKeyEvent* event) {
    const std::optional<uint32_t> code = platform::virtualKeyCode(*event);
    if (event->type() == QEvent::KeyRelease) {
        if (!code || !watched->isWidgetType() || !routedKeys.remove(*code)) return false;
        KeyUpEv(*code);
        return watched != frameskipInfo && watched != controlBox && watched != this;
    }
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    QWidget* receiver = focusWidget() ? focusWidget() : this;
    if (watched != receiver) return false;
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        FullScreen1Click();
        return true;
    }
    const bool elsewhere = receiver != frameskipInfo && receiver != controlBox && receiver != this;
    if (elsewhere) controlBox->setFocus();
    if (code) {
        routedKeys.insert(*code);
        KeyDownEv(*code);
    }
    // Tab may be a play key: it never takes the focus away from ControlBox.
    return elsewhere || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

bool TStartFrm::routeMouse(QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint at = surface->windowPoint(mouse->position().toPoint());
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
