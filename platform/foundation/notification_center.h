// The process-wide notification centre: synchronous delivery on the posting thread, in registration
// order. Observers are held weakly through their token: dropping the token (or remove()) unregisters.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "value.h"

namespace platform {

class DispatchQueue;

struct Notification {
    std::string name;
    const void* object = nullptr;   // the sender's identity, compared by address; may be null
    Dictionary userInfo;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    // Keeps the registration alive; destroying it removes the observer.
    class Token {
    public:
        virtual ~Token() = default;
    };

    static NotificationCenter& defaultCenter();

    // `name` empty: every name; `object` null: every sender. With a queue, delivery is posted there
    // (and skipped when the token is gone by then). Safe to call during a delivery: the new
    // observer hears the next post, not the one under way.
    std::shared_ptr<Token> observe(const std::string& name, const void* object, Callback callback,
                                   std::shared_ptr<DispatchQueue> queue = nullptr);
    // Same as dropping the token; once it returns the observer is not called again (also when
    // removed from inside a delivery that has not reached it yet).
    void remove(const std::shared_ptr<Token>& token);

    void post(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});
    // Posts on the main thread: at once when called there, else handed over without waiting, in order.
    void postOnMain(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;   // shared so that tokens and hand-overs to main can outlive the centre
};

}  // namespace platform
