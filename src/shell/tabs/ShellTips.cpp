/*
 * Hands out watchers that the caller must keep: the source refers to them weakly, so dropping the
 * returned pointer ends the reports.
 */
#include "shell/tabs/ShellTips.h"

#include "platform/foundation/dispatch.h"

std::shared_ptr<TipsWatcher> TipsSource::watch(TipsWatcher::Block block) {
    auto watcher = std::make_shared<TipsWatcher>(std::move(block));
    watchers_.push_back(watcher);
    std::weak_ptr<TipsWatcher> weak = watcher;
    const bool now = state_;
    platform::DispatchQueue::main()->async([weak, now] {
        if (auto live = weak.lock()) live->notify(now);
    });
    return watcher;
}

void TipsSource::setState(bool state) {
    if (state == state_) return;
    state_ = state;
    std::erase_if(watchers_, [](const auto& weak) { return weak.expired(); });
    // A block may call watch() or reset() on this source and change watchers_, so the loop walks a
    // copy.
    const auto watchers = watchers_;
    for (const auto& weak : watchers)
        if (auto live = weak.lock()) live->notify(state);
}

MessageTips& MessageTips::instance() {
    static auto* tips = new MessageTips();
    return *tips;
}
