// The one top-left user button of the phone's tab roots: the circular avatar, a mark while there
// are unread messages and a spinning note while music plays; a tap slides in the user menu.
// TopLeftControl keeps the one shared controller, whose view moves into the top bar of whichever
// tab root appeared last. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/AvatarRefresh.h"

class RemoteImageView;
class MessageCollectTips;

namespace platform::ui {
class ImageView;
class View;
}  // namespace platform::ui

class TopLeftViewController : public platform::ui::ViewController, public platform::ui::GestureRecognizerDelegate {
public:
    TopLeftViewController();
    ~TopLeftViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    // Opens the user menu when the main controller is the topmost screen of the window's stack.
    void showLeftMaskView();
    void updateIcon();
    void updateTips();
    void startPlayingIconAnimation();
    void stopPlayingIconAnimation();
    void audioItemStateChangedNotification(const platform::Notification& notification);
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::ui::GestureRecognizer&,
                                                        platform::ui::GestureRecognizer&) override {
        return true;
    }

    std::shared_ptr<RemoteImageView> userIcon;
    std::shared_ptr<platform::ui::ImageView> leftTipImageView;
    std::shared_ptr<platform::ui::ImageView> musicPlayingIcon;
    std::shared_ptr<MessageCollectTips> messageTips;
    const AvatarRefresh& avatar() const { return avatar_; }

private:
    void addNotification();
    void removeNotification();

    AvatarRefresh avatar_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

class TopLeftControl {
public:
    TopLeftControl() = delete;

    // The shared button's view, made on first use and taken out of wherever it was.
    static std::shared_ptr<platform::ui::View> getTopLeftControl();
    // Takes the shared button's view off the screen and forgets the button; the next
    // getTopLeftControl() makes a new one.
    static void clearTopLeftControl();
    // The shared controller, or null.
    static std::shared_ptr<TopLeftViewController> sharedController();
};
