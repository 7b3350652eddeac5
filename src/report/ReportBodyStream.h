// A report body held in memory, streamed as a request body.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "CloudAPI/Classes/CAContactsTasks.h"

class ReportBodyStream : public APICustomInputStreamBase {
public:
    explicit ReportBodyStream(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    std::int64_t _read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
        std::memcpy(buffer.data(), bytes_.data() + position_, count);
        position_ += count;
        return static_cast<std::int64_t>(count);
    }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};
