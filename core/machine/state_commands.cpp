#include "core/machine/state_commands.h"

#include <algorithm>
#include <utility>

#include "core/machine/cartridge_loader.h"
#include "core/record/machine_state.h"
#include "core/state/rewind.h"
#include "core/state/state_file.h"
#include "platform/binary_file.h"
#include "platform/host.h"

namespace varkel {

namespace {

enum class Request { None, Save, Load };

int slot = 0;
Request pending = Request::None;
int runLoopDepth = 0;
bool rewindHeld = false;
bool rewindRecorded = true;

std::string slotNotice(const char* what) {
    return "Varkel - State " + std::to_string(slot) + " " + what;
}

void saveSlot() {
    const std::string path = stateSlotFileName(slot);
    std::string message = "No cartridge is loaded.";
    if (path == machine.cartridge.cartridgeFileName) {
        message = "The state would replace the cartridge file itself, \"" + path + "\".";
    } else if (!path.empty() && saveStateFile(path.c_str(), message)) {
        return platform::host().showNotice(slotNotice("saved"));
    }
    platform::host().messageBox(message, "Error: Save State");
}

// A state brings its own timing mode; the notice says when it changed.
std::string loadedNotice(uint16_t linesBefore) {
    if (machine.timing.linesPerFrame == linesBefore) return slotNotice("loaded");
    return slotNotice(isPalTiming() ? "loaded (PAL)" : "loaded (NTSC)");
}

// An empty slot is no fault, only news: the game goes on, and no box stops it.
void loadSlot() {
    const std::string path = stateSlotFileName(slot);
    std::string message = "No cartridge is loaded.";
    const uint16_t linesBefore = machine.timing.linesPerFrame;
    if (!path.empty() && !platform::BinaryFile::exists(path.c_str())) {
        return platform::host().showMessage("State slot " + std::to_string(slot) + " is empty");
    }
    if (!path.empty() && loadStateFile(path.c_str(), message)) {
        return platform::host().showNotice(loadedNotice(linesBefore));
    }
    platform::host().messageBox(message, "Error: Load State");
}

void serve() {
    const Request request = std::exchange(pending, Request::None);
    if (request == Request::Save) saveSlot();
    if (request == Request::Load) loadSlot();
}

void request(Request what) {
    pending = what;
    if (runLoopDepth == 0) serve();
}

}  // namespace

void selectStateSlot(int newSlot) { slot = std::clamp(newSlot, 0, StateSlotCount - 1); }
int selectedStateSlot() { return slot; }

std::string stateSlotFileName(int forSlot) {
    const std::string cartridge = machine.cartridge.cartridgeFileName;
    if (cartridge.empty()) return {};
    std::string name = saveFileNameFor(cartridge);
    const std::string suffix = "st" + std::to_string(forSlot);
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "sav") == 0) return name.replace(name.size() - 3, 3, suffix);
    return name + "." + suffix;
}

void requestStateSave() { request(Request::Save); }
void requestStateLoad() { request(Request::Load); }

void setRewinding(bool held) { rewindHeld = held; }
bool rewinding() { return rewindHeld; }
void setRewindRecording(bool on) { rewindRecorded = on; }

void atFrameBoundary() {
    serve();
    if (rewindHeld) {
        stepRewindBack();
    } else if (rewindRecorded) {
        recordRewindFrame();
    }
}

void enterRunLoop() { ++runLoopDepth; }
bool inRunLoop() { return runLoopDepth > 0; }

void leaveRunLoop() {
    --runLoopDepth;
    if (runLoopDepth == 0) serve();
}

}  // namespace varkel
