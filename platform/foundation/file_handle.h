// A file opened for appending: every write goes to the end of the file, whatever its size is now.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class FileHandle {
public:
    // Opens the file for appending, creating it empty (with `mode`, less the umask) when missing;
    // nullptr when it cannot be opened.
    static std::unique_ptr<FileHandle> forAppending(const std::string& path, unsigned mode = 0644);

    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Writes all the bytes at the end of the file; false when they could not all be written.
    bool append(std::span<const std::uint8_t> bytes);
    // The file's size now, or -1 when it cannot be read.
    std::int64_t size() const;

private:
    explicit FileHandle(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform
