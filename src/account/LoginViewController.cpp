/*
 * Subscribes to the login-finished notification when its view loads and, once one arrives with a
 * user object, takes the screen away by whichever route it was shown.
 */
#include "account/LoginViewController.h"

#include "account/UserManagerNotifications.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The view can load again after close() released it; the first observer is kept rather than
    // doubled.
    if (loginObserver_) return;
    const auto weak = std::weak_ptr(std::static_pointer_cast<LoginViewController>(shared_from_this()));
    loginObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr, [weak](const platform::Notification& notification) {
            if (const auto self = weak.lock(); self && notification.object) self->close();
        });
}

void LoginViewController::close() {
    if (!isViewLoaded()) return;
    if (presentingViewController()) {
        const auto weak = std::weak_ptr(std::static_pointer_cast<LoginViewController>(shared_from_this()));
        // The view is released in the completion, after the dismissal is done with it.
        dismissViewController(false, [weak] {
            if (const auto self = weak.lock()) self->setView(nullptr);
        });
        return;
    }
    view()->removeFromSuperview();
    setView(nullptr);
}
