/*
 * Builds the lock's views in code and runs the fingerprint check on them. The registered builder
 * creates the views, hands portrait and name label to the screen and wires both buttons. show()
 * drives the appearance calls by hand, so viewWillAppear fills in the user's data and
 * viewDidAppear starts touchFunction, which the fingerprint button can start again. The answer to
 * the prompt is posted to the main run loop and ends in dismiss, with a sign-out after it for the
 * fallback. Callbacks hold the screen weakly, so a late answer cannot keep it alive.
 */
#include "security/screens/TouchIDMaskViewController.h"

#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManager.h"
#include "platform/device/local_auth.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "security/TouchIDObject.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

CV_REGISTER_CLASS(TouchIDMaskViewController, "TouchIDMaskViewController", "MaskLayerInfoViewController");

namespace {

// The whole window: the portrait, the user's name, the fingerprint button in the middle and the
// other-account button at the bottom.
platform::ui::Nib::Objects buildTouchIdMask(const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<View>(bounds);
    auto mask = std::make_shared<View>(bounds);
    mask->setBackgroundColor(Color::white());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto panel = std::make_shared<View>(bounds);
    panel->setBackgroundColor(Color::white());
    panel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The mask goes in first and the panel second, since later subviews lie on top; the controls
    // are added to the panel.
    root->addSubview(mask);
    root->addSubview(panel);

    // Centred by half its own width: in a window 320 wide the 80-wide portrait starts at 160 - 40
    // = 120. The flexible side margins keep it centred when the width changes.
    auto head = std::make_shared<RemoteImageView>(Rect{width / 2 - 40, 100, 80, 80});
    head->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto name = std::make_shared<platform::ui::Label>(Rect{20, 192, width - 40, 24});
    name->setFont(platform::Font::system(16));
    name->setTextColor(Color::rgb(51, 51, 51));
    name->setTextAlignment(platform::TextAlignment::Center);
    name->setAutoresizingMask(View::FlexibleWidth);
    auto touch = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                        Rect{width / 2 - 90, bounds.height() / 2 + 20, 180, 44});
    touch->setTitle(TouchIDMaskViewController::kTouchTitle);
    touch->setTitleColor(Color::rgb(59, 143, 229), platform::ui::ControlState::Normal);
    touch->layer()->setBorderWidth(1);
    touch->layer()->setBorderColor(Color::rgb(59, 143, 229));
    // Half of the button's height of 44, which gives fully round ends; change both together.
    touch->layer()->setCornerRadius(22);
    touch->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                               View::FlexibleBottomMargin);
    // Placed from the bottom edge: the top is 70 above it and the button 36 high, so 34 stay free
    // below. The flexible top margin keeps that distance when the height changes.
    auto other = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                        Rect{width / 2 - 80, bounds.height() - 70, 160, 36});
    other->setTitle(TouchIDMaskViewController::kOtherTitle);
    other->titleLabel()->setFont(platform::Font::system(14));
    other->setTitleColor(Color::rgb(102, 102, 102), platform::ui::ControlState::Normal);
    other->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin);
    for (const auto& view : std::vector<std::shared_ptr<View>>{head, name, touch, other}) panel->addSubview(view);

    // With an owner of another class the views are still returned, but no outlet is set and
    // neither button does anything.
    if (const auto screen = std::dynamic_pointer_cast<TouchIDMaskViewController>(owner)) {
        screen->setMaskView(mask);
        screen->setInfoView(panel);
        screen->headImage = head;
        screen->nameLabel = name;
        // The buttons sit in the view tree the screen holds, so a strong pointer in their handlers
        // would close an ownership cycle and the screen would never be freed.
        const std::weak_ptr<TouchIDMaskViewController> weak = screen;
        touch->addTarget(screen, "touchID_Click:", platform::ui::ControlEvents::TouchUpInside,
                         [weak](platform::ui::Control&, const platform::ui::Event*) {
                             if (const auto self = weak.lock()) self->touchID_Click();
                         });
        other->addTarget(screen, "otherLog_Click:", platform::ui::ControlEvents::TouchUpInside,
                         [weak](platform::ui::Control&, const platform::ui::Event*) {
                             if (const auto self = weak.lock()) self->otherLog_Click();
                         });
    }
    return platform::ui::Nib::Objects{root};
}

// The name must equal kNibName, which the constructor hands to the base class; it is written out
// twice, so change both together.
CV_REGISTER_NIB("TouchIDMaskViewController", buildTouchIdMask);

}  // namespace

TouchIDMaskViewController::TouchIDMaskViewController() : MaskLayerInfoViewController(kNibName) {
    setNoDimissForMaskClick(true);
}

std::shared_ptr<TouchIDMaskViewController> TouchIDMaskViewController::initTouchIdMaskView() {
    return std::make_shared<TouchIDMaskViewController>();
}

