/*
 * Delivers notifications to registered callbacks, either directly on the posting thread or through
 * the queue given at registration. Posting copies the matching registrations under the mutex and
 * calls them after releasing it. A registration lasts as long as its token: cancelling or
 * destroying the token sets an atomic flag and takes the entry off the list. Tokens and pending
 * main-loop posts hold the center's state weakly, so neither keeps it alive.
 */
#include "notification_center.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "dispatch.h"
#include "run_loop.h"

namespace platform {

namespace {

struct Registration {
    std::string name;
    const void* object;
    NotificationCenter::Callback callback;
    std::shared_ptr<DispatchQueue> queue;
    // Atomic because post() and queued blocks read it without holding the mutex.
    std::atomic<bool> removed{false};

    bool matches(const Notification& n) const {
        // An empty name matches every name and a null object every sender; objects are compared by
        // address only.
        return (name.empty() || name == n.name) && (object == nullptr || object == n.object);
    }
};

}  // namespace

struct NotificationCenter::Impl {
    class RegistrationToken;

    std::mutex mutex;
    std::vector<std::shared_ptr<Registration>> registrations;   // registration order

    void unregister(Registration& registration) {
        // Set before waiting for the mutex, so a post already working through its snapshot skips
        // this registration. A repeated call finds nothing to erase.
        registration.removed = true;
        std::lock_guard lock(mutex);
        std::erase_if(registrations, [&](const auto& r) { return r.get() == &registration; });
    }

    void post(const Notification& notification) {
        std::vector<std::shared_ptr<Registration>> targets;
        {
            // Held only for the copy: the mutex is not recursive, and a callback may itself
            // observe, remove or post.
            std::lock_guard lock(mutex);
            for (const auto& r : registrations)
                if (r->matches(notification)) targets.push_back(r);
        }
        // The snapshot keeps each callback alive while it runs, even when it drops its own token.
        for (const auto& r : targets) {
            if (r->removed) continue;
            if (!r->queue) {
                r->callback(notification);
                continue;
            }
            // The weak reference and second check drop a delivery whose registration was removed
            // while it waited in the queue.
            r->queue->async([weak = std::weak_ptr<Registration>(r), notification] {
                if (auto live = weak.lock(); live && !live->removed) live->callback(notification);
            });
        }
    }
};

class NotificationCenter::Impl::RegistrationToken final : public NotificationCenter::Token {
public:
    RegistrationToken(std::weak_ptr<Impl> center, std::shared_ptr<Registration> registration)
        : center_(std::move(center)), registration_(std::move(registration)) {}
    ~RegistrationToken() override { cancel(); }

    void cancel() {
        registration_->removed = true;
        if (auto center = center_.lock()) center->unregister(*registration_);
    }

private:
    std::weak_ptr<Impl> center_;
    std::shared_ptr<Registration> registration_;
};

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

std::shared_ptr<NotificationCenter::Token> NotificationCenter::observe(const std::string& name, const void* object,
                                                                       Callback callback,
                                                                       std::shared_ptr<DispatchQueue> queue) {
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->object = object;
    registration->callback = std::move(callback);
    registration->queue = std::move(queue);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->registrations.push_back(registration);
    }
    // The caller must keep this token; discarding it cancels the registration at once.
    return std::make_shared<Impl::RegistrationToken>(impl_, std::move(registration));
}

void NotificationCenter::remove(const std::shared_ptr<Token>& token) {
    // A null token, or one of another type, fails the cast and is ignored.
    if (auto* registration = dynamic_cast<Impl::RegistrationToken*>(token.get())) registration->cancel();
}

void NotificationCenter::post(const std::string& name, const void* object, Dictionary userInfo) {
    impl_->post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::postOnMain(const std::string& name, const void* object, Dictionary userInfo) {
    Notification notification{name, object, std::move(userInfo)};
    if (RunLoop::isMainThread()) {
        impl_->post(notification);
        return;
    }
    // Observers are matched when the block runs, so one added in the meantime is also notified.
    RunLoop::main().post([center = std::weak_ptr<Impl>(impl_), notification = std::move(notification)] {
        if (auto live = center.lock()) live->post(notification);
    });
}

}  // namespace platform
