/*
 * Keeps two main-thread lists, messages with content and bare reminders, and announces additions
 * and single removals through notifications carrying the affected object or list. Adding goes from
 * the creator, which sets the flags, to the filing step, which uses them to drop duplicates and
 * choose the position. Server replies take another path: each successful one replaces the unread
 * list under its own lock, on whatever thread it arrives, and is then announced. Signing in runs
 * the installed calls and the mail and tips checks; signing out cancels the requests and empties
 * both lists and the unread messages.
 */
#include "discovery/MsgManagerCenter.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "account/UserManagerNotifications.h"
#include "discovery/AppMessageManager.h"
#include "discovery/MailVelto.h"
#include "discovery/MessageTips.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr std::int64_t kUnreadStatus = 1;
// Messages of this source are reported as arrived together, see msgIdListForMessage; messages of
// other sources are reported one by one.
constexpr std::int64_t kShareSource = 2;

// Lives outside the store so that the setters can run at start without creating the store, which
// would also start its timer and observers. All three entries are read and written under the lock.
struct InstalledCalls {
    std::mutex lock;
    MsgManagerCenter::SignInCalls groups;
    std::function<void()> checkSignState;
    std::function<void()> checkHasBeShareFiles;
};

InstalledCalls& installedCalls() {
    static auto* const calls = new InstalledCalls();   // never destroyed
    return *calls;
}

// Creation, removal and lookup choose the list by this test, while filing goes by hasContent. The
// two must agree: an object of type 5 filed with hasContent true would land in the content list,
// where deleteMessageWithMsg(5) never looks.
bool isReminderOnly(std::int64_t msgType) { return msgType == 5 || msgType == 6; }

}  // namespace

// --- MsgObjCreator

std::shared_ptr<MessageBaseObject> MsgObjCreator::createMessageObjectWith(std::int64_t msgType, std::string msgName,
                                                                          std::shared_ptr<platform::Image> msgTipImg,
                                                                          std::string msgDescription,
                                                                          std::string msgContent,
                                                                          std::optional<platform::Date> date,
                                                                          MessageObject::Action block) {
    // Only the type survives for a reminder; the texts, image, date and action passed in are
    // dropped.
    if (isReminderOnly(msgType)) {
        auto reminder = std::make_shared<MessageBaseObject>();
        reminder->msgType = msgType;
        reminder->hasContent = false;
        return reminder;
    }
    auto message = std::make_shared<MessageObject>();
    message->msgType = msgType;
    message->msgName = std::move(msgName);
    message->msgContent = std::move(msgContent);
    message->msgDescription = std::move(msgDescription);
    message->msgDate = date;
    message->block = std::move(block);
    message->msgTipImg = std::move(msgTipImg);
    message->hasContent = true;
    // The flags set here steer the rest: isTop and isDown fix the place in the list, and isDown
    // also keeps the message out of newMessageCount. A type 1 message gets none of them and is
    // placed by date.
    switch (msgType) {
        case 0: message->isTop = true; message->canDel = true; break;
        case 2: message->canDel = true; break;
        case 4: message->isDown = true; break;
        default: break;   // 1 and 3 (and undefined types): no pin, not deletable
    }
    return message;
}

// --- Installed calls

void MsgManagerCenter::setSignInCalls(SignInCalls calls) {
    auto& installed = installedCalls();
    std::lock_guard guard(installed.lock);
    installed.groups = std::move(calls);
}

void MsgManagerCenter::setCheckSignStateCall(std::function<void()> call) {
    auto& installed = installedCalls();
    std::lock_guard guard(installed.lock);
    installed.checkSignState = std::move(call);
}

void MsgManagerCenter::setCheckHasBeShareFilesCall(std::function<void()> call) {
    auto& installed = installedCalls();
    std::lock_guard guard(installed.lock);
    installed.checkHasBeShareFiles = std::move(call);
}

// --- The store

MsgManagerCenter& MsgManagerCenter::instance() {
    static auto* const center = new MsgManagerCenter();   // never destroyed
    return *center;
}

