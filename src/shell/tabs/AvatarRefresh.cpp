/*
 * Each update() chooses the picture first and then replaces the pending timer with one that runs
 * the caller's block, so an object has at most one check pending.
 */
#include "shell/tabs/AvatarRefresh.h"

#include "CmnLib/GCDTimer.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserIconManager.h"
#include "platform/graphics/image.h"
#include "storage/Util.h"

AvatarRefresh::~AvatarRefresh() { stop(); }

void AvatarRefresh::update(RemoteImageView& icon, std::function<void()> again) {
    const auto url = UserIconManager::getUserIconURL();
    if (!url || Util::isEmptyStr(*url)) {
        shownImageName_ = kDefaultAvatar;
        icon.setImage(platform::Image::named(kDefaultAvatar));
    } else {
        // Cleared as soon as the load is asked for, so an empty name does not prove that the
        // avatar has arrived.
        shownImageName_.clear();
        icon.loadImageFromURLWithCacheURL(*url, UserIconManager::getIconCacheURL());
    }
    stop();
    timer_ = GCDTimer::timerOnMainQueue();
    timer_->scheduleBlockAfterInterval(std::move(again), url ? kKnownInterval : kUnknownInterval);
}

void AvatarRefresh::signOut(RemoteImageView& icon) {
    shownImageName_ = kDefaultAvatar;
    icon.setImage(platform::Image::named(kDefaultAvatar));
    stop();
}

void AvatarRefresh::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// A timer that is still held but no longer valid counts as not checking.
bool AvatarRefresh::isChecking() const { return timer_ && timer_->isValid(); }
