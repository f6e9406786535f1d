#include "platform/binary_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace varkel::platform {

bool BinaryFile::open(const char* path, Mode mode, std::string& error) {
    close();
    file = std::fopen(path, mode == Mode::Read ? "rb" : "r+b");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void BinaryFile::close() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
}

size_t BinaryFile::readAt(uint64_t offset, void* into, size_t size) {
    if (file == nullptr || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return std::fread(into, 1, size, file);
}

bool BinaryFile::writeAt(uint64_t offset, const void* from, size_t size) {
    if (file == nullptr || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fwrite(from, 1, size, file) == size && std::fflush(file) == 0;
}

bool BinaryFile::exists(const char* path) {
    struct stat info;
    return ::stat(path, &info) == 0;
}

bool BinaryFile::createZeroFilled(const char* path, size_t size, std::string& error) {
    std::FILE* created = std::fopen(path, "wb");
    if (created == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    static const uint8_t zeros[8192] = {};
    bool written = true;
    for (size_t left = size; left > 0 && written;) {
        size_t chunk = left < sizeof zeros ? left : sizeof zeros;
        written = std::fwrite(zeros, 1, chunk, created) == chunk;
        left -= chunk;
    }
    if (std::fclose(created) != 0) written = false;
    if (!written) {
        error = std::strerror(errno);
        std::remove(path);
    }
    return written;
}

bool BinaryFile::replaceWhole(const char* path, const void* bytes, size_t size, std::string& error) {
    const std::string partial = std::string(path) + ".partial";
    std::FILE* created = std::fopen(partial.c_str(), "wb");
    if (created == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes, 1, size, created) == size;
    if (!written) error = std::strerror(errno);
    if (std::fclose(created) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(partial.c_str(), path) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(partial.c_str());
    return written;
}

}  // namespace varkel::platform
