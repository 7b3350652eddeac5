/*
 * Keeps one shared record per message category, with its list, unread messages and flag, and tells
 * the living tips when it changes. Query and read results are applied to the record on a serial
 * working queue; the flag is then derived from the unread map and the tips' blocks are queued on
 * the main queue. A center tip combines several category tips, and a collect tip wraps one center
 * tip. Records hold tips weakly, so whoever creates a tip must keep it. A timer that arms itself
 * again refreshes the lists periodically.
 */
#include "discovery/MessageTips.h"

#include <algorithm>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/GCDTimer.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"

namespace {

// The categories a center tip combines; a type left out here can still have a tip of its own but
// does not affect the collected flag.
constexpr std::int32_t kCenterTypes[] = {1, 2, 4};
constexpr std::int64_t kUnread = 1;
constexpr std::int64_t kRead = 2;
constexpr std::int64_t kMarkAllRead = 1;

// Calls every living tip of the record with the record's flag, on the main queue.
void callObservers(MessageCenterTipsProperties& record) {
    std::erase_if(record.observers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : record.observers) {
        const auto tip = weak.lock();
        if (!tip) continue;
        const std::weak_ptr<MessageCenterTypeTips> held = tip;
        // The raw pointer stays valid because the hub is never destroyed and its map only gains
        // records. The flag is read when the block runs, so after quick changes the queued calls
        // may all report the latest value.
        const MessageCenterTipsProperties* source = &record;
        platform::DispatchQueue::main()->async([held, source] {
            const auto live = held.lock();
            if (live && live->changedBlock) live->changedBlock(source->haveTips.load());
        });
    }
}

// Sets the record's flag; the observation calls every tip of the category.
void setHaveTips(MessageCenterTipsProperties& record, bool have) {
    record.haveTips = have;
    callObservers(record);
}

}  // namespace

// --- MessageCenterTypeTips

MessageCenterTypeTips::MessageCenterTypeTips(std::int32_t type, ChangedBlock changedBlock)
    : TipsBase(std::move(changedBlock)), type_(type) {}

std::shared_ptr<MessageCenterTypeTips> MessageCenterTypeTips::MessageCenterTipsWithType(std::int32_t type,
                                                                                        ChangedBlock changedBlock) {
    auto tip = std::make_shared<MessageCenterTypeTips>(type, std::move(changedBlock));
    const std::weak_ptr<MessageCenterTypeTips> weak = tip;
    // Registration runs later on the working queue, because the observer list is changed there. A
    // tip dropped before then is not recorded. A surviving one is told the current state at once,
    // so its owner need not wait for the next change.
    MessageTips::instance().workingQueue()->async([type, weak] {
        const auto record = MessageTips::instance().propertiesWithType(type);
        if (weak.expired()) return;
        record->observers.push_back(weak);
        notify(*record, weak);
    });
    return tip;
}

std::shared_ptr<MessageCenterTipsProperties> MessageCenterTypeTips::getProperties() const {
    return MessageTips::instance().propertiesWithType(type_);
}

// The flag is atomic, so it can be read from any thread without going through the working queue. A
// category not seen before gets a fresh record.
bool MessageCenterTypeTips::haveTips() const { return getProperties()->haveTips.load(); }

std::string MessageCenterTypeTips::keyForUserMessage(const UserMessage& message) { return message.messageId; }

void MessageCenterTypeTips::notify(MessageCenterTipsProperties& record, const std::weak_ptr<MessageCenterTypeTips>& tip) {
    const bool have = !record.unreadMessages.empty();
    // The flag is set before any block is told, so a block reading haveTips() sees what it was told.
    setHaveTips(record, have);
    // A registered tip passed in here has already been queued by setHaveTips(), so its block can
    // run twice for one change and must tolerate repeats. This second call carries the value
    // computed here instead of reading the flag again.
    if (const auto live = tip.lock(); live && live->changedBlock) {
        platform::DispatchQueue::main()->async([tip, have] {
            if (const auto again = tip.lock(); again && again->changedBlock) again->changedBlock(have);
        });
    }
}

