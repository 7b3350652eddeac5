// Unread tips of the server's user messages, per message category (source 1 marketing activities,
// 2 shares, 4 group spaces). Every tip of one category shares one state record kept by the hub
// `MessageTips`; the records' lists change only on the hub's serial queue "MessageCenterTypeTips",
// and every change of a record's flag calls the changed blocks of all tips of that category on the
// main queue. The hub also runs the periodic check: 5 s after the first request, then every 1800 s.
// `DiscoveryTips` keeps the mail flag of the discovery page.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "discovery/TipsBase.h"

class CloudAPIError;
class GCDTimer;
class MailVeltoTips;
class UserMessage;

namespace platform {
class DispatchQueue;
}

using UserMessages = std::vector<std::shared_ptr<UserMessage>>;

// The list operations of one category's tips.
class MessageCenterTypeTipsProtocol {
public:
    virtual ~MessageCenterTypeTipsProtocol() = default;
    // The message was opened: arrival report, then the message is read. The completion gets
    // whether the report succeeded, on the API client's thread.
    virtual void checkedMessage(const std::shared_ptr<UserMessage>& message, std::function<void(bool)> completion) = 0;
    // The kept list (on the hub's queue), else a fresh fetch (refreshMessageList).
    virtual void loadMessageList(std::function<void(const UserMessages&)> completion) = 0;
    // Page 1 of 50; the completion (API thread) only for a fetch without error.
    virtual void refreshMessageList(std::function<void(const UserMessages&)> completion) = 0;
    // Mark all read; the completion gets the request's error (code 0 on success), then every kept
    // message is read.
    virtual void checkedAllMessage(std::function<void(const CloudAPIError&)> completion) = 0;
};

class MessageTipsProtocol {
public:
    virtual ~MessageTipsProtocol() = default;
    virtual void checkHaveTips() = 0;
};

class MessageCenterTypeTips;

// The shared state of one category.
class MessageCenterTipsProperties {
public:
    std::atomic<bool> haveTips{false};   // read on the main thread without locking
    // On the hub's queue only.
    UserMessages messageList;
    bool hasMessageList = false;
    std::map<std::string, std::shared_ptr<UserMessage>> unreadMessages;
    std::vector<std::weak_ptr<MessageCenterTypeTips>> observers;
};

class MessageCenterTypeTips : public TipsBase,
                              public MessageCenterTypeTipsProtocol,
                              public std::enable_shared_from_this<MessageCenterTypeTips> {
public:
    // Registers with the category's record on the hub's queue and reports its state soon after.
    static std::shared_ptr<MessageCenterTypeTips> MessageCenterTipsWithType(std::int32_t type, ChangedBlock changedBlock);
    // The sign-out reset of every category: flags off (every red point goes out), lists emptied.
    static void removeAllProperties();
    // The key of a message: its id, or "" for an empty id.
    static std::string keyForUserMessage(const UserMessage& message);

    bool haveTips() const override;
    void checkedMessage(const std::shared_ptr<UserMessage>& message, std::function<void(bool)> completion) override;
    void loadMessageList(std::function<void(const UserMessages&)> completion) override;
    void refreshMessageList(std::function<void(const UserMessages&)> completion) override;
    void checkedAllMessage(std::function<void(const CloudAPIError&)> completion) override;

    std::int32_t type() const { return type_; }

    MessageCenterTypeTips(std::int32_t type, ChangedBlock changedBlock);

private:
    std::shared_ptr<MessageCenterTipsProperties> getProperties() const;
    // On the hub's queue.
    static void updateUserMessageList(std::int32_t type, const UserMessages& list,
                                      const std::weak_ptr<MessageCenterTypeTips>& tip);
    static void readMessage(std::int32_t type, const std::shared_ptr<UserMessage>& message,
                            const std::weak_ptr<MessageCenterTypeTips>& tip);
    static void updateAllReadState(std::int32_t type, const std::weak_ptr<MessageCenterTypeTips>& tip);
    static void notify(MessageCenterTipsProperties& record, const std::weak_ptr<MessageCenterTypeTips>& tip);

    std::int32_t type_;
};