// shared_from_this needs an object already owned by a shared_ptr, as initTouchIdMaskView makes it;
// calling this from the constructor would fail.
std::shared_ptr<TouchIDMaskViewController> TouchIDMaskViewController::selfPtr() {
    return std::static_pointer_cast<TouchIDMaskViewController>(shared_from_this());
}

// The portrait data is read once, when the view loads, while viewWillAppear reads the login name
// afresh each time.
void TouchIDMaskViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    infoExt = APIUtil::getUserInfoExt();
}

void TouchIDMaskViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    headImage->layer()->setMasksToBounds(true);
    headImage->layer()->setBorderWidth(2);
    headImage->layer()->setBorderColor(Color::rgb(59, 143, 229, 0.3));
    // A radius of half the width turns the square portrait into a circle (80 wide gives 40); the
    // clipping set above cuts the picture to it.
    headImage->layer()->setCornerRadius(headImage->bounds().width() / 2);
    // infoExt may be null; that counts as an empty address and leads to the bundled picture.
    const std::string url = infoExt ? infoExt->headPortraitUrl : std::string();
    if (Util::isEmptyStr(url))
        headImage->setImage(platform::Image::named("man.png"));
    else
        headImage->loadImageFromURLWithCacheURL(url, url);
    const auto user = APIUtil::getUserInfo();
    nameLabel->setText(user ? user->loginName : std::string());
}

void TouchIDMaskViewController::viewDidAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidAppear", [&](bool a) { MaskLayerInfoViewController::viewDidAppear(a); }, animated);
    touchFunction();
}

// Asks first whether the sensor can be used and prompts only then. The lock stays up on every path
// except success and the fallback, so the user can try again with the button.
void TouchIDMaskViewController::touchFunction() {
    platform::Error why;
    if (!TouchIDObject::instance().canUseTouchIDFunction(&why)) {
        // A sensor locked out after failed fingers offers no prompt; the other-account button
        // remains the way out.
        if (why.code == platform::LocalAuthContext::kLockout) return;
        auto alert = std::make_shared<platform::ui::AlertView>("", kNotEnrolledMessage, "确定");
        alert->show();
        return;
    }
    // The answer comes later, when the screen may already be gone; each use therefore locks the
    // weak pointer first.
    const std::weak_ptr<TouchIDMaskViewController> weak = selfPtr();
    TouchIDObject::instance().useTouchIDVerify([weak](const std::optional<platform::Error>& error) {
        if (!error) {
            std::fprintf(stderr, "指纹验证成功\n");
            // Views may be changed on the main thread only, so the removal is posted there instead
            // of being done in the reply.
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) self->dismiss(false);
            });
            return;
        }
        switch (error->code) {
        case platform::LocalAuthContext::kUserCancel: std::fprintf(stderr, "用户取消验证Touch ID\n"); break;
        case platform::LocalAuthContext::kUserFallback:
            std::fprintf(stderr, "用户选择输入密码，切换主线程处理\n");
            // The weak pointer guards only the removal: the sign-out takes place even when the
            // screen no longer exists.
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) self->dismiss(false);
                UserManager::instance().userLogout();
            });
            break;
        case platform::LocalAuthContext::kSystemCancel: std::fprintf(stderr, "切换到其他APP，系统取消验证Touch ID\n"); break;
        default: break;
        }
    });
}

// The flag is set before the prompt starts because touchFunction uses the same shared
// TouchIDObject. The automatic prompt from viewDidAppear does not set it, and nothing here resets
// it.
void TouchIDMaskViewController::touchID_Click() {
    TouchIDObject::instance().setPasswordVerifyBtnShow(true);
    touchFunction();
}

void TouchIDMaskViewController::otherLog_Click() {
    dismiss(false);
    UserManager::instance().userLogout();
}

// Uses viewIfLoaded so that merely asking does not load the view; a view never loaded counts as
// not shown.
bool TouchIDMaskViewController::isLockShown() const { return viewIfLoaded() && viewIfLoaded()->superview() != nullptr; }

// Other pop-ups are reset before the layer is pushed. The push stands between the begin and end
// calls so that viewDidAppear, and with it the prompt, comes only once the lock is in the overlay
// window.
void TouchIDMaskViewController::show() {
    Util::resetAllPopUI();
    // The overlay window shows the layer's view without a container: the lock tells itself of
    // its appearance, which starts the prompt.
    beginAppearanceTransition(true, false);
    pushMaskWindowWithTransition(1);
    endAppearanceTransition();
}

void TouchIDMaskViewController::dismiss(bool animated) {
    // Read before the removal, which may detach the view: asking again afterwards could leave a
    // begin call without its end call. A lock that is not on screen gets no appearance calls.
    const bool shown = isLockShown();
    if (shown) beginAppearanceTransition(false, animated);
    dismissWithAnimate(animated);
    if (shown) endAppearanceTransition();
}
