// What lets upload and download tasks stand in one list.
#pragma once

#include <optional>

#include "platform/foundation/date.h"

class TransferBaseTask {
public:
    virtual ~TransferBaseTask() = default;
    // 0 upload, 1 download.
    virtual int transferType() const = 0;
    virtual std::optional<platform::Date> createDate() const = 0;
};