// Categories 1, 2 and 4 together: tips when any has them. Its list operations do nothing.
class MessageCenterTips : public TipsBase, public MessageCenterTypeTipsProtocol, public MessageTipsProtocol {
public:
    static std::shared_ptr<MessageCenterTips> MessageCenterTipsWithChangedBlock(ChangedBlock changedBlock);
    explicit MessageCenterTips(ChangedBlock changedBlock) : TipsBase(std::move(changedBlock)) {}

    bool haveTips() const override;
    void checkHaveTips() override;
    void checkedMessage(const std::shared_ptr<UserMessage>&, std::function<void(bool)>) override {}
    void loadMessageList(std::function<void(const UserMessages&)>) override {}
    void refreshMessageList(std::function<void(const UserMessages&)>) override {}
    void checkedAllMessage(std::function<void(const CloudAPIError&)>) override {}

    std::vector<std::shared_ptr<MessageCenterTypeTips>> arrayTypeTips;
};

class MessageCollectTips : public TipsBase, public MessageTipsProtocol {
public:
    static std::shared_ptr<MessageCollectTips> MessageCollectTipsWithChangedBlock(ChangedBlock changedBlock);
    explicit MessageCollectTips(ChangedBlock changedBlock) : TipsBase(std::move(changedBlock)) {}

    bool haveTips() const override;
    void checkHaveTips() override;

    std::shared_ptr<MessageCenterTips> centerTips;
};

// The hub: a single instance for the whole process.
class MessageTips {
public:
    static constexpr double kFirstCheckDelay = 5;
    static constexpr double kCheckInterval = 1800;
    static constexpr std::int64_t kPageSize = 50;

    static MessageTips& instance();

    std::shared_ptr<MessageCenterTips> getMessageCenterTips(TipsBase::ChangedBlock block);
    std::shared_ptr<MessageCenterTypeTips> getMessageTipsWithType(std::int32_t type, TipsBase::ChangedBlock block);
    std::shared_ptr<MessageCollectTips> getMessageTips(TipsBase::ChangedBlock block);
    // Starts the periodic check (main thread); a pending check makes it do nothing.
    void checkHaveTips();
    bool isCheckPending() const { return gcdTimer_ != nullptr; }
    // Drops the pending check and the tips it drives, so that the next request is a first one
    // again (tests; main thread).
    void reset();

    const std::shared_ptr<platform::DispatchQueue>& workingQueue() const { return workingQueue_; }
    // The category's record, made on first use. Any thread.
    std::shared_ptr<MessageCenterTipsProperties> propertiesWithType(std::int32_t type);
    std::vector<std::shared_ptr<MessageCenterTipsProperties>> allProperties();

    MessageTips(const MessageTips&) = delete;
    MessageTips& operator=(const MessageTips&) = delete;

private:
    MessageTips();

    std::mutex dictLock_;
    std::map<std::int32_t, std::shared_ptr<MessageCenterTipsProperties>> dictMessageCenterProperties_;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::shared_ptr<GCDTimer> gcdTimer_;   // main thread
    std::shared_ptr<MessageTipsProtocol> messageTips_;
    std::shared_ptr<void> logoutObserver_;
};

// The mail flag of the discovery page: whether the operator's mail service reported new mail.
class DiscoveryTips {
public:
    static DiscoveryTips& instance();

    // A new mail tip (defined with the mail tips).
    std::shared_ptr<MailVeltoTips> getMailVeltoTips(TipsBase::ChangedBlock block);
    bool haveMailVeltoTips() const { return haveMailVeltoTips_; }
    // Every living mail tip calls its changed block with its own haveTips, on this thread.
    void setHaveMailVeltoTips(bool have);
    void addObserver(const std::shared_ptr<MailVeltoTips>& tips);

    DiscoveryTips(const DiscoveryTips&) = delete;
    DiscoveryTips& operator=(const DiscoveryTips&) = delete;

private:
    DiscoveryTips();

    std::atomic<bool> haveMailVeltoTips_{false};
    std::mutex lock_;
    std::vector<std::weak_ptr<MailVeltoTips>> observers_;
};
