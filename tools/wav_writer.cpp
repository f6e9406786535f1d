#include "tools/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace varkel::runner {

namespace {

constexpr int HeaderSize = 44;
// A RIFF size field holds 32 bits: the data stays under 4 GiB.
constexpr uint64_t MostDataBytes = 0xFFFFFFFFull - HeaderSize;

void putLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void buildHeader(uint8_t (&header)[HeaderSize], int rate, uint32_t dataBytes) {
    std::memcpy(header, "RIFF", 4);
    putLittle(header + 4, dataBytes + HeaderSize - 8, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittle(header + 16, 16, 4);  // format chunk size
    putLittle(header + 20, 1, 2);   // PCM
    putLittle(header + 22, 1, 2);   // mono
    putLittle(header + 24, static_cast<uint32_t>(rate), 4);
    putLittle(header + 28, static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
    putLittle(header + 32, 2, 2);                                // bytes per frame
    putLittle(header + 34, 16, 2);                               // bits per sample
    std::memcpy(header + 36, "data", 4);
    putLittle(header + 40, dataBytes, 4);
}

}  // namespace

WavWriter::~WavWriter() {
    if (file) abandon();
}

bool WavWriter::open(const std::string& newPath, int newRate, std::string& error) {
    path = newPath;
    rate = newRate;
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t header[HeaderSize];
    buildHeader(header, rate, 0);
    if (std::fwrite(header, 1, HeaderSize, file) != HeaderSize) {
        error = std::strerror(errno);
        abandon();
        return false;
    }
    return true;
}

void WavWriter::append(const int16_t* data, int count) {
    if (!file || failed || count <= 0) return;
    if ((samples + static_cast<uint64_t>(count)) * 2 > MostDataBytes) {
        failed = true;
        failure = "the sound is too long for a WAV file";
        return;
    }
    uint8_t bytes[2 * 4096];
    for (int done = 0; done < count;) {
        const int chunk = std::min(count - done, 4096);
        for (int i = 0; i < chunk; ++i) putLittle(bytes + 2 * i, static_cast<uint16_t>(data[done + i]), 2);
        if (std::fwrite(bytes, 2, static_cast<size_t>(chunk), file) != static_cast<size_t>(chunk)) {
            failed = true;
            failure = std::strerror(errno);
            return;
        }
        done += chunk;
    }
    samples += static_cast<uint64_t>(count);
}

bool WavWriter::finish(std::string& error) {
    if (!file) return false;
    uint8_t header[HeaderSize];
    buildHeader(header, rate, static_cast<uint32_t>(samples * 2));
    if (!failed && (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, HeaderSize, file) != HeaderSize)) {
        failed = true;
        failure = std::strerror(errno);
    }
    if (!failed && std::fflush(file) != 0) {
        failed = true;
        failure = std::strerror(errno);
    }
    if (failed) {
        error = failure;
        abandon();
        return false;
    }
    if (std::fclose(file) != 0) {
        file = nullptr;
        error = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    file = nullptr;
    return true;
}

void WavWriter::abandon() {
    std::fclose(file);
    file = nullptr;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace varkel::runner
