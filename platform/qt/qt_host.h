#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <functional>

#include "platform/frame_pacer.h"
#include "platform/host.h"
#include "platform/qt/picture_surface.h"
#include "platform/sdl/audio_output.h"

namespace varkel::platform {

// The desktop host: Qt's event loop is the message pump, the main window
// shows the picture in its client area, dialogs and boxes are Qt's own.
class QtHost : public Host {
public:
    QtHost();

    // The main window served: its caption and screen, the client area that
    // shows the picture, and how to move its frame-skip control.
    void attachWindow(QWidget* mainWindow, PictureSurface* clientArea, std::function<void(int)> moveFrameSkipControl);
    // While limited, every frame waits for its share of real time.
    void setSpeedLimited(bool limited);
    bool speedLimited() const { return limited; }
    // Held fast-forward runs unthrottled and mute as Limit Speed off does,
    // leaving that setting as it is.
    void setFastForward(bool held);
    bool paced() const { return limited && !fastForward; }
    // Called at the end of every message pump, on the emulation's thread:
    // inputs that come without Qt events (gamepads) are read there.
    void setPumpHook(std::function<void()> hook);
    // Called when a state or a rewind step brought back another timing mode
    // or other Game Genie codes, for the windows to show them.
    void setRestoredHook(std::function<void()> hook);

    void pumpMessages() override;
    // 10 MHz, counts of 100 ns from a monotonic clock: far finer than the
    // half-second frame-rate measurement needs, which divides in 64 bits.
    uint64_t counterNow() override;
    uint64_t counterFrequency() override;
    void messageBox(std::string_view text, std::string_view caption) override;
    std::optional<std::string> chooseCartridgeFile(std::string_view filter) override;
    void setCaption(std::string_view caption) override;
    // Shown for two seconds; captions set meanwhile wait until it goes.
    void showNotice(std::string_view caption) override;
    // Over the picture; a notice shows there too, without the program's name.
    void showMessage(std::string_view text) override;
    void timingOrCodesRestored() override;
    void setFrameSkipControl(int position) override;
    uint64_t paceFrame(int framesPerSecond) override;

    // Display. A set-up starts by asking the depth; from releaseDisplay until
    // then, pictures are not shown (the last one stays on the window).
    int displayDepth() override;
    void installColours(const uint8_t (*colours)[3], int count, uint8_t* indexOfColour) override;
    void displayPalette(uint8_t (*entries)[3]) override;
    void showPicture(const uint8_t* pixels, int bytesPerPixel, int rows, int windowY) override;
    void releaseDisplay() override;

    // Sound: live play, each frame 1/60 s (1/50 s) of it, into the SDL queue;
    // none while frames are not paced.
    SoundOutput soundOutput() override;
    void queueSound(const int16_t* samples, int count) override;
    void dropQueuedSound() override;
    AudioOutput& audioOutput() { return audio; }

private:
    void waitWhileHandlingEvents(qint64 nanoseconds);

    QPointer<QWidget> window;
    QPointer<PictureSurface> surface;
    std::function<void(int)> moveFrameSkipControl;
    std::function<void()> pumpHook;
    std::function<void()> restoredHook;
    QElapsedTimer clock;
    FramePacer pacer;
    bool limited = false;
    bool fastForward = false;
    bool displayReleased = true;
    QList<QRgb> colourTable;  // 256 entries while an 8-bit set-up holds colours
    QString lastFolder;       // the open dialog starts where the last one ended
    AudioOutput audio;
    QString captionUnderNotice;
    int noticesShown = 0;
    bool noticeShowing = false;
};

// Turns a filter written "description|pattern|..." into Qt's "description (pattern)" lines.
QString qtFileFilter(std::string_view filter);

}  // namespace varkel::platform
