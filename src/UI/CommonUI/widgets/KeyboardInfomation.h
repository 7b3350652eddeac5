// A process-wide tracker of the on-screen keyboard between start() and end(): shown, appearing or
// disappearing, and the frame it last moved to. The notifications arrive on the interface thread;
// the locked readers answer on any thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/geometry.h"

class KeyboardInfomation {
public:
    static KeyboardInfomation& instance();

    // Each start registers the five observations again; end removes all of them.
    void start() { addNotify(); }
    void end() { removeNotify(); }
    void addNotify();
    void removeNotify();
    // How many observations are registered.
    std::size_t registrations() const { return tokens_.size(); }

    bool isKeyBoardShown() const;
    bool isKeyBoardShowing() const;
    bool isKeyBoardHiding() const;
    platform::Rect getKeyBoardFrame() const;

    // Unlocked.
    bool keyboardShown = false;
    bool keyBoardShowing = false;
    bool keyBoardHiding = false;
    platform::Rect keyBoardFrame;

    void keyboardWillShow(const platform::Notification& notification);
    void keyboardDidShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void keyboardDidHide(const platform::Notification& notification);
    void keyboardDidChangeFrame(const platform::Notification& notification);

private:
    KeyboardInfomation() = default;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};
