#include "platform/headless/headless_host.h"

#include <chrono>

namespace varkel::platform {

void HeadlessHost::pumpMessages() {
    ++pumpCount;
    if (onPump) onPump();
}

uint64_t HeadlessHost::counterNow() {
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

}  // namespace varkel::platform