void MessageCenterTypeTips::updateUserMessageList(std::int32_t type, const UserMessages& list,
                                                  const std::weak_ptr<MessageCenterTypeTips>& tip) {
    const auto record = MessageTips::instance().propertiesWithType(type);
    // Keyed by message id, so duplicates count once and the later one stays. The map shares its
    // message objects with the list, which is why marking one read through the map also shows in
    // the list.
    std::map<std::string, std::shared_ptr<UserMessage>> unread;
    for (const auto& message : list)
        if (message && message->readStatus == kUnread) unread[keyForUserMessage(*message)] = message;
    record->unreadMessages = std::move(unread);
    record->messageList = list;
    // Tells a loaded but empty list from one that was never loaded; loadMessageList() would
    // otherwise query again for an empty category.
    record->hasMessageList = true;
    notify(*record, tip);
}

void MessageCenterTypeTips::readMessage(std::int32_t type, const std::shared_ptr<UserMessage>& message,
                                        const std::weak_ptr<MessageCenterTypeTips>& tip) {
    const auto record = MessageTips::instance().propertiesWithType(type);
    if (message) {
        // The lookup goes by id, so the caller may pass another object for the same message. With
        // "a" and "b" unread, reading "a" keeps the flag on and reading "b" turns it off. A null
        // or unknown message changes nothing, but the tips are still told.
        if (const auto it = record->unreadMessages.find(keyForUserMessage(*message)); it != record->unreadMessages.end()) {
            if (it->second) it->second->readStatus = kRead;
            record->unreadMessages.erase(it);
        }
    }
    notify(*record, tip);
}

void MessageCenterTypeTips::updateAllReadState(std::int32_t type, const std::weak_ptr<MessageCenterTypeTips>& tip) {
    const auto record = MessageTips::instance().propertiesWithType(type);
    for (const auto& message : record->messageList)
        if (message) message->readStatus = kRead;
    record->unreadMessages.clear();
    notify(*record, tip);
}

void MessageCenterTypeTips::loadMessageList(std::function<void(const UserMessages&)> completion) {
    // Holds the tip until the queued work has run. The tip must already be owned by a shared_ptr,
    // otherwise this throws.
    const auto self = shared_from_this();
    MessageTips::instance().workingQueue()->async([self, completion = std::move(completion)]() mutable {
        const auto record = self->getProperties();
        // A cached list is handed over on the working queue, so the completion must not wait on
        // that queue synchronously. Without a completion the cache is of no use and a query is
        // sent.
        if (record->hasMessageList && completion) {
            completion(record->messageList);
            return;
        }
        self->refreshMessageList(std::move(completion));
    });
}

void MessageCenterTypeTips::refreshMessageList(std::function<void(const UserMessages&)> completion) {
    UserMessageRequest request;
    request.source = type_;
    request.pageNum = 1;
    request.pageSize = MessageTips::kPageSize;
    const std::int32_t type = type_;
    // The query does not keep its tip alive. The record is found by type, so a result is stored
    // even when the tip has gone by then.
    const std::weak_ptr<MessageCenterTypeTips> weak = weak_from_this();
    CAQueryUserMessageBlock().queryUserMessageApi(
        request, [type, weak, completion = std::move(completion)](std::shared_ptr<UserMessageList> list,
                                                                  const CloudAPIError& error) {
            // A failed query leaves the record and its flag untouched, and the completion is not
            // called.
            if (!list || error.code != CloudAPIError::kSuccess) return;
            UserMessages messages = list->messageList;
            // Waits for the update, so the completion finds the record and flag already renewed.
            // Waiting like this from the working queue itself would deadlock.
            MessageTips::instance().workingQueue()->sync([&] { updateUserMessageList(type, messages, weak); });
            if (completion) completion(messages);
        });
}