// The callbacks capture a bare this, which holds because the instance is never destroyed. Creation
// sends no query by itself; the repeating timer first fires after a full interval.
MsgManagerCenter::MsgManagerCenter() : appMsgManager_(AppMessageManager::create()) {
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr,
                                        [this](const platform::Notification& note) { userLoginDidFinishedNotification(note); }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                        [this](const platform::Notification& note) { userLogoutDidFinishedNotification(note); }));
    dyMsgTimer_ = platform::RunLoop::main().scheduleTimer(kCheckInterval, true, [this](platform::Timer&) { timingQueryMsg(); });
}

// Called from another thread, this returns before fn has run, so such a caller can't expect to see
// the change right after the call.
void MsgManagerCenter::onMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) {
        fn();
        return;
    }
    platform::RunLoop::main().post(std::move(fn));
}

void MsgManagerCenter::addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                                             std::shared_ptr<platform::Image> msgTipImg, std::string msgContent,
                                             std::optional<platform::Date> date, Action block) {
    addObjInMainThread(MsgObjCreator::createMessageObjectWith(msgType, std::move(msgName), std::move(msgTipImg),
                                                              std::move(msgDescription), std::move(msgContent), date,
                                                              std::move(block)));
}

void MsgManagerCenter::addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                                             std::shared_ptr<platform::Image> msgTipImg, std::string msgContent,
                                             std::optional<platform::Date> date, std::function<void()> block) {
    Action action;
    // An empty block has to stay an empty Action. Wrapped in the lambda it would test as set, and
    // running it would throw std::bad_function_call.
    if (block) action = [block = std::move(block)](const std::shared_ptr<platform::ui::ViewController>&) { block(); };
    addMessageWithMsgType(msgType, std::move(msgName), std::move(msgDescription), std::move(msgTipImg),
                          std::move(msgContent), date, std::move(action));
}

// The first message of a type wins: a later one is dropped without a notification until the held
// one is removed. The hop to the main thread comes before the duplicate test, so two threads
// adding the same type can't both pass it.
void MsgManagerCenter::addObjInMainThread(std::shared_ptr<MessageBaseObject> message) {
    if (!message) return;
    if (!platform::RunLoop::isMainThread()) {
        platform::RunLoop::main().post([this, message = std::move(message)]() mutable { addObjInMainThread(std::move(message)); });
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto sameType = [&](const auto& held) { return held->msgType == message->msgType; };
    if (!message->hasContent) {
        if (std::any_of(onlyRemindList_.begin(), onlyRemindList_.end(), sameType)) return;
        onlyRemindList_.push_back(message);
        // Reminder notifications carry a copy of the whole list after the change, whereas content
        // notifications carry just the one message added or removed.
        platform::Array list(onlyRemindList_.begin(), onlyRemindList_.end());
        center.post(ADDONLYREMINDMSGNOTIFICATION, nullptr, {{MESSAGEUSERINFOKEY, platform::Value(std::move(list))}});
        return;
    }
    if (std::any_of(hasContentList_.begin(), hasContentList_.end(), sameType)) return;
    // The cast is unchecked, so anything passed in with hasContent true must really be a
    // MessageObject.
    const auto added = std::static_pointer_cast<MessageObject>(message);
    auto position = hasContentList_.end();
    if (added->isTop) {
        position = hasContentList_.begin();
    } else if (!added->isDown) {
        // Finds the first entry the new one must precede: past the pinned top, before an older
        // message or the bottom one. With type 0, type 1 dated day 10 and type 4 held, a type 2 of
        // day 12 goes before type 1, and one of day 8 goes between type 1 and type 4. If either
        // date is missing the comparison is false, so an undated message ends up just before type
        // 4, or last without one.
        position = std::find_if(hasContentList_.begin(), hasContentList_.end(), [&](const auto& held) {
            const auto& object = static_cast<const MessageObject&>(*held);
            if (object.isTop) return false;
            return object.isDown || (object.msgDate && added->msgDate && *object.msgDate < *added->msgDate);
        });
    }
    hasContentList_.insert(position, added);
    center.post(ADDHASCONTENTMSGNOTIFICATION, nullptr, {{MESSAGEUSERINFOKEY, platform::Value(added)}});
}

void MsgManagerCenter::postRemoval(const char* name, platform::Value value) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, {{MESSAGEUSERINFOKEY, std::move(value)}});
}

