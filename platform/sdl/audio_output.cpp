#include "platform/sdl/audio_output.h"

#include <SDL.h>

#include <algorithm>

namespace varkel::platform {

namespace {

constexpr int MostQueuedPerSecond = 10;  // 100 ms
constexpr int PrimingPerSecond = 60;     // one frame
constexpr int BytesPerSample = 2;

// The device's own buffer: about 10 ms, a power of two.
uint16_t deviceBufferFor(int rate) {
    uint16_t samples = 64;
    while (samples < rate / 100) samples = static_cast<uint16_t>(samples * 2);
    return samples;
}

}  // namespace

AudioOutput::~AudioOutput() {
    close();
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open(int newRate) {
    close();
    if (!subsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = std::string("no sound system: ") + SDL_GetError();
            return false;
        }
        subsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = newRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = deviceBufferFor(newRate);
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        reason = std::string("no sound device: ") + SDL_GetError();
        return false;
    }
    openRate = newRate;
    reason.clear();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioOutput::close() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    openRate = 0;
    reason = "sound is closed";
}

int AudioOutput::queuedSamples() const {
    return device != 0 ? static_cast<int>(SDL_GetQueuedAudioSize(device) / BytesPerSample) : 0;
}

void AudioOutput::queue(const int16_t* samples, int count) {
    if (device == 0 || count <= 0) return;
    int queued = queuedSamples();
    if (queued == 0) {
        const int priming = std::min(openRate / PrimingPerSecond, static_cast<int>(std::size(silence)));
        SDL_QueueAudio(device, silence, static_cast<Uint32>(priming * BytesPerSample));
        queued = priming;
    }
    const int room = openRate / MostQueuedPerSecond - queued;
    count = std::min(count, std::max(room, 0));
    if (count > 0) SDL_QueueAudio(device, samples, static_cast<Uint32>(count * BytesPerSample));
}

void AudioOutput::clear() {
    if (device != 0) SDL_ClearQueuedAudio(device);
}

}  // namespace varkel::platform