void MessageCenterTypeTips::checkedMessage(const std::shared_ptr<UserMessage>& message,
                                           std::function<void(bool)> completion) {
    if (!message) return;
    const std::int32_t type = type_;
    const std::weak_ptr<MessageCenterTypeTips> weak = weak_from_this();
    // The completion is copied, not moved, and this closure is passed on by copy, because the same
    // closure is needed again below when the report is refused.
    auto finished = [type, weak, message, completion](bool succeeded) {
        if (succeeded) MessageTips::instance().workingQueue()->sync([&] { readMessage(type, message, weak); });
        if (completion) {
            message->readStatus = kRead;
            completion(succeeded);
        }
    };
    // A message without an id cannot be reported: it fails as a refused report would.
    if (!CAMessageArriveBlock().messageArriveApi({platform::Value(message->messageId)}, finished)) finished(false);
}

void MessageCenterTypeTips::checkedAllMessage(std::function<void(const CloudAPIError&)> completion) {
    UpdateMessageInfoRequest request;
    request.source = type_;
    request.opType = kMarkAllRead;
    const std::int32_t type = type_;
    const std::weak_ptr<MessageCenterTypeTips> weak = weak_from_this();
    CAUpdateMessageInfoBlock().updateMessageInfoApi(request, [type, weak, completion = std::move(completion)](
                                                                 const CloudAPIError& error) {
        if (completion) completion(error);
        MessageTips::instance().workingQueue()->sync([&] { updateAllReadState(type, weak); });
    });
}

void MessageCenterTypeTips::removeAllProperties() {
    auto& hub = MessageTips::instance();
    // Waits until every record is cleared, behind any update queued earlier, so it must not be
    // called from the working queue. Records and their observers stay, and living tips go on
    // following their category after the next sign-in.
    hub.workingQueue()->sync([&hub] {
        for (const auto& record : hub.allProperties()) {
            setHaveTips(*record, false);
            record->messageList.clear();
            record->hasMessageList = false;
            record->unreadMessages.clear();
        }
    });
}

// --- MessageCenterTips and MessageCollectTips

std::shared_ptr<MessageCenterTips> MessageCenterTips::MessageCenterTipsWithChangedBlock(ChangedBlock changedBlock) {
    auto collector = std::make_shared<MessageCenterTips>(std::move(changedBlock));
    // The collector owns the category tips and they own these blocks, so a strong pointer here
    // would form a cycle that is never freed.
    const std::weak_ptr<MessageCenterTips> weak = collector;
    for (const std::int32_t type : kCenterTypes) {
        collector->arrayTypeTips.push_back(MessageTips::instance().getMessageTipsWithType(type, [weak](bool) {
            const auto live = weak.lock();
            // The category's own value is ignored and the whole is computed again. If type 1 goes
            // off while type 4 is still on, the collector must keep reporting true.
            if (live && live->changedBlock) live->changedBlock(live->haveTips());
        }));
    }
    return collector;
}

bool MessageCenterTips::haveTips() const {
    return std::any_of(arrayTypeTips.begin(), arrayTypeTips.end(), [](const auto& tip) { return tip && tip->haveTips(); });
}

void MessageCenterTips::checkHaveTips() {
    // Refreshes directly instead of loading, since a cached list would hide new messages.
    for (const auto& tip : arrayTypeTips)
        if (tip) tip->refreshMessageList(nullptr);
}

std::shared_ptr<MessageCollectTips> MessageCollectTips::MessageCollectTipsWithChangedBlock(ChangedBlock changedBlock) {
    auto collector = std::make_shared<MessageCollectTips>(std::move(changedBlock));
    // Weak for the same reason as in the center tip: the collector owns the center tip, which owns
    // this block.
    const std::weak_ptr<MessageCollectTips> weak = collector;
    collector->centerTips = MessageTips::instance().getMessageCenterTips([weak](bool) {
        const auto live = weak.lock();
        if (live && live->changedBlock) live->changedBlock(live->haveTips());
    });
    return collector;
}