// Does nothing, and posts nothing, when no message of the type is held.
void MsgManagerCenter::deleteMessageWithMsg(std::int64_t msgType) {
    onMain([this, msgType] {
        const bool reminder = isReminderOnly(msgType);
        auto& list = reminder ? onlyRemindList_ : hasContentList_;
        const auto it = std::find_if(list.begin(), list.end(), [msgType](const auto& held) { return held->msgType == msgType; });
        if (it == list.end()) return;
        // Keeps the object alive past the erase, which invalidates the iterator, so that it can
        // still be sent with the notification.
        const auto removed = *it;
        list.erase(it);
        if (reminder)
            postRemoval(DELONLYREMINDMSGNOTIFICATION, platform::Value(platform::Array(list.begin(), list.end())));
        else
            postRemoval(DELHASCONTENTMSGNOTIFICATION, platform::Value(removed));
    });
}

bool MsgManagerCenter::hasMessages() const { return newMessageCount() > 0; }

// Reminders and the message pinned to the bottom don't count. With types 1, 4 and 5 held the
// result is 1; with only type 4 it is 0 and hasMessages is false.
std::int64_t MsgManagerCenter::newMessageCount() const {
    return std::count_if(hasContentList_.begin(), hasContentList_.end(),
                         [](const auto& held) { return !static_cast<const MessageObject&>(*held).isDown; });
}

MessageList MsgManagerCenter::getMsgArrayWithMsgType(bool hasContent) const {
    // The caller gets a copy of the list, so later additions don't show in it, but the message
    // objects themselves are shared.
    return hasContent ? hasContentList_ : onlyRemindList_;
}

bool MsgManagerCenter::msgArrHasExistSpecifyMsgType(std::int64_t msgType) const {
    const auto& list = isReminderOnly(msgType) ? onlyRemindList_ : hasContentList_;
    return std::any_of(list.begin(), list.end(), [msgType](const auto& held) { return held->msgType == msgType; });
}

// --- Server messages

void MsgManagerCenter::queryUserMessages(std::int64_t source) { fetchUserMessages(source, false); }

void MsgManagerCenter::checkNewUserMessage() { fetchUserMessages(msgUsrType_, true); }

void MsgManagerCenter::timingQueryMsg() { checkNewUserMessage(); }

// Explicit queries and checks have separate task slots, so a new request cancels only the previous
// one of its own kind. Both kinds feed the same unread list, and the last successful reply decides
// its content.
void MsgManagerCenter::fetchUserMessages(std::int64_t source, bool check) {
    {
        // This guard must end with its block: the mutex isn't recursive, and it is locked again
        // below to store the new task.
        std::lock_guard guard(taskLock_);
        auto& running = check ? checkUsrMsgTask_ : usrMsgsTask_;
        if (running) CABlockBase::cancelTask(running);
        running.reset();
    }
    UserMessageRequest request;
    request.pageNum = 1;
    request.pageSize = MessageTips::kPageSize;
    request.source = source;
    auto task = CAQueryUserMessageBlock().queryUserMessageApi(
        request, [this](std::shared_ptr<UserMessageList> list, const CloudAPIError& error) {
            // A failed reply leaves the previous unread messages in place and posts nothing.
            if (!list || error.code != CloudAPIError::kSuccess) return;
            // The list is replaced, and the lock released, before the notification goes out, so
            // observers can call the unread getters and see the new state.
            resetUnReadMsgsFormList(*list);
            platform::NotificationCenter::defaultCenter().post(MCUserMessagesNotification, list.get());
        });
    std::lock_guard guard(taskLock_);
    (check ? checkUsrMsgTask_ : usrMsgsTask_) = std::move(task);
}

void MsgManagerCenter::resetUnReadMsgsFormList(const UserMessageList& list) {
    std::lock_guard guard(unreadLock_);
    unReadUsrMsgs_.clear();
    for (const auto& message : list.messageList)
        if (message && message->readStatus == kUnreadStatus) unReadUsrMsgs_.push_back(message);
    // The latest message is simply the first unread one in the server's order; nothing is sorted
    // here. With read, unread A, unread B in the reply, it is A.
    latestUsrMsg_ = unReadUsrMsgs_.empty() ? nullptr : unReadUsrMsgs_.front();
}

