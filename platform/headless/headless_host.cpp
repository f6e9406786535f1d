#include "platform/headless/headless_host.h"

#include <chrono>
#include <cstring>

#include "core/record/ppu_state.h"

namespace varkel::platform {

void HeadlessHost::pumpMessages() {
    ++pumpCount;
    if (onPump) onPump();
}

uint64_t HeadlessHost::counterNow() {
    if (counterValue) return *counterValue;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint64_t HeadlessHost::counterFrequency() {
    using Period = std::chrono::steady_clock::period;
    return static_cast<uint64_t>(Period::den / Period::num);
}

void HeadlessHost::messageBox(std::string_view text, std::string_view boxCaption) {
    messages.push_back({std::string(text), std::string(boxCaption)});
}

std::optional<std::string> HeadlessHost::chooseCartridgeFile(std::string_view filter) {
    lastDialogFilter = filter;
    return dialogAnswer;
}

void HeadlessHost::setCaption(std::string_view newCaption) { caption = newCaption; }

void HeadlessHost::showNotice(std::string_view notice) { notices.emplace_back(notice); }

void HeadlessHost::showMessage(std::string_view text) { shownMessages.emplace_back(text); }

void HeadlessHost::timingOrCodesRestored() { ++timingOrCodesRestorations; }

void HeadlessHost::setFrameSkipControl(int position) { frameSkipControl = position; }

uint64_t HeadlessHost::paceFrame(int framesPerSecond) {
    ++paceCount;
    pacedFramesPerSecond = framesPerSecond;
    return waitPerPace;
}

int HeadlessHost::displayDepth() { return depth; }

void HeadlessHost::installColours(const uint8_t (*colours)[3], int count, uint8_t* indexOfColour) {
    std::memset(palette, 0, sizeof palette);
    for (int i = 0; i < count && i < 256; ++i) {
        std::memcpy(palette[i], colours[i], 3);
        indexOfColour[i] = static_cast<uint8_t>(i);
    }
}

void HeadlessHost::displayPalette(uint8_t (*entries)[3]) { std::memcpy(entries, palette, sizeof palette); }

bool HeadlessHost::needsPixels() { return wantsPixels; }

void HeadlessHost::showPicture(const uint8_t* pixels, int bytesPerPixel, int rows, int windowY) {
    shownPixels = {pixels, size_t{PictureWidth} * static_cast<size_t>(rows) * static_cast<size_t>(bytesPerPixel)};
    shownBytesPerPixel = bytesPerPixel;
    shownRows = rows;
    shownWindowY = windowY;
    ++pictureCount;
}

void HeadlessHost::releaseDisplay() {}

Host::SoundOutput HeadlessHost::soundOutput() { return {soundRate, soundFollowsFrames, soundQueued, soundWantedQueued, soundUnderruns}; }

void HeadlessHost::queueSound(const int16_t* samples, int count) {
    if (onSound) onSound(samples, count);
}

void HeadlessHost::dropQueuedSound() { ++soundDrops; }

}  // namespace varkel::platform
