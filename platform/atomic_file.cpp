#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace varkel::platform {

namespace {

bool writeAll(int descriptor, const void* bytes, size_t size) {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const char* path, const void* bytes, size_t size, std::string& error) {
    const std::string temporary = std::string(path) + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool complete = writeAll(descriptor, bytes, size) && ::fsync(descriptor) == 0;
    if (!complete) error = std::strerror(errno);
    if (::close(descriptor) != 0 && complete) {
        error = std::strerror(errno);
        complete = false;
    }
    if (complete && std::rename(temporary.c_str(), path) != 0) {
        error = std::strerror(errno);
        complete = false;
    }
    if (!complete) ::unlink(temporary.c_str());
    return complete;
}

}  // namespace varkel::platform
