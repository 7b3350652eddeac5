// Objects that cost more to make than to use and may not be shared between threads (ICU formatters
// and calendars, XPath contexts), each lent to one user at a time and kept by key for the next:
// threads come and go (a queue starts one for a burst of requests). Kept here rather than in a
// thread's own storage, so that what a thread holds stays in sight of the leak check even when the
// thread is hidden from it (a thread that ended unjoined leaves its kernel id to a new thread, which
// the check then passes over). Internal to the platform's sources.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::detail {

template <typename T, typename Free = std::default_delete<T>>
class LentPool {
public:
    using Held = std::unique_ptr<T, Free>;

    static LentPool& instance() {
        static auto* pool = new LentPool;   // never destroyed: threads may outlive statics
        return *pool;
    }

    Held borrow(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = idle_.find(key);
        if (it == idle_.end() || it->second.empty()) return nullptr;
        auto held = std::move(it->second.back());
        it->second.pop_back();
        return held;
    }

    void giveBack(const std::string& key, Held held) {
        std::lock_guard lock(mutex_);
        if (idle_.size() >= kMaxKeys && !idle_.contains(key)) idle_.clear();
        auto& kept = idle_[key];
        if (kept.size() < kMaxIdlePerKey) kept.push_back(std::move(held));
    }

private:
    static constexpr std::size_t kMaxKeys = 64;
    static constexpr std::size_t kMaxIdlePerKey = 16;
    std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Held>> idle_;
};

// One lent from its pool for one use (made when none is idle); given back when it goes.
template <typename T, typename Free = std::default_delete<T>>
class Lent {
public:
    using Held = typename LentPool<T, Free>::Held;

    template <typename Make>
    Lent(std::string key, Make make) : key_(std::move(key)), held_(LentPool<T, Free>::instance().borrow(key_)) {
        if (!held_) held_ = make();
    }
    ~Lent() {
        if (held_) LentPool<T, Free>::instance().giveBack(key_, std::move(held_));
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    T* get() const { return held_.get(); }
    T* operator->() const { return held_.get(); }
    explicit operator bool() const { return held_ != nullptr; }

private:
    std::string key_;
    Held held_;
};

}  // namespace platform::detail
