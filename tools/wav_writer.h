#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace varkel::runner {

// A 16-bit mono PCM WAV file written as the run goes. Whatever fails, the
// file is removed rather than left half written.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // Creates the file with its header; false with the reason in `error`.
    bool open(const std::string& path, int rate, std::string& error);
    void append(const int16_t* samples, int count);
    // Completes the header; false (and the file removed) if any write failed.
    bool finish(std::string& error);

private:
    void abandon();

    std::FILE* file = nullptr;
    std::string path;
    int rate = 0;
    uint64_t samples = 0;
    bool failed = false;
    std::string failure;
};

}  // namespace varkel::runner
