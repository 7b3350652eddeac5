// The first-run chain after the splash: the guide pages, then the service terms, then the launch
// sign-in. Each step that ends posts "USERGUIDANCHELPFINISHNOTIFICATION" with the next step
// ("NEXTGUIDANTYPEKEY": 0 the service terms, 1 the sign-in) and, when it closed a full-screen page,
// a still picture of it laid over the root view ("PREGUIDANSNAPSHOTKEY"), which the next step
// removes once its own page shows. The sequencer observes the notification from its creation at
// launch. Main thread.
#pragma once

#include <memory>

#include "platform/ui/image_view.h"

#include "platform/foundation/notification_center.h"

namespace platform::ui {
class ImageView;
class View;
}  // namespace platform::ui

inline constexpr const char* USERGUIDANCHELPFINISHNOTIFICATION = "USERGUIDANCHELPFINISHNOTIFICATION";
inline constexpr const char* NEXTGUIDANTYPEKEY = "NEXTGUIDANTYPEKEY";
inline constexpr const char* PREGUIDANSNAPSHOTKEY = "PREGUIDANSNAPSHOTKEY";

// Posts the chain's notification with the next step and, when there is one, the snapshot view.
void postGuidanceFinish(std::int64_t next, const std::shared_ptr<platform::ui::View>& snapshot);

class UserGuidanceManager {
public:
    static UserGuidanceManager& instance();

    void helpFinishNotification(const platform::Notification& notification);

    // A still picture of the view over the root view (user interaction on); none when the view
    // cannot be drawn or there is no root view.
    static std::shared_ptr<platform::ui::ImageView> addGuidanceSnapShotViewForRootWithView(
        const std::shared_ptr<platform::ui::View>& view);
    // The login logo over the root view; none without the image "loginLogo".
    static std::shared_ptr<platform::ui::ImageView> addLoginViewForRootWithView();

    UserGuidanceManager(const UserGuidanceManager&) = delete;
    UserGuidanceManager& operator=(const UserGuidanceManager&) = delete;

private:
    UserGuidanceManager();
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};
