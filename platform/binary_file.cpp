#include "platform/binary_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varkel::platform {

namespace {

// Opening a named pipe for reading would wait for a writer, and a folder or a
// device reads as something other than a file's bytes: only regular files are
// taken, and O_NONBLOCK keeps the open itself from ever waiting.
int openRegularFile(const char* path, int flags, std::string& error) {
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    return -1;
}

bool writeAll(int fd, const void* bytes, size_t size) {
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        ssize_t written = ::write(fd, next, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A new file gets the permissions the user's umask allows; a replacement keeps the old file's.
mode_t permissionsFor(const char* path) {
    struct stat info;
    if (::stat(path, &info) == 0) return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename is only durable once the folder's entry is on disk too; a failure
// here loses nothing that is not already in the file system's hands.
void flushFolderOf(const char* path) {
    std::string folder(path);
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool BinaryFile::open(const char* path, Mode mode, std::string& error) {
    close();
    int fd = openRegularFile(path, mode == Mode::Read ? O_RDONLY : O_RDWR, error);
    if (fd < 0) return false;
    file = ::fdopen(fd, mode == Mode::Read ? "rb" : "r+b");
    if (file == nullptr) {
        error = std::strerror(errno);
        ::close(fd);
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
    std::string partial = std::string(path) + ".XXXXXX";
    int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    bool written = ::fchmod(fd, permissionsFor(path)) == 0 && writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    if (!written) error = std::strerror(errno);
    if (::close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(partial.c_str(), path) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        ::unlink(partial.c_str());
        return false;
    }
    flushFolderOf(path);
    return true;
}

}  // namespace varkel::platform
