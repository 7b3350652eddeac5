// Input streams: byte sources read synchronously by their consumer, with the platform's stream
// status numbers and its file-current-offset property, which moves the read position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

// The property that holds (and sets) the read position in bytes, a number.
inline constexpr std::string_view kStreamFileCurrentOffsetKey = "NSStreamFileCurrentOffsetKey";

class InputStream {
public:
    // The platform's status numbers.
    enum Status : unsigned { NotOpen = 0, Opening = 1, Open = 2, Reading = 3, AtEnd = 5, Closed = 6, Failed = 7 };

    virtual ~InputStream() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual unsigned streamStatus() const = 0;
    // Fills the buffer from the read position: the count read, 0 at the end, negative on an error.
    virtual std::int64_t read(std::span<std::uint8_t> buffer) = 0;
    virtual bool hasBytesAvailable() const = 0;
    // Null for unknown keys.
    virtual Value propertyForKey(std::string_view key) const = 0;
    // False when the key or the value is not accepted.
    virtual bool setProperty(const Value& value, std::string_view key) = 0;
};

// A stream over a local file. Opening a missing or unreadable file fails (status Failed).
class FileInputStream : public InputStream {
public:
    explicit FileInputStream(std::string path);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    void open() override;
    void close() override;
    unsigned streamStatus() const override { return status_; }
    std::int64_t read(std::span<std::uint8_t> buffer) override;
    bool hasBytesAvailable() const override { return status_ == Open || status_ == Reading; }
    Value propertyForKey(std::string_view key) const override;
    // The offset may be set before or after opening; negative offsets are refused.
    bool setProperty(const Value& value, std::string_view key) override;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::int64_t offset_ = 0;
    unsigned status_ = NotOpen;
};

}  // namespace platform
