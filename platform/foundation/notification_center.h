// The process-wide notification centre: synchronous delivery on the posting thread, in registration
// order. Observers are held weakly through their token: dropping the token (or remove()) unregisters.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "value.h"

namespace platform {

class Object;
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

    // `name` empty: every name; `object` null: every sender. With a queue, delivery is posted there.
    std::shared_ptr<Token> observe(const std::string& name, const void* object, Callback callback,
                                   std::shared_ptr<DispatchQueue> queue = nullptr);
    void remove(const std::shared_ptr<Token>& token);

    void post(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});
    // Posts on the main thread: at once when called there, else handed over without waiting, in order.
    void postOnMain(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});

    NotificationCenter();
    ~NotificationCenter();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
