/*
 * Builds the terms page in code, decides whether it has to be shown, and passes control on when it
 * closes. showAdvisoryView either posts step 1 at once, when a version is already stored, or
 * presents the page inside its own navigation controller. The accept button runs confirmAction,
 * which stores the version, takes the still picture and dismisses; the step is then posted from
 * viewDidDisappear, not from the button. The picture has to exist before the dismissal, because
 * viewDidDisappear hands it on.
 */
#include "settings/screens/AdvisoryViewCtr.h"

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/device/device.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "settings/screens/AgreementServiceViewController.h"
#include "settings/screens/UserGuidanceManager.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

CV_REGISTER_CLASS(AdvisoryViewCtr, "AdvisoryViewCtr", "UIViewController");

namespace {

// The terms page: a header, the notice, the agreement link and the accept button.
platform::ui::Nib::Objects buildAdvisory(const std::shared_ptr<platform::Object>& owner, bool tablet) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    // A phone leaves 20 points on either side: a screen 320 wide gives width 280 and left 20. A
    // tablet keeps 480 whatever its screen, so 768 gives left 144. The flexible side margins below
    // hold the panel in the middle when the root is resized.
    const double width = tablet ? 480 : bounds.width() - 40;
    const double left = (bounds.width() - width) / 2;
    auto prompt = std::make_shared<View>(Rect(left, tablet ? 160 : 90, width, 300));
    prompt->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    prompt->setBackgroundColor(Color::white());
    prompt->layer()->setCornerRadius(6);
    root->addSubview(prompt);
    auto header = std::make_shared<platform::ui::Label>(Rect(0, 16, width, 28));
    header->setText(AdvisoryViewCtr::kTitle);
    header->setFont(platform::Font::boldSystem(18));
    header->setTextAlignment(platform::TextAlignment::Center);
    prompt->addSubview(header);
    // The panel's parts are placed by hand in its 300 points of height: notice 56 to 176,
    // agreement row 182 to 212, accept button 232 to 276. A taller part needs the ones below it
    // moved as well.
    auto text = std::make_shared<platform::ui::TextView>(Rect(16, 56, width - 32, 120));
    text->setEditable(false);
    text->setFont(platform::Font::system(15));
    prompt->addSubview(text);
    auto select = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(16, 186, 22, 22));
    select->setImage(platform::Image::named("check_mark.png"));
    select->setSelected(true);
    prompt->addSubview(select);
    auto agreement = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(44, 182, width - 60, 30));
    agreement->setTitle("我已阅读并同意《服务协议》");
    agreement->setTitleColor(Color::rgb(59, 143, 229));
    agreement->titleLabel()->setFont(platform::Font::system(14));
    agreement->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    prompt->addSubview(agreement);
    auto accept = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(16, 232, width - 32, 44));
    accept->setTitle("同意并继续");
    accept->setTitleColor(Color::white());
    prompt->addSubview(accept);
    auto bar = std::make_shared<UserCustomNavigationBar>(Rect(0, 0, bounds.width(), 64));
    bar->setHidden(true);
    root->addSubview(bar);
    // Another kind of owner, or none, still gets the views, but no outlets and no button actions.
    if (const auto page = std::dynamic_pointer_cast<AdvisoryViewCtr>(owner)) {
        page->promptView = prompt;
        page->promptHeader = header;
        page->txtView = text;
        page->selBtn = select;
        page->userAgrrement = agreement;
        page->acceptBtn = accept;
        page->navigation = bar;
        // The page owns the buttons and the buttons own their actions, so a shared pointer
        // captured here would form a cycle and the page would not be freed.
        const std::weak_ptr<AdvisoryViewCtr> weak = page;
        accept->addAction("confirmAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->confirmAction();
        });
        agreement->addAction("agrrementBtnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->agrrementBtnClick();
        });
    }
    return platform::ui::Nib::Objects{root};
}

// Both layouts come from one builder; their names must match the two that showAdvisoryView chooses
// from.
CV_REGISTER_NIB("AdvisoryViewCtr", [](const std::shared_ptr<platform::Object>& owner) { return buildAdvisory(owner, false); });
CV_REGISTER_NIB("AdvisoryViewCtr_iPad",
                [](const std::shared_ptr<platform::Object>& owner) { return buildAdvisory(owner, true); });

// Takes null because showAdvisoryView makes a background just when it got no snapshot, so at least
// one of the two views it passes is null.
void removeFromSuperview(const std::shared_ptr<View>& view) {
    if (view) view->removeFromSuperview();
}

}  // namespace

// --- The step.

advisoryModel& advisoryModel::instance() {
    static auto* const model = new advisoryModel;   // never destroyed
    return *model;
}

