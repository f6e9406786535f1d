#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varkel::platform {

// The services the emulator core asks of whatever hosts it: a window system
// (Qt) or nothing at all (tests and the headless runner).
class Host {
public:
    virtual ~Host() = default;

    // Handles every pending user-interface message and returns.
    virtual void pumpMessages() = 0;
    // A monotonic counter and its counts per second.
    virtual uint64_t counterNow() = 0;
    virtual uint64_t counterFrequency() = 0;
    // A modal box with an OK button.
    virtual void messageBox(std::string_view text, std::string_view caption) = 0;
    // Asks for an existing cartridge file; nothing when the user cancels.
    virtual std::optional<std::string> chooseCartridgeFile(std::string_view filter) = 0;
    virtual void setCaption(std::string_view caption) = 0;
    // A short report of what a command did, shown in the caption for a while
    // (the frame-rate caption waits meanwhile).
    virtual void showNotice(std::string_view caption) { setCaption(caption); }
    // A short line of news that needs no answer, shown over the picture for
    // a moment (never into it); a host without a picture lets it pass.
    virtual void showMessage(std::string_view) {}
    // A state or a rewind step put back a timing mode or Game Genie codes
    // other than those in force: the host shows the machine's own (the CPU
    // Mode items, the Options form's codes).
    virtual void timingOrCodesRestored() {}
    // Moves the main window's frame-skip control (and the edit that shows it).
    virtual void setFrameSkipControl(int position) = 0;
    // Called at every VBlank line before its message pump. A host that limits
    // the speed waits here, handling messages, until 1/framesPerSecond has
    // passed since the previous frame; others return at once. Returns the
    // counter counts spent waiting.
    virtual uint64_t paceFrame(int framesPerSecond) = 0;

    // --- Display ---
    // Bits per pixel of the display the main window is on (8, 16, 24, 32...).
    virtual int displayDepth() = 0;
    // 8-bit displays: places `count` colours (red, green, blue) in the display
    // palette and gives, for each, the palette index that shows it.
    virtual void installColours(const uint8_t (*colours)[3], int count, uint8_t* indexOfColour) = 0;
    // 8-bit displays: the display palette's 256 entries as red, green, blue.
    virtual void displayPalette(uint8_t (*entries)[3]) = 0;
    // Whether showPicture looks at the pixels. The frame buffer is brought up
    // to date for a host that does; one that only counts the pictures (the
    // headless runner) is handed the buffer as it stands, and saves the core
    // the conversion.
    virtual bool needsPixels() { return true; }
    // Shows `rows` picture rows of 256 pixels, in the frame buffer's format of
    // `bytesPerPixel`, 1:1 at row `windowY` of the main window. The pixels are
    // the core's own frame buffer, valid for the call only.
    virtual void showPicture(const uint8_t* pixels, int bytesPerPixel, int rows, int windowY) = 0;
    // Gives up whatever the display held; harmless when repeated.
    virtual void releaseDisplay() = 0;

    // --- Sound ---
    // Where the sound goes: samples per second (0: nowhere, and the core makes
    // none); whether each frame yields 1/60 s (PAL 1/50 s) of it, as live play
    // wants, or time runs on the console's clock, as a recording wants; how
    // many samples wait unplayed, and how many should (0: two frames' worth);
    // and how often live play ran out of sound, counted since the program
    // started, whether or not sound goes anywhere now.
    struct SoundOutput {
        int rate = 0;
        bool followsFrames = false;
        int queuedSamples = 0;
        int wantedQueued = 0;
        unsigned underruns = 0;
    };
    virtual SoundOutput soundOutput() = 0;
    // One frame's sound: 16-bit mono samples at the output's rate.
    virtual void queueSound(const int16_t* samples, int count) = 0;
    // Drops the samples not yet played.
    virtual void dropQueuedSound() = 0;
};

// The host the core talks to. Set once at program start.
Host& host();
void setHost(Host& newHost);

}  // namespace varkel::platform
