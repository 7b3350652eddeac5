// The unread-message and group-space news watchers as the phone frame uses them, in their least
// form until the message centre and the group spaces land: a watcher calls its block with the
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

class GroupSpaceTips {
public:
    static GroupSpaceTips& instance();
    // Starts the news check (recorded: checkCount()).
    void checkHaveTips() { ++checks_; }
    std::shared_ptr<TipsWatcher> getGroupSpaceTips(TipsWatcher::Block block) { return news.watch(std::move(block)); }
    int checkCount() const { return checks_; }
    TipsSource news;
    void reset() {
        checks_ = 0;
        news.reset();
    }

private:
    int checks_ = 0;
};
