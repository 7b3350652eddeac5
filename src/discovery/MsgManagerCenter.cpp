#include "discovery/MsgManagerCenter.h"

#include <utility>

#include "platform/foundation/run_loop.h"

MsgManagerCenter& MsgManagerCenter::instance() {
    static auto* const center = new MsgManagerCenter();   // never destroyed
    return *center;
}

void MsgManagerCenter::addMessageWithMsgType(std::int64_t msgType, std::string msgName, std::string msgDescription,
                                             platform::Value msgTipImg, platform::Value msgContent,
                                             std::optional<platform::Date> date, std::function<void()> block) {
    LocalMessage message{msgType, std::move(msgName), std::move(msgDescription), std::move(msgTipImg),
                         std::move(msgContent), date};
    if (platform::RunLoop::isMainThread()) {
        add(std::move(message), block);
        return;
    }
    platform::RunLoop::main().post([this, message = std::move(message), block = std::move(block)]() mutable {
        add(std::move(message), block);
    });
}

std::vector<MsgManagerCenter::LocalMessage> MsgManagerCenter::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void MsgManagerCenter::add(LocalMessage message, const std::function<void()>& block) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    if (block) block();
}
