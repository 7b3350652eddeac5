#include "discovery/MsgManagerCenter.h"

#include <algorithm>
#include <utility>

#include "account/UserManagerNotifications.h"
#include "platform/foundation/run_loop.h"

namespace {

std::mutex& signInCallsMutex() {
    static std::mutex mutex;
    return mutex;
}

MsgManagerCenter::SignInCalls& signInCalls() {
    static auto* const calls = new MsgManagerCenter::SignInCalls();   // never destroyed
    return *calls;
}

}  // namespace

void MsgManagerCenter::setSignInCalls(SignInCalls calls) {
    std::lock_guard lock(signInCallsMutex());
    signInCalls() = std::move(calls);
}

MsgManagerCenter& MsgManagerCenter::instance() {
    static auto* const center = new MsgManagerCenter();   // never destroyed
    return *center;
}

MsgManagerCenter::MsgManagerCenter()
    : loginObserver_(platform::NotificationCenter::defaultCenter().observe(UMUserLoginDidFinishedNotification, nullptr,
                                                                          &MsgManagerCenter::loginFinished)) {}

void MsgManagerCenter::loginFinished(const platform::Notification& note) {
    if (!note.object) return;
    SignInCalls calls;
    {
        std::lock_guard lock(signInCallsMutex());
        calls = signInCalls();
    }
    if (calls.getListGroupSpace) calls.getListGroupSpace(true);
    if (calls.checkNewSpaceDynamicCount) calls.checkNewSpaceDynamicCount();
}

void MsgManagerCenter::onMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) {
        fn();
        return;
    }
    platform::RunLoop::main().post(std::move(fn));
}

void MsgManagerCenter::addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                                             platform::Value msgTipImg, platform::Value msgContent,
                                             std::optional<platform::Date> date, Action block) {
    LocalMessage message{msgType,  std::move(msgName), std::move(msgDescription), std::move(msgTipImg),
                         std::move(msgContent), date, std::move(block)};
    onMain([this, message = std::move(message)]() mutable {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    });
}

void MsgManagerCenter::addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                                             platform::Value msgTipImg, platform::Value msgContent,
                                             std::optional<platform::Date> date, std::function<void()> block) {
    Action action;
    if (block) action = [block = std::move(block)](const std::shared_ptr<platform::ui::ViewController>&) { block(); };
    addMessageWithMsgType(msgType, std::move(msgName), std::move(msgDescription), std::move(msgTipImg),
                          std::move(msgContent), date, std::move(action));
}

void MsgManagerCenter::deleteMessageWithMsg(std::int64_t msgType) {
    onMain([this, msgType] {
        std::lock_guard lock(mutex_);
        std::erase_if(messages_, [msgType](const LocalMessage& message) { return message.msgType == msgType; });
    });
}

std::vector<MsgManagerCenter::LocalMessage> MsgManagerCenter::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}
