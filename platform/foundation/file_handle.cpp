/*
 * Wraps one append-only descriptor, owned from a successful open until the destructor closes it.
 */
#include "platform/foundation/file_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<FileHandle> FileHandle::forAppending(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return nullptr;
    return std::unique_ptr<FileHandle>(new FileHandle(fd));
}

FileHandle::~FileHandle() { ::close(fd_); }

bool FileHandle::append(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        // Interrupted by a signal before any byte was written, so the same range is tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write() may take less than asked: 60 of 100 bytes leaves 40, starting at offset 60, for
        // the next pass.
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::int64_t FileHandle::size() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

}  // namespace platform
