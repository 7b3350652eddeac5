// An observed property: observers hear (new, old) synchronously on the setter's thread, after every
// set or only when the value changed, as chosen per property.
#pragma once

#include <algorithm>
#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

enum class ObserveMode { EverySet, OnChange };

// Equality is required of T in OnChange mode alone, where set compares the values.
template <class T, ObserveMode Mode = ObserveMode::EverySet>
    requires(Mode == ObserveMode::EverySet || std::equality_comparable<T>)
class Observable {
public:
    using Callback = std::function<void(const T& newValue, const T& oldValue)>;
    // Keeps the observation alive; destroying it removes the observer.
    class Token {
    public:
        virtual ~Token() = default;
    };

    explicit Observable(T initial = T{}) : state_(std::make_shared<State>(std::move(initial))) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T value() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // The value is swapped and the observers are copied under one lock, but callbacks run after
    // its release, so they can call value, set or observe without deadlocking on the non-recursive
    // mutex.
    void set(T newValue) {
        std::optional<T> oldValue;
        std::vector<std::shared_ptr<Observer>> targets;
        {
            std::lock_guard lock(state_->mutex);
            if constexpr (Mode == ObserveMode::OnChange) {
                if (state_->value == newValue) return;
            }
            // Copies newValue rather than moving it, since the callbacks still need it. With 1
            // stored, set(2) leaves 1 in oldValue and observers hear (2, 1).
            oldValue.emplace(std::exchange(state_->value, newValue));
            targets = state_->observers;
        }
        // The copied list can still hold an observer whose token was dropped by an earlier
        // callback, so the flag is tested just before the call. The copy also keeps a callback
        // alive while it drops its own token.
        for (const auto& o : targets)
            if (!o->removed) o->callback(newValue, *oldValue);
    }

    // Safe to call from inside a callback: the new observer hears the next set.
    [[nodiscard]] std::shared_ptr<Token> observe(Callback callback) {
        auto observer = std::make_shared<Observer>(std::move(callback));
        {
            std::lock_guard lock(state_->mutex);
            state_->observers.push_back(observer);
        }
        // Ignoring the returned token would end the observation at once.
        return std::make_shared<ObserverToken>(state_, std::move(observer));
    }

private:
    struct Observer {
        explicit Observer(Callback cb) : callback(std::move(cb)) {}
        Callback callback;
        std::atomic<bool> removed{false};
    };
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        std::mutex mutex;
        T value;
        std::vector<std::shared_ptr<Observer>> observers;
    };
    class ObserverToken final : public Token {
    public:
        ObserverToken(std::weak_ptr<State> state, std::shared_ptr<Observer> observer)
            : state_(std::move(state)), observer_(std::move(observer)) {}
        // The flag goes first to stop deliveries already holding a copied list; erasing then stops
        // later ones. A callback already running on another thread is not waited for.
        ~ObserverToken() override {
            observer_->removed = true;
            if (auto state = state_.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase(state->observers, observer_);
            }
        }

    private:
        // Weak, so a token can outlive the property without keeping its value alive.
        std::weak_ptr<State> state_;
        std::shared_ptr<Observer> observer_;
    };

    std::shared_ptr<State> state_;
};

}  // namespace platform
