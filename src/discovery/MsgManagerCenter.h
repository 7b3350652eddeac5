// The message centre, in the form the list cache needs so far: local messages are added on the
// main thread and kept in order.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class MsgManagerCenter {
public:
    struct LocalMessage {
        std::int64_t msgType = 0;
        std::string msgName;
        std::string msgDescription;
        platform::Value msgTipImg;
        platform::Value msgContent;
        std::optional<platform::Date> date;
    };

    // Created on first use, never destroyed.
    static MsgManagerCenter& instance();

    MsgManagerCenter(const MsgManagerCenter&) = delete;
    MsgManagerCenter& operator=(const MsgManagerCenter&) = delete;

    // Creates a local message and adds it on the main thread (at once when called there), then calls
    // the block there. Any thread.
    void addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                               platform::Value msgTipImg, platform::Value msgContent, std::optional<platform::Date> date,
                               std::function<void()> block);
    // The messages added so far, oldest first. Any thread.
    std::vector<LocalMessage> messages() const;

private:
    MsgManagerCenter() = default;
    void add(LocalMessage message, const std::function<void()>& block);

    mutable std::mutex mutex_;
    std::vector<LocalMessage> messages_;
};
