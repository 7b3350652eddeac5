// The message centre store: local messages that features add and remove by type (one a type, kept
// in display order, changed only on the main thread), and the unread server messages of the last
// query. It owns the badge counter, checks the server's messages every 1800 s, and at each sign-in
// starts the checks that feed the message centre: the group engines, the check-in and the
// received-shares check reach it through calls installed at start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

class AppMessageManager;
class CloudAPITask;
class UserMessage;
class UserMessageList;

namespace platform {
class Image;
class Timer;
}  // namespace platform
namespace platform::ui {
class ViewController;
}

// Notifications of the store; the value sits under MESSAGEUSERINFOKEY.
inline constexpr const char* MESSAGEUSERINFOKEY = "MESSAGEUSERINFOKEY";
inline constexpr const char* ADDHASCONTENTMSGNOTIFICATION = "ADDHASCONTENTMSGNOTIFICATION";
inline constexpr const char* ADDONLYREMINDMSGNOTIFICATION = "ADDONLYREMINDMSGNOTIFICATION";
inline constexpr const char* DELHASCONTENTMSGNOTIFICATION = "DELHASCONTENTMSGNOTIFICATION";
inline constexpr const char* DELONLYREMINDMSGNOTIFICATION = "DELONLYREMINDMSGNOTIFICATION";
// Object: the UserMessageList of the reply; posted on the reply's thread.
inline constexpr const char* MCUserMessagesNotification = "MCUserMessagesNotification";

// A reminder-only message (types 5 and 6).
class MessageBaseObject : public platform::Object {
public:
    std::int64_t msgType = 0;
    bool hasContent = false;
};

// A message with content (types 0 to 4).
class MessageObject : public MessageBaseObject {
public:
    using Action = std::function<void(const std::shared_ptr<platform::ui::ViewController>&)>;
    std::string msgName;
    std::string msgContent;
    std::string msgDescription;
    std::shared_ptr<platform::Image> msgTipImg;
    std::optional<platform::Date> msgDate;
    bool isTop = false;
    bool isDown = false;
    bool canDel = false;
    Action block;
};

using MessageList = std::vector<std::shared_ptr<MessageBaseObject>>;

class MsgObjCreator {
public:
    static std::shared_ptr<MessageBaseObject> createMessageObjectWith(std::int64_t msgType, std::string msgName,
                                                                      std::shared_ptr<platform::Image> msgTipImg,
                                                                      std::string msgDescription, std::string msgContent,
                                                                      std::optional<platform::Date> date,
                                                                      MessageObject::Action block);
};

class MsgManagerCenter {
public:
    using Action = MessageObject::Action;
    static constexpr double kCheckInterval = 1800;

    // What the store asks of the group engines after each sign-in; empty entries do nothing.
    // Installed at start by the group library.
    struct SignInCalls {
        std::function<void(bool isMsg)> getListGroupSpace;   // the first page of the user's groups
        std::function<void()> checkNewSpaceDynamicCount;
    };
    static void setSignInCalls(SignInCalls calls);
    // The daily check-in state and the received-shares check, installed at start by the shell.
    static void setCheckSignStateCall(std::function<void()> call);
    static void setCheckHasBeShareFilesCall(std::function<void()> call);

    // Created on first use (observers, badge counter, the 1800 s timer on the main loop).
    static MsgManagerCenter& instance();

    MsgManagerCenter(const MsgManagerCenter&) = delete;
    MsgManagerCenter& operator=(const MsgManagerCenter&) = delete;

    // Builds the message and files it on the main thread. Any thread.
    void addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                               std::shared_ptr<platform::Image> msgTipImg, std::string msgContent,
                               std::optional<platform::Date> date, Action block);
    // The same with an action that needs no presenting screen.
    void addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                               std::shared_ptr<platform::Image> msgTipImg, std::string msgContent,
                               std::optional<platform::Date> date, std::function<void()> block);
    void addObjInMainThread(std::shared_ptr<MessageBaseObject> message);
    // Removes the message of the type on the main thread (at once there) and announces it. Any thread.
    void deleteMessageWithMsg(std::int64_t msgType);

    // Main thread.
    bool hasMessages() const;
    std::int64_t newMessageCount() const;
    // The has-content list for true, the reminder-only list for false (in order).
    MessageList getMsgArrayWithMsgType(bool hasContent) const;
    bool msgArrHasExistSpecifyMsgType(std::int64_t msgType) const;

    // Server messages.
    void queryUserMessages(std::int64_t source);
    void checkNewUserMessage();
    void recieveUserMessage(const std::shared_ptr<UserMessage>& message, std::int64_t msgType);
    bool hasUserMessages() const;
    std::int64_t unreadUserMessageCount() const;
    void resetUnReadMsgsFormList(const UserMessageList& list);
    platform::Array msgIdListForMessage(const UserMessage& message) const;
    platform::Array readUsrMsgs(const UserMessage& message) const;
    std::shared_ptr<UserMessage> latestUsrMsg() const;
    std::int64_t msgUsrType() const { return msgUsrType_; }

    const std::shared_ptr<AppMessageManager>& appMsgManager() const { return appMsgManager_; }

private:
    MsgManagerCenter();
    void userLoginDidFinishedNotification(const platform::Notification& note);
    void userLogoutDidFinishedNotification(const platform::Notification& note);
    void timingQueryMsg();
    void fetchUserMessages(std::int64_t source, bool check);
    // Runs `fn` on the main thread: at once when called there.
    static void onMain(std::function<void()> fn);
    void postRemoval(const char* name, platform::Value value);

    MessageList hasContentList_;     // main thread
    MessageList onlyRemindList_;     // main thread
    mutable std::mutex taskLock_;
    std::shared_ptr<CloudAPITask> usrMsgsTask_;
    std::shared_ptr<CloudAPITask> checkUsrMsgTask_;
    mutable std::mutex unreadLock_;
    std::shared_ptr<UserMessage> latestUsrMsg_;
    std::vector<std::shared_ptr<UserMessage>> unReadUsrMsgs_;
    std::shared_ptr<platform::Timer> dyMsgTimer_;
    std::int64_t msgUsrType_ = 0;
    std::shared_ptr<AppMessageManager> appMsgManager_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