bool MessageCollectTips::haveTips() const { return centerTips && centerTips->haveTips(); }

void MessageCollectTips::checkHaveTips() {
    if (centerTips) centerTips->checkHaveTips();
}

// --- MessageTips

MessageTips& MessageTips::instance() {
    static auto* const hub = new MessageTips();   // never destroyed
    return *hub;
}

MessageTips::MessageTips() : workingQueue_(platform::DispatchQueue::serial("MessageCenterTypeTips")) {
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr,
        [](const platform::Notification&) { MessageCenterTypeTips::removeAllProperties(); });
}

std::shared_ptr<MessageCenterTipsProperties> MessageTips::propertiesWithType(std::int32_t type) {
    // The lock covers only the map, not what the records hold; their lists and maps rely on the
    // working queue for order. The result is never null, since a missing record is made on first
    // use.
    std::lock_guard guard(dictLock_);
    auto& record = dictMessageCenterProperties_[type];
    if (!record) record = std::make_shared<MessageCenterTipsProperties>();
    return record;
}

std::vector<std::shared_ptr<MessageCenterTipsProperties>> MessageTips::allProperties() {
    std::lock_guard guard(dictLock_);
    // Returns a copy of the pointers, so the caller can work through the records without holding
    // the map's lock.
    std::vector<std::shared_ptr<MessageCenterTipsProperties>> records;
    for (const auto& [type, record] : dictMessageCenterProperties_) records.push_back(record);
    return records;
}

std::shared_ptr<MessageCenterTips> MessageTips::getMessageCenterTips(TipsBase::ChangedBlock block) {
    return MessageCenterTips::MessageCenterTipsWithChangedBlock(std::move(block));
}

std::shared_ptr<MessageCenterTypeTips> MessageTips::getMessageTipsWithType(std::int32_t type, TipsBase::ChangedBlock block) {
    return MessageCenterTypeTips::MessageCenterTipsWithType(type, std::move(block));
}

std::shared_ptr<MessageCollectTips> MessageTips::getMessageTips(TipsBase::ChangedBlock block) {
    return MessageCollectTips::MessageCollectTipsWithChangedBlock(std::move(block));
}

void MessageTips::checkHaveTips() {
    // An armed timer makes further calls do nothing, so only one round is pending at a time. The
    // first call creates the tips and uses the first-check delay; later rounds use the regular
    // interval. These members have no lock and the timer uses them on the main queue, so callers
    // belong there too.
    if (gcdTimer_) return;
    double delay = kCheckInterval;
    if (!messageTips_) {
        messageTips_ = getMessageTips(nullptr);
        delay = kFirstCheckDelay;
    }
    gcdTimer_ = GCDTimer::timerOnMainQueueWithLeeway(GCDTimer::kDefaultLeeway, "");
    gcdTimer_->scheduleBlockAfterInterval(
        [this] {
            if (messageTips_) messageTips_->checkHaveTips();
            // The fired timer goes, and the next is armed, once its block has returned.
            platform::DispatchQueue::main()->async([this] {
                gcdTimer_.reset();
                checkHaveTips();
            });
        },
        delay);
}

void MessageTips::reset() {
    // The timer is stopped before it is released. With the tips gone as well, the next
    // checkHaveTips() begins again with the first-check delay.
    if (gcdTimer_) gcdTimer_->invalidate();
    gcdTimer_.reset();
    messageTips_.reset();
}

// --- DiscoveryTips (the mail tips themselves are with the mail reminder)

DiscoveryTips& DiscoveryTips::instance() {
    // First use also runs the constructor, which makes sure the mail count observer is registered.
    static auto* const tips = new DiscoveryTips();   // never destroyed
    return *tips;
}
