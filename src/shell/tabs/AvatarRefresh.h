// The signed-in user's avatar as the top-left button and the user menu show it: loaded from the
// user icon manager's address with the per-user cache address, "man.png" without one, and checked
// again on a main-queue timer, after 30 s once an address is known and after 5 s while none is.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class GCDTimer;
class RemoteImageView;

class AvatarRefresh {
public:
    static constexpr const char* kDefaultAvatar = "man.png";
    static constexpr double kKnownInterval = 30;
    static constexpr double kUnknownInterval = 5;

    ~AvatarRefresh();
    // Shows the avatar in `icon` and schedules `again` (replacing the pending check).
    void update(RemoteImageView& icon, std::function<void()> again);
    // Shows "man.png" and drops the pending check.
    void signOut(RemoteImageView& icon);
    void stop();
    // The bundle image shown last ("man.png"), empty while a loaded avatar shows.
    const std::string& shownImageName() const { return shownImageName_; }
    bool isChecking() const;

private:
    std::shared_ptr<GCDTimer> timer_;
    std::string shownImageName_;
};
