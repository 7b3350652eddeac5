// The message centre, in the form its callers need so far: local messages are added and removed on
// the main thread and kept in order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::ui {
class ViewController;
}

class MsgManagerCenter {
public:
    struct LocalMessage {
        std::int64_t msgType = 0;
        std::string msgName;
        std::string msgDescription;
        platform::Value msgTipImg;
        platform::Value msgContent;
        std::optional<platform::Date> date;
        // What tapping the message does, given the screen that presents the message list.
        std::function<void(const std::shared_ptr<platform::ui::ViewController>&)> action;
    };
    using Action = std::function<void(const std::shared_ptr<platform::ui::ViewController>&)>;

    // Created on first use, never destroyed.
    static MsgManagerCenter& instance();

    MsgManagerCenter(const MsgManagerCenter&) = delete;
    MsgManagerCenter& operator=(const MsgManagerCenter&) = delete;

    // Creates a local message with the block as its action and adds it on the main thread (at once
    // when called there). Any thread.
    void addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                               platform::Value msgTipImg, platform::Value msgContent, std::optional<platform::Date> date,
                               Action block);
    // The same with an action that needs no presenting screen.
    void addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                               platform::Value msgTipImg, platform::Value msgContent, std::optional<platform::Date> date,
                               std::function<void()> block);
    // Removes the messages of the type on the main thread (at once when called there). Any thread.
    void deleteMessageWithMsg(std::int64_t msgType);
    // The messages added so far, oldest first. Any thread.
    std::vector<LocalMessage> messages() const;

private:
    MsgManagerCenter() = default;
    // Runs `fn` on the main thread: at once when called there.
    static void onMain(std::function<void()> fn);

    mutable std::mutex mutex_;
    std::vector<LocalMessage> messages_;
};
