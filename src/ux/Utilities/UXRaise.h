// An exception the agent raises by name with an optional reason, as its callers catch and log it.
#pragma once

#include <stdexcept>
#include <string>

class UXRaisedException : public std::runtime_error {
public:
    UXRaisedException(std::string name, std::string reason)
        : std::runtime_error(reason.empty() ? name : name + ": " + reason), name_(std::move(name)),
          reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

    static constexpr const char* kInvalidArgument = "NSInvalidArgumentException";
    static constexpr const char* kIllegalState = "IllegalStateException";

private:
    std::string name_;
    std::string reason_;
};