void advisoryModel::showAdvisoryView(const std::shared_ptr<View>& snapshot) {
    // Just the presence of a value counts; it is not compared with the running version, so an
    // update of the application does not bring the page back.
    if (!platform::UserDefaults::standard().objectForKey(ADVISORYVERSION).isNull()) {
        isAdvisoryActivity_ = false;
        postGuidanceFinish(1, snapshot);
        return;
    }
    const auto root = Util::rootViewController();
    if (!root) return;
    isAdvisoryActivity_ = true;
    const bool tablet = platform::Device::isTablet();
    auto page = std::make_shared<AdvisoryViewCtr>(tablet ? "AdvisoryViewCtr_iPad" : "AdvisoryViewCtr");
    page->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    const auto navigation =
        platform::ui::Nib::instantiate<platform::ui::NavigationController>(kUserCustomBarNavationControllerNib);
    if (!navigation) return;
    // The page is the bottom of its own stack, which lets agrrementBtnClick push the agreement
    // over it.
    navigation->setViewControllers({page}, false);
    // The presentation below is not animated; the one-second reveal on the window's layer gives
    // the movement instead, and without a window that reveal is left out.
    if (const auto window = Util::mainWindow()) {
        auto reveal = std::make_shared<platform::ui::Transition>();
        reveal->type = platform::ui::Transition::Type::Reveal;
        reveal->subtype = platform::ui::Transition::Subtype::FromRight;
        reveal->duration = 1.0;
        window->layer()->addAnimation(reveal, "reveal");
    }
    std::shared_ptr<platform::ui::ImageView> background;
    // With no snapshot to cover the root view, a full-size picture is laid over it until the page
    // is up. It is left out when the image or the root view is missing.
    if (!snapshot) {
        const auto image = platform::Image::named(tablet ? "login_bg_iPad" : "login_bg");
        if (!image.isNull() && root->view()) {
            background = std::make_shared<platform::ui::ImageView>(image);
            background->setFrame(root->view()->bounds());
            root->view()->addSubview(background);
        }
    }
    // The callback holds its own references to both covers and takes them away once the page is
    // up; removed earlier, they would uncover the root view.
    root->presentViewController(navigation, false, [background, snapshot] {
        removeFromSuperview(background);
        removeFromSuperview(snapshot);
    });
}

// --- The page.

AdvisoryViewCtr::AdvisoryViewCtr(std::string nibName) : platform::ui::ViewController(std::move(nibName)) {}

Color AdvisoryViewCtr::enableButtonColor() { return Color::rgb(59, 143, 229); }

Color AdvisoryViewCtr::disableButtonColor() { return Color::rgb(153, 153, 153); }

void AdvisoryViewCtr::viewWillAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewWillAppear",
              [&](bool a) { callSuper(typeid(platform::ui::ViewController), "viewWillAppear", [&](bool a) { platform::ui::ViewController::viewWillAppear(a); }, a); }, animated);
    // Done on each appearance, ahead of the initView check, because agrrementBtnClick shows the
    // bar and coming back from the agreement must hide it again.
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(true);
    if (initView) return;
    initView = true;
    setTitle(kTitle);
    if (acceptBtn) {
        // Clipping is what makes the rounded corners cut the background images.
        acceptBtn->setClipsToBounds(true);
        acceptBtn->layer()->setCornerRadius(3);
        const auto size = acceptBtn->frame().size;
        acceptBtn->setBackgroundImage(UIUtil::imageWithColor(enableButtonColor(), size), platform::ui::ControlState::Normal);
        acceptBtn->setBackgroundImage(UIUtil::imageWithColor(enableButtonColor(), size),
                                      platform::ui::ControlState::Highlighted);
        acceptBtn->setBackgroundImage(UIUtil::imageWithColor(disableButtonColor(), size),
                                      platform::ui::ControlState::Disabled);
    }
    if (txtView) txtView->setText(kNotice);
}

void AdvisoryViewCtr::confirmAction() {
    platform::UserDefaults::standard().setObject(platform::Value(Util::getAppVersion()), ADVISORYVERSION);
    // The check keeps a second tap from laying a second picture. This must come before the
    // dismissal, while the page is still there to be copied.
    if (!snapShot) snapShot = UserGuidanceManager::addGuidanceSnapShotViewForRootWithView(view());
    if (const auto nav = navigationController()) nav->dismissViewController(false);
}

void AdvisoryViewCtr::agrrementBtnClick() {
    const auto nav = navigationController();
    if (!nav) return;
    nav->pushViewController(std::make_shared<AgreementServiceViewController>(), true);
    nav->setNavigationBarHidden(false);
    nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
}

void AdvisoryViewCtr::viewDidDisappear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewDidDisappear",
              [&](bool a) { callSuper(typeid(platform::ui::ViewController), "viewDidDisappear", [&](bool a) { platform::ui::ViewController::viewDidDisappear(a); }, a); }, animated);
    const auto nav = navigationController();
    // A push of the agreement page leaves the page under it: only the closed chain goes on.
    if (nav && nav->visibleViewController().get() != this) return;
    // The flag goes down before the step is posted, so that whoever handles the step and asks
    // finds the page no longer active.
    advisoryModel::instance().setIsAdvisoryActivity(false);
    if (snapShot) snapShot->setHidden(false);
    postGuidanceFinish(1, snapShot);
}
