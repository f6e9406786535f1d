#pragma once
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <array>
#include <cstdint>

#include "platform/qt/picture_surface.h"
#include "platform/qt/qt_host.h"

class QAction;
class QKeyEvent;
class QMenu;
class QScreen;

namespace varkel::app {

class TAboutWindow;
class TOptionsForm;
class PlayControls;
class StateMenu;
class UpDownControl;

// The main window: the menu of commands, the picture in the client area, the
// frame-skip control and the unseen ControlBox that keeps the keyboard focus.
class TStartFrm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxZoom = 4;

    explicit TStartFrm(platform::QtHost& host);
    ~TStartFrm() override;

    void setCompanions(TAboutWindow* aboutWindow, TOptionsForm* optionsForm);
    platform::PictureSurface* clientArea() const { return surface; }
    int zoom() const { return zoomFactor; }
    PlayControls& playControls() const { return *play; }
    // The client area that shows the picture at a zoom, with the controls below it.
    static QSize clientSizeAt(int zoom, qreal devicePixelRatio = 1.0);
    // A short line over the picture for two seconds, never into it.
    void showMessage(const QString& text) { surface->showMessage(text); }

    void FileOpenClick();
    void FileExitClick();
    void EmulationStartClick();
    void EmulationResetClick();
    void PoweroffColdBoot1Click();
    void NTSC1Click();
    void PAL1Click();
    void LimitSpeed1Click();
    void ZoomClick(int zoom);
    void FullScreen1Click();
    void Options1Click();
    void TakeScreenshot1Click();
    void UpdateVideoMode1Click();
    void About1Click();
    void FrameskipSliderClick();
    // The CPU Mode items tick the machine's timing (a loaded state brings its own).
    void showTimingMode();
    void StartFrmShow();
    void StartFrmClose();
    void StartFrmDestroy();
    void ActivateForm();
    void KeyDownEv(uint32_t keyCode);
    void KeyUpEv(uint32_t keyCode);
    void MouseDn(int x, int y);
    void MouseMv(int x, int y);
    void MouseBtUp(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TStartFrm::*)();
    QAction* addCommand(QMenu* menu, const char* name, const char* caption, uint32_t shortcutCode, Handler handler);
    void addSeparator(QMenu* menu, const char* name);
    void buildMenu();
    void buildViewMenu();
    void buildRunAheadMenu(QMenu* emulation);
    void buildClientArea();
    void placeControls();
    void centreOnScreen();
    void fitWindowToZoom();
    void updateZoomLimits();
    void watchScreen(QScreen* screen);
    void showFullScreenLayout(bool fullScreen);
    void showStoppedTitle();
    bool routeKey(QObject* watched, QKeyEvent* event);
    bool routeMouse(QEvent* event);

    platform::QtHost& host;
    QPointer<TAboutWindow> about;
    QPointer<TOptionsForm> options;
    platform::PictureSurface* surface = nullptr;
    QLineEdit* frameskipInfo = nullptr;
    UpDownControl* frameskipSlider = nullptr;
    QLineEdit* controlBox = nullptr;
    QAction* ntscItem = nullptr;
    QAction* palItem = nullptr;
    QAction* limitSpeedItem = nullptr;
    StateMenu* stateMenu = nullptr;
    PlayControls* play = nullptr;
    QAction* runAfterOpenItem = nullptr;
    std::array<QAction*, MaxZoom> zoomItems{};
    QAction* fullScreenItem = nullptr;
    int zoomFactor = 1;
    bool maximisedBeforeFullScreen = false;
    QByteArray geometryBeforeFullScreen;
    QMetaObject::Connection screenWatch;
    bool cartridgeLoaded = false;
    QSet<uint32_t> routedKeys;  // down at the keyboard map, waiting for their key-up
    bool startUpQueued = false;
    bool startedUp = false;
    bool quitPosted = false;
};

}  // namespace varkel::app
