#include "core/machine/user_settings.h"

#include <algorithm>

#include "core/record/machine_state.h"

namespace varkel {

void setFrameSkip(int skip) { machine.frame.frameSkip = skip; }

void setAutomaticFrameSkip(bool on, int maximumSkip) {
    machine.settings.automaticFrameSkip = on ? 1 : 0;
    machine.settings.maxFrameSkip = maximumSkip;
}

void setSoundEnabled(bool on) { machine.settings.soundEnabled = on ? 1 : 0; }
void setPlaybackRate(int samplesPerSecond) { machine.settings.playbackRate = samplesPerSecond; }
void setKeyBinding(int entry, uint32_t keyCode) { machine.settings.KeyBindings[entry] = keyCode; }
void setRunAhead(int frames) {
    machine.settings.runAheadFrames = static_cast<uint8_t>(std::clamp(frames, 0, LargestRunAhead));
}

void setPortDevice(int port, DeviceType device) { machine.input.ports[port].deviceType = device; }

}  // namespace varkel
