#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"

namespace varkel::platform {

// A host without windows: the dialog answers with a path it was given, message
// boxes are recorded and answered OK, the pump runs an optional callback.
class HeadlessHost final : public Host {
public:
    struct Message {
        std::string text;
        std::string caption;
    };

    void pumpMessages() override;
    uint64_t counterNow() override;
    uint64_t counterFrequency() override;
    void messageBox(std::string_view text, std::string_view caption) override;
    std::optional<std::string> chooseCartridgeFile(std::string_view filter) override;
    void setCaption(std::string_view caption) override;
    void showNotice(std::string_view caption) override;
    void showMessage(std::string_view text) override;
    void timingOrCodesRestored() override;
    void setFrameSkipControl(int position) override;
    uint64_t paceFrame(int framesPerSecond) override;
    int displayDepth() override;
    void installColours(const uint8_t (*colours)[3], int count, uint8_t* indexOfColour) override;
    void displayPalette(uint8_t (*entries)[3]) override;
    bool needsPixels() override;
    void showPicture(const uint8_t* pixels, int bytesPerPixel, int rows, int windowY) override;
    void releaseDisplay() override;
    SoundOutput soundOutput() override;
    void queueSound(const int16_t* samples, int count) override;
    void dropQueuedSound() override;

    // What the next open dialogs answer; nothing means the user cancels.
    std::optional<std::string> dialogAnswer;
    // Runs on every pump, as user commands would.
    std::function<void()> onPump;
    // When set, the counter stands still at this value instead of following the clock.
    std::optional<uint64_t> counterValue;

    std::vector<Message> messages;
    std::vector<std::string> notices;
    std::vector<std::string> shownMessages;  // the lines over the picture
    int timingOrCodesRestorations = 0;
    std::string caption;
    std::string lastDialogFilter;
    uint64_t pumpCount = 0;
    // Pacing never waits here: the headless runner is unthrottled.
    uint64_t paceCount = 0;
    int pacedFramesPerSecond = 0;
    // What each pace reports as waited; the headless host never waits itself.
    uint64_t waitPerPace = 0;
    int frameSkipControl = 0;

    // The display: its depth is the caller's choice; an 8-bit palette holds the
    // installed colours at indexes 0, 1, 2... and black elsewhere.
    int depth = 24;
    uint8_t palette[256][3] = {};
    // Whether the pictures shown are looked at; the runner, which reads the
    // renderer's colour rows instead, turns this off.
    bool wantsPixels = true;
    // The last picture shown, as given (a view of the core's frame buffer,
    // current until the next frame is drawn), and where.
    std::span<const uint8_t> shownPixels;
    int shownBytesPerPixel = 0;
    int shownRows = 0;
    int shownWindowY = 0;
    uint64_t pictureCount = 0;

    // Sound: none unless a rate is set; each frame's samples go to `onSound`.
    // Time runs on the console's clock unless told to follow the frames.
    int soundRate = 0;
    bool soundFollowsFrames = false;
    int soundQueued = 0;  // what soundOutput reports as waiting
    int soundWantedQueued = 0;
    unsigned soundUnderruns = 0;
    std::function<void(const int16_t* samples, int count)> onSound;
    uint64_t soundDrops = 0;
};

}  // namespace varkel::platform
