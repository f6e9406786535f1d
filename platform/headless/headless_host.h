#pragma once
#include <functional>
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

    // What the next open dialogs answer; nothing means the user cancels.
    std::optional<std::string> dialogAnswer;
    // Runs on every pump, as user commands would.
    std::function<void()> onPump;

    std::vector<Message> messages;
    std::string caption;
    std::string lastDialogFilter;
    uint64_t pumpCount = 0;
};

}  // namespace varkel::platform
