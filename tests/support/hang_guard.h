// Waits of tests on work done by another thread or queue. A wait is for a condition; its limit only
// ends a hang, so it is long enough for a loaded machine. The work holds the state it writes, so a
// wait that expires fails the test and leaves nothing writing into an ended function's frame.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace testsupport {

// The bound of every wait of a test on something that should come.
inline constexpr double kHangLimitSeconds = 60;
inline constexpr std::chrono::seconds kHangLimit{60};

// A value handed once from other work to the test. Copies share the state: the work captures a copy
// (by value) and calls set(); the test waits with take() or arrived(). Later sets are counted and
// otherwise ignored, so a block called twice is seen through sets() instead of ending the process.
template <class T>
class Handoff {
public:
    Handoff() : state_(std::make_shared<State>()) {}

    void set(T value) const {
        std::lock_guard lock(state_->mutex);
        if (state_->sets++ == 0) state_->value = std::move(value);
        state_->changed.notify_all();
    }

    // Whether the value came within the hang limit (a test failure when not).
    bool arrived(std::chrono::duration<double> limit = kHangLimit) const {
        std::unique_lock lock(state_->mutex);
        if (state_->changed.wait_for(lock, limit, [this] { return state_->sets > 0; })) return true;
        ADD_FAILURE() << "nothing arrived within " << limit.count() << " s";
        return false;
    }

    // The value once it came; nullopt (and a test failure) when it did not within the hang limit.
    std::optional<T> take(std::chrono::duration<double> limit = kHangLimit) const {
        if (!arrived(limit)) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // The value once it came; a default value (and a test failure) when it did not within the limit.
    T get(std::chrono::duration<double> limit = kHangLimit) const {
        if (auto value = take(limit)) return std::move(*value);
        return T{};
    }

    // How often set() was called so far.
    int sets() const {
        std::lock_guard lock(state_->mutex);
        return state_->sets;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<T> value;
        int sets = 0;
    };
    std::shared_ptr<State> state_;
};

// A signal without a value.
class Signal {
public:
    void set() const { handoff_.set(true); }
    bool arrived(std::chrono::duration<double> limit = kHangLimit) const { return handoff_.arrived(limit); }
    int sets() const { return handoff_.sets(); }

private:
    Handoff<bool> handoff_;
};

// Waits until `done` holds, looking again every few milliseconds (for state that another thread
// changes without signalling the test); false when it does not within the limit.
template <class Done>
bool pollUntil(Done done, std::chrono::duration<double> limit = kHangLimit) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport
