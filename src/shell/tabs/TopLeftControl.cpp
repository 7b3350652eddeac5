/*
 * Builds the shared user button and keeps its three pictures up to date. Loading the view creates
 * the pictures, and only afterwards are the observers, the avatar refresh and the unread watcher
 * started, because their handlers write to those pictures. The handlers and callbacks hold the
 * controller weakly, so they never keep a cleared button alive. Tab roots borrow the single view
 * through getTopLeftControl(), which detaches it from its previous parent first.
 */
#include "shell/tabs/TopLeftControl.h"

#include <functional>
#include <limits>
#include <numbers>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManagerNotifications.h"
#include "platform/graphics/color.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/base/SlidingMenuViewController.h"
#include "discovery/MessageTips.h"
#include "storage/Util.h"

using platform::Rect;

namespace {

// Side of the square button and of the avatar inside it. The avatar is centred, so its inset is
// (44 - 32) / 2 = 6 on each side.
constexpr double kTopLeftSize = 44;
constexpr double kTopLeftIcon = 32;

// The one slot for the shared controller, returned by reference so that callers can fill or reset
// it. The slot itself is never deleted, so no static destructor touches views at exit.
std::shared_ptr<TopLeftViewController>& topLeftShared() {
    static auto* controller = new std::shared_ptr<TopLeftViewController>();
    return *controller;
}

// The main controller, when it is the topmost screen of the window's root navigation controller.
std::shared_ptr<SlidingMenuViewController> topLeftMainController() {
    // The class name is compared before the cast, so a different SlidingMenuViewController on top
    // gives null too.
    const auto top = Util::rootViewBaseController();
    if (!top || top->className() != "CloudMainController") return nullptr;
    return std::dynamic_pointer_cast<SlidingMenuViewController>(top);
}

}  // namespace

TopLeftViewController::TopLeftViewController() : ViewController("TopLeftViewController") {}

TopLeftViewController::~TopLeftViewController() { removeNotification(); }

void TopLeftViewController::loadView() {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, kTopLeftSize, kTopLeftSize));
    const double inset = (kTopLeftSize - kTopLeftIcon) / 2;
    userIcon = std::make_shared<RemoteImageView>(Rect(inset, inset, kTopLeftIcon, kTopLeftIcon));
    userIcon->setAccessibilityLabel("用户");
    leftTipImageView = std::make_shared<platform::ui::ImageView>(platform::Image::named("redTip"));
    // An 8 by 8 mark at x = 44 - 12 = 32: it ends 4 short of the right edge and overlaps the
    // avatar, which spans 6 to 38. It has to be added after the avatar to be drawn above it.
    leftTipImageView->setFrame(Rect(kTopLeftSize - 12, 4, 8, 8));
    // The round red picture is the mark: no square fill behind it.
    leftTipImageView->layer()->setCornerRadius(4);
    leftTipImageView->setClipsToBounds(true);
    leftTipImageView->setHidden(true);
    musicPlayingIcon = std::make_shared<platform::ui::ImageView>(platform::Image::named("musicPlaying"));
    musicPlayingIcon->setFrame(Rect(kTopLeftSize - 14, kTopLeftSize - 14, 12, 12));
    musicPlayingIcon->setHidden(true);
    root->addSubview(userIcon);
    root->addSubview(leftTipImageView);
    root->addSubview(musicPlayingIcon);
    setView(root);
}

void TopLeftViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // From here on the handlers, updateIcon() and updateTips() dereference the pictures without a
    // check, so loadView() must have made them.
    addNotification();
    // Half the width turns the square into a circle: 32 / 2 = 16.
    userIcon->layer()->setCornerRadius(userIcon->frame().width() / 2);
    userIcon->layer()->setMasksToBounds(true);
    updateIcon();
    updateTips();
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The view holds the recognizer and the controller holds the view, so a strong capture would
    // close a cycle and the controller would never be destroyed.
    std::weak_ptr<TopLeftViewController> weakSelf = std::static_pointer_cast<TopLeftViewController>(shared_from_this());
    tap->addAction([weakSelf](platform::ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->showLeftMaskView();
    });
    view()->addGestureRecognizer(tap);
}

void TopLeftViewController::addNotification() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<TopLeftViewController> weakSelf = std::static_pointer_cast<TopLeftViewController>(shared_from_this());
    // Each handler touches views: one posted from another thread moves to the main thread.
    auto onMain = [weakSelf](std::function<void(TopLeftViewController&, const platform::Notification&)> handle) {
        // The notification is captured by value, since the reference ends with this call while the
        // posted work runs later. The weak pointer is locked only on the main thread, so a button
        // cleared in the meantime is skipped and its last reference is not dropped on another
        // thread.
        return [weakSelf, handle = std::move(handle)](const platform::Notification& n) {
            if (platform::RunLoop::isMainThread()) {
                if (auto self = weakSelf.lock()) handle(*self, n);
                return;
            }
            platform::RunLoop::main().post([weakSelf, handle, n] {
                if (auto self = weakSelf.lock()) handle(*self, n);
            });
        };
    };
    observers_.push_back(center.observe("APMAudioItemStateChangedNotification", nullptr,
                                        onMain([](TopLeftViewController& self, const platform::Notification& n) {
                                            self.audioItemStateChangedNotification(n);
                                        })));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                        onMain([](TopLeftViewController& self, const platform::Notification&) {
                                            self.avatar_.signOut(*self.userIcon);
                                        })));
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr,
                                        onMain([](TopLeftViewController& self, const platform::Notification&) {
                                            self.updateIcon();
                                        })));
    // The mark follows the tips watcher; these only keep the registration the message centre expects.
    for (const char* name : {"ADDONLYREMINDMSGNOTIFICATION", "DELONLYREMINDMSGNOTIFICATION", "MCUserMessagesNotification"})
        observers_.push_back(center.observe(name, nullptr, [](const platform::Notification&) {}));
}

// The registrations are held through their tokens, so dropping the tokens is all the clean-up
// there is.
void TopLeftViewController::removeNotification() { observers_.clear(); }

void TopLeftViewController::updateIcon() {
    std::weak_ptr<TopLeftViewController> weakSelf = std::static_pointer_cast<TopLeftViewController>(shared_from_this());
    // The callback starts the same refresh again; when it runs is up to avatar_. It holds the
    // controller weakly, so a pending refresh does not keep a cleared button alive.
    avatar_.update(*userIcon, [weakSelf] {
        if (auto self = weakSelf.lock()) self->updateIcon();
    });
}

void TopLeftViewController::updateTips() {
    // One watcher per controller: a repeated call returns here instead of registering a second
    // one.
    if (messageTips) return;
    std::weak_ptr<TopLeftViewController> weakSelf = std::static_pointer_cast<TopLeftViewController>(shared_from_this());
    messageTips = MessageTips::instance().getMessageTips([weakSelf](bool unread) {
        if (auto self = weakSelf.lock()) self->leftTipImageView->setHidden(!unread);
    });
}

void TopLeftViewController::audioItemStateChangedNotification(const platform::Notification& notification) {
    const auto* item = notification.userInfo.find("APMAudioItem");
    // A notification without an item, or with an item that is not a cloud file, leaves the icon as
    // it is; it does not stop a running animation.
    if (!item || !item->asObject<CARespFile>()) return;
    const auto* state = notification.userInfo.find("APMAudioStateKey");
    // Only state 2 shows the spinning note. Any other value, or no state at all, hides it.
    if (state && state->toInt() == 2)
        startPlayingIconAnimation();
    else
        stopPlayingIconAnimation();
}

void TopLeftViewController::startPlayingIconAnimation() {
    musicPlayingIcon->setHidden(false);
    auto rotation = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
    // One full turn takes 3 seconds.
    rotation->toValue = static_cast<double>(2 * std::numbers::pi_v<float>);
    rotation->duration = 3.0;
    rotation->repeatCount = std::numeric_limits<float>::max();   // for ever
    rotation->removedOnCompletion = false;
    // stopPlayingIconAnimation() removes the animation by this key, so both places must use the
    // same string.
    musicPlayingIcon->layer()->addAnimation(rotation, "Rotation");
}

void TopLeftViewController::stopPlayingIconAnimation() {
    musicPlayingIcon->setHidden(true);
    musicPlayingIcon->layer()->removeAnimationForKey("Rotation");
}

void TopLeftViewController::showLeftMaskView() {
    if (auto main = topLeftMainController()) main->showContent();
}

// Lets a gesture begin only while the main controller is the sole screen of the window's root
// navigation controller. With a second screen pushed, without a window, or with another kind of
// root the answer is false. The size is compared first, so front() is not called on an empty
// stack.
bool TopLeftViewController::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer&) {
    const auto window = Util::mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController()) : nullptr;
    return navigation && navigation->viewControllers().size() == 1 &&
           navigation->viewControllers().front()->className() == "CloudMainController";
}

std::shared_ptr<platform::ui::View> TopLeftControl::getTopLeftControl() {
    auto& controller = topLeftShared();
    if (!controller) controller = std::make_shared<TopLeftViewController>();
    auto view = controller->view();
    view->removeFromSuperview();
    return view;
}

void TopLeftControl::clearTopLeftControl() {
    auto& controller = topLeftShared();
    if (!controller) return;
    // viewIfLoaded() avoids loading a view merely to take it off the screen.
    if (const auto& view = controller->viewIfLoaded()) view->removeFromSuperview();
    controller.reset();
}

std::shared_ptr<TopLeftViewController> TopLeftControl::sharedController() { return topLeftShared(); }
