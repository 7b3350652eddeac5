// Request parameters collected in order, as the starting operations build them: the list ends at
// its first absent value, which drops itself and everything added after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class CAParamList {
public:
    CAParamList& add(std::string_view key, platform::Value value) {
        if (!ended_) params_.set(std::string(key), std::move(value));
        return *this;
    }
    template <class T>
    CAParamList& add(std::string_view key, const std::optional<T>& value) {
        if (!value) ended_ = true;
        return ended_ ? *this : add(key, platform::Value(*value));
    }

    platform::Dictionary take() { return std::move(params_); }

private:
    platform::Dictionary params_;
    bool ended_ = false;
};
