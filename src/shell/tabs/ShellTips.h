// The unread-message watchers as the phone frame uses them, in their least form until the message
// centre lands: a watcher calls its block with the
// current state once soon after it is made (on the main queue) and again on every change, which
// setState() makes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TipsWatcher {
public:
    using Block = std::function<void(bool)>;
    explicit TipsWatcher(Block block) : block_(std::move(block)) {}
    void notify(bool state) const {
        if (block_) block_(state);
    }

private:
    Block block_;
};

// One kind of tips: its state and its live watchers (held weakly).
class TipsSource {
public:
    std::shared_ptr<TipsWatcher> watch(TipsWatcher::Block block);
    void setState(bool state);
    bool state() const { return state_; }
    void reset() {
        state_ = false;
        watchers_.clear();
    }

private:
    bool state_ = false;
    std::vector<std::weak_ptr<TipsWatcher>> watchers_;
};

class MessageTips {
public:
    static MessageTips& instance();
    // Unread messages in general, and those of the message centre.
    std::shared_ptr<TipsWatcher> getMessageTips(TipsWatcher::Block block) { return general.watch(std::move(block)); }
    std::shared_ptr<TipsWatcher> getMessageCenterTips(TipsWatcher::Block block) {
        return center.watch(std::move(block));
    }
    TipsSource general;
    TipsSource center;
};