bool MsgManagerCenter::hasUserMessages() const {
    std::lock_guard guard(unreadLock_);
    return !unReadUsrMsgs_.empty();
}

std::int64_t MsgManagerCenter::unreadUserMessageCount() const {
    std::lock_guard guard(unreadLock_);
    return static_cast<std::int64_t>(unReadUsrMsgs_.size());
}

std::shared_ptr<UserMessage> MsgManagerCenter::latestUsrMsg() const {
    std::lock_guard guard(unreadLock_);
    return latestUsrMsg_;
}

platform::Array MsgManagerCenter::readUsrMsgs(const UserMessage& message) const {
    std::lock_guard guard(unreadLock_);
    platform::Array ids;
    for (const auto& held : unReadUsrMsgs_)
        if (held->source == message.source) ids.emplace_back(held->messageId);
    return ids;
}

// For a share this returns the ids of all held unread shares, so one arrival report covers them
// together. It takes unreadLock_ through readUsrMsgs and must not be called with that lock held.
platform::Array MsgManagerCenter::msgIdListForMessage(const UserMessage& message) const {
    if (message.source == kShareSource) return readUsrMsgs(message);
    return {platform::Value(message.messageId)};
}

void MsgManagerCenter::recieveUserMessage(const std::shared_ptr<UserMessage>& message, std::int64_t msgType) {
    if (!message) return;
    CAMessageArriveBlock().messageArriveApi(msgIdListForMessage(*message), [this, msgType](bool succeeded) {
        // The new check is sent only if the report succeeded and unread messages are still held;
        // its reply then replaces the held list.
        if (!succeeded || !hasUserMessages()) return;
        platform::RunLoop::main().post([this, msgType] {
            // Has to be set before the check, which takes its source from this field. The value
            // stays, so the timer's later checks ask for the same source.
            msgUsrType_ = msgType;
            checkNewUserMessage();
        });
    });
}

// --- Session

void MsgManagerCenter::userLoginDidFinishedNotification(const platform::Notification& note) {
    if (!note.object) return;
    // The login name from the API client's user record (the notification's object is only compared).
    const auto user = APIUtil::getUserInfo();
    SignInCalls groups;
    std::function<void()> checkSignState, checkHasBeShareFiles;
    {
        auto& installed = installedCalls();
        std::lock_guard guard(installed.lock);
        // The calls are copied under the lock and run after it is released, so an installed call
        // may itself use the setters without deadlocking.
        groups = installed.groups;
        checkSignState = installed.checkSignState;
        checkHasBeShareFiles = installed.checkHasBeShareFiles;
    }
    appMsgManager_->processLogin();
    if (groups.getListGroupSpace) groups.getListGroupSpace(true);
    if (checkSignState) checkSignState();
    if (user) MailVeltoRemind::instance().checkHasNewMail(user->loginName);
    if (groups.checkNewSpaceDynamicCount) groups.checkNewSpaceDynamicCount();
    if (checkHasBeShareFiles) checkHasBeShareFiles();
    // This call belongs on the main thread, unlike the setters of the installed calls, which only
    // need their lock.
    MessageTips::instance().checkHaveTips();
}

void MsgManagerCenter::userLogoutDidFinishedNotification(const platform::Notification&) {
    appMsgManager_->processLogout();
    {
        std::lock_guard guard(taskLock_);
        // Iterates over pointers so that reset clears the members themselves. Cancelling comes
        // before the unread list is emptied; in the opposite order a reply landing between the two
        // steps would fill it again.
        for (auto* task : {&usrMsgsTask_, &checkUsrMsgTask_}) {
            if (*task) CABlockBase::cancelTask(*task);
            task->reset();
        }
    }
    {
        std::lock_guard guard(unreadLock_);
        latestUsrMsg_.reset();
        unReadUsrMsgs_.clear();
    }
    // Emptying the lists here posts no removal notification, unlike deleteMessageWithMsg.
    onMain([this] {
        hasContentList_.clear();
        onlyRemindList_.clear();
    });
}
