/*
 * Passes the first-run flow from one step to the next by notification, so the steps need not know
 * each other. A finished step calls postGuidanceFinish, and the manager's observer reads the next
 * step and the optional snapshot and opens the sign-in or the advisory view. The covers are image
 * views laid on the root view and handed on to the step that follows. The manager must have been
 * created through instance() before the first post, or nobody is listening.
 */
#include "settings/screens/UserGuidanceManager.h"

#include "CmnLib/UIUtil.h"
#include "account/UserManager.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "settings/screens/AdvisoryViewCtr.h"
#include "storage/Util.h"

namespace {
// The view of the main window's root controller; none before there is one. While a first-run page
// is presented over it the window shows the presentation instead, and a picture laid there would go
// with the page: laid on the root view, it stays when the page is dismissed.
std::shared_ptr<platform::ui::View> rootView() {
    const auto window = Util::mainWindow();
    auto root = window ? std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController()) : nullptr;
    // Also reached when the window has a root controller of another type, because the cast then
    // gives null.
    if (!root) root = Util::rootViewController();
    return root ? root->view() : nullptr;
}

// Returns null without touching the view tree when there is no root view or no image, so callers
// can pass the result on unchecked. The cover stays among the root's subviews until someone
// removes it.
std::shared_ptr<platform::ui::ImageView> coverRoot(platform::Image image) {
    const auto root = rootView();
    if (!root || image.isNull()) return nullptr;
    auto view = std::make_shared<platform::ui::ImageView>(std::move(image));
    // Bounds, not frame, because a subview is placed in its parent's own coordinates.
    view->setFrame(root->bounds());
    root->addSubview(view);
    return view;
}
}  // namespace

void postGuidanceFinish(std::int64_t next, const std::shared_ptr<platform::ui::View>& snapshot) {
    platform::Dictionary info;
    info.set(NEXTGUIDANTYPEKEY, platform::Value(next));
    // The key is left out when there is no snapshot, and the observer tests for its presence. The
    // cast to Object is undone there by asObject.
    if (snapshot) info.set(PREGUIDANSNAPSHOTKEY, platform::Value(std::static_pointer_cast<platform::Object>(snapshot)));
    platform::NotificationCenter::defaultCenter().post(USERGUIDANCHELPFINISHNOTIFICATION, nullptr, std::move(info));
}

UserGuidanceManager& UserGuidanceManager::instance() {
    static auto* const manager = new UserGuidanceManager;   // never destroyed
    return *manager;
}

UserGuidanceManager::UserGuidanceManager() {
    // Capturing the bare this pointer is sound because the one manager is never destroyed.
    token_ = platform::NotificationCenter::defaultCenter().observe(
        USERGUIDANCHELPFINISHNOTIFICATION, nullptr,
        [this](const platform::Notification& notification) { helpFinishNotification(notification); });
}

void UserGuidanceManager::helpFinishNotification(const platform::Notification& notification) {
    const auto& info = notification.userInfo;
    // A missing or unreadable step becomes -1, which matches neither branch below, so the
    // notification is ignored.
    const auto next = info.contains(NEXTGUIDANTYPEKEY) ? info.at(NEXTGUIDANTYPEKEY).toInt(-1) : -1;
    std::shared_ptr<platform::ui::View> snapshot;
    if (info.contains(PREGUIDANSNAPSHOTKEY)) snapshot = info.at(PREGUIDANSNAPSHOTKEY).asObject<platform::ui::View>();
    if (next == 1) {
        // A tablet goes on with whatever snapshot came, even none. Elsewhere a missing snapshot is
        // replaced by the login logo, so that the sign-in still has a cover to start from.
        if (snapshot || platform::Device::isTablet()) UserManager::instance().doLaunchLogin(nullptr, snapshot);
        else UserManager::instance().doLaunchLogin(nullptr, addLoginViewForRootWithView());
    } else if (next == 0) {
        advisoryModel::instance().showAdvisoryView(snapshot);
    }
}

std::shared_ptr<platform::ui::ImageView> UserGuidanceManager::addGuidanceSnapShotViewForRootWithView(
    const std::shared_ptr<platform::ui::View>& view) {
    if (!view) return nullptr;
    auto snapshot = coverRoot(UIUtil::highDefinitionImageFromView(*view));
    // The picture takes touches itself, so they do not fall through to the root view beneath it.
    if (snapshot) snapshot->setUserInteractionEnabled(true);
    return snapshot;
}

std::shared_ptr<platform::ui::ImageView> UserGuidanceManager::addLoginViewForRootWithView() {
    return coverRoot(platform::Image::named("loginLogo"));
}
