/*
 * Reads a local file through pread() at an offset the stream keeps itself, so a seek only changes
 * that number and works before open() too.
 */
#include "input_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileInputStream::FileInputStream(std::string path) : path_(std::move(path)) {}

FileInputStream::~FileInputStream() { close(); }

void FileInputStream::open() {
    // Opens once: after a failure or a close() of an opened stream, further calls do nothing.
    if (status_ != NotOpen) return;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    status_ = fd_ < 0 ? Failed : Open;
}

void FileInputStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (status_ != NotOpen) status_ = Closed;
}

std::int64_t FileInputStream::read(std::span<std::uint8_t> buffer) {
    if (fd_ < 0 || (status_ != Open && status_ != Reading && status_ != AtEnd)) return -1;
    ssize_t got;
    do {
        got = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(offset_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        status_ = Failed;
        return -1;
    }
    offset_ += got;
    // An empty buffer also yields 0, which says nothing about the end of the file.
    status_ = got == 0 && !buffer.empty() ? AtEnd : Open;
    return got;
}

Value FileInputStream::propertyForKey(std::string_view key) const {
    return key == kStreamFileCurrentOffsetKey ? Value(offset_) : Value();
}

bool FileInputStream::setProperty(const Value& value, std::string_view key) {
    if (key != kStreamFileCurrentOffsetKey || !value.isNumber()) return false;
    const std::int64_t offset = value.toInt(-1);
    if (offset < 0) return false;
    offset_ = offset;
    // With 100 bytes read to the end, seeking to 40 makes hasBytesAvailable() true again; Failed
    // and Closed stay.
    if (status_ == AtEnd) status_ = Open;
    return true;
}

}  // namespace platform
