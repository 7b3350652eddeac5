// The message centre, in the form its callers need so far: local messages are added and removed on
// the main thread and kept in order; at each sign-in it asks the group engines for the user's groups
// (for its "创建一个群:" message) and for their activity count, through calls the group library
// installs at start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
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

    // What the centre asks of the group engines after each sign-in, in this order; empty entries do
    // nothing. Installed at start by the group library (installGroupSpaceSignInCalls).
    struct SignInCalls {
        std::function<void(bool isMsg)> getListGroupSpace;   // the first page of the user's groups
        std::function<void()> checkNewSpaceDynamicCount;
    };
    static void setSignInCalls(SignInCalls calls);

    // Created on first use with its sign-in observer, never destroyed.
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
    MsgManagerCenter();
    // A sign-in that ended with a user (the notification's object) starts the group calls.
    static void loginFinished(const platform::Notification& note);
    // Runs `fn` on the main thread: at once when called there.
    static void onMain(std::function<void()> fn);

    mutable std::mutex mutex_;
    std::vector<LocalMessage> messages_;
    std::shared_ptr<platform::NotificationCenter::Token> loginObserver_;
};
