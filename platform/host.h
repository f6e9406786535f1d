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
};

// The host the core talks to. Set once at program start.
Host& host();
void setHost(Host& newHost);

}  // namespace varkel::platform
