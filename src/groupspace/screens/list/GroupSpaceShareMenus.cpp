/*
 * Lays out in code the view trees of the join-mode menu and the group QR code screen, and gives
 * the share menu its group-specific parts. Each tree is registered under a nib name that the
 * screen's constructor passes to its base class; the builder receives the screen as owner, fills
 * in its view fields and wires its buttons. In the menu, a tapped option's tag goes to the
 * delegate and the menu closes, while cancel and the mask report a cancellation instead. Delegate
 * calls are optional, so a matching implements check comes before each one.
 */
#include "groupspace/screens/list/GroupSpaceShareMenus.h"

#include "CmnLib/UIUtil.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// The width the menu is laid out at; the autoresizing masks adapt it to the real screen.
constexpr double kMenuWidth = 320;
constexpr double kOptionHeight = 50;

std::shared_ptr<Button> optionButton(const Rect& frame, const std::string& title) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(51, 51, 51));
    button->titleLabel()->setFont(platform::Font::system(15));
    button->setBackgroundColor(Color::white());
    button->setAutoresizingMask(View::FlexibleWidth);
    return button;
}

// When the owner is not this menu class, the cast gives null: the tree is still built and
// returned, but no fields are set and no buttons are wired.
CV_REGISTER_NIB(GroupSpaceAuthenticationMenuView::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto menu = std::dynamic_pointer_cast<GroupSpaceAuthenticationMenuView>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, kMenuWidth, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.4);
    // Two options, a gap, the cancel button and a bottom margin: 100 + 10 + 50 + 10 = 170, which
    // puts the panel's top at 568 - 170 = 398. The flexible top margin then keeps it at the bottom
    // on taller screens.
    const double height = 2 * kOptionHeight + 10 + kOptionHeight + 10;
    auto panel = std::make_shared<View>(Rect(0, root->bounds().height() - height, kMenuWidth, height));
    panel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto top = std::make_shared<View>(Rect(10, 0, kMenuWidth - 20, 2 * kOptionHeight));
    top->setBackgroundColor(Color::white());
    top->setAutoresizingMask(View::FlexibleWidth);
    auto noAuth = optionButton({0, 0, kMenuWidth - 20, kOptionHeight}, "允许任何人加入");
    // The tag is the value the delegate receives from authentication_Click: 1 lets anybody join, 2
    // asks for verification. Changing a tag changes the mode that is reported.
    noAuth->setTag(1);
    auto auth = optionButton({0, kOptionHeight, kMenuWidth - 20, kOptionHeight}, "需要身份验证");
    auth->setTag(2);
    // Centres a 20-point mark in a 50-point row, hence the offset of 15. User interaction is off
    // so that a tap on the mark reaches the option button beneath it.
    const auto mark = [](double y) {
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(kMenuWidth - 60, y + 15, 20, 20));
        button->setImage(platform::Image::named("check_mark.png"));
        button->setUserInteractionEnabled(false);
        button->setAutoresizingMask(View::FlexibleLeftMargin);
        return button;
    };
    auto markTwo = mark(0);            // mode 1
    auto markOne = mark(kOptionHeight);   // mode 2
    auto line = std::make_shared<View>(Rect(0, kOptionHeight, kMenuWidth - 20, 0.5));
    line->setBackgroundColor(Color::rgb(220, 220, 220));
    line->setAutoresizingMask(View::FlexibleWidth);
    // Order matters: the marks and the line come after the option buttons, whose white backgrounds
    // would otherwise cover them.
    for (const auto& view : std::vector<std::shared_ptr<View>>{noAuth, auth, markTwo, markOne, line}) top->addSubview(view);
    auto cancel = optionButton({10, 2 * kOptionHeight + 10, kMenuWidth - 20, kOptionHeight}, "取消");
    panel->addSubview(top);
    panel->addSubview(cancel);
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setView(root);
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->topContentView = top;
        menu->noAuthButton = noAuth;
        menu->authButton = auth;
        // The numbers in these two names run against the tags: selectButOne is the mark of the
        // verification row, tag 2, and selectButTwo that of the open row, tag 1.
        menu->selectButOne = markOne;
        menu->selectButTwo = markTwo;
        menu->cancelButton = cancel;
        // The menu holds the buttons and the buttons hold these handlers, so a strong pointer here
        // would form a cycle and the menu would not be freed.
        const std::weak_ptr<GroupSpaceAuthenticationMenuView> weak = menu;
        for (const auto& option : {noAuth, auth})
            option->addAction("authentication_Click:", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control& sender, const auto*) {
                                  if (const auto self = weak.lock()) self->authentication_Click(static_cast<Button&>(sender));
                              });
        cancel->addAction("cance_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->cance_Click();
        });
    }
    return platform::ui::Nib::Objects{root};
});

// Follows the same pattern as the menu: the fields are set and the button is wired only if the
// owner is the QR code screen.
CV_REGISTER_NIB(GroupSpaceQrCodeViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<GroupSpaceQrCodeViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto image = std::make_shared<platform::ui::ImageView>(Rect(60, 60, 200, 200));
    image->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    image->setBackgroundColor(Color::white());
    image->setAccessibilityLabel("群二维码");
    auto tip = std::make_shared<platform::ui::Label>(Rect(20, 270, 280, 20));
    tip->setText("扫一扫二维码，加入该群");
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::rgb(153, 153, 153));
    tip->setTextAlignment(platform::TextAlignment::Center);
    tip->setAutoresizingMask(View::FlexibleWidth);
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(60, 310, 200, 40));
    cancel->setTitle("返回");
    cancel->setTitleColor(Color::rgb(51, 51, 51));
    cancel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(image);
    root->addSubview(tip);
    root->addSubview(cancel);
    if (screen) {
        screen->setView(root);
        screen->qrImageView = image;
        screen->cancleButton = cancel;
        // Weak for the same reason as in the menu: the screen holds the button, which holds the
        // handler.
        const std::weak_ptr<GroupSpaceQrCodeViewController> weak = screen;
        cancel->addAction("cancleAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->cancleAction();
        });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// --- GroupSpaceAuthenticationMenuView

GroupSpaceAuthenticationMenuView::GroupSpaceAuthenticationMenuView() : MaskLayerInfoViewController(kNibName) {}

GroupSpaceAuthenticationMenuView::~GroupSpaceAuthenticationMenuView() {
    delegate.reset();
    selectButOne.reset();
    selectButTwo.reset();
}

// Clipping to the layer makes the square option buttons follow the rounded corners of
// topContentView. Running this on each appearance does no harm, as it sets the same values again.
void GroupSpaceAuthenticationMenuView::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    for (const auto& view : std::vector<std::shared_ptr<View>>{topContentView, cancelButton}) {
        if (!view) continue;
        view->layer()->setCornerRadius(3);
        view->layer()->setMasksToBounds(true);
    }
    // The highlight image is made at the button's present size, so the buttons must have their
    // frames by now.
    for (const auto& button : {cancelButton, authButton, noAuthButton})
        if (button)
            button->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(238, 238, 238), button->bounds().size),
                                       platform::ui::ControlState::Highlighted);
}

// Reports the choice before closing, so the delegate gets groupAuthenticationType first and
// dismissWithAnimateResponse after it. The menu closes even when the delegate is gone or does not
// take the choice.
void GroupSpaceAuthenticationMenuView::authentication_Click(const Button& sender) {
    if (const auto target = delegate.lock(); target && target->implementsAuthenticationType())
        target->groupAuthenticationType(sender.tag());
    dismissWithAnimate(false);
}

// Here the closing comes first: the delegate hears dismissWithAnimateResponse, then
// menuViewDidClickCancel. A delegate that clears its state on dismissal must still expect the
// second call.
void GroupSpaceAuthenticationMenuView::cance_Click() {
    dismissWithAnimate(false);
    didClickCancleOrMark();
}

// A tap outside the panel counts as a cancellation too, reported once the base class has dealt
// with the tap.
void GroupSpaceAuthenticationMenuView::clickMask() {
    MaskLayerInfoViewController::clickMask();
    didClickCancleOrMark();
}

void GroupSpaceAuthenticationMenuView::didClickCancleOrMark() {
    if (const auto target = delegate.lock(); target && target->implementsMenuCancel()) target->menuViewDidClickCancel();
}

// The response is sent as soon as the base call returns, also when animate is true, so it must not
// be read as the end of an animation. Both the choice and the cancel button pass through here.
void GroupSpaceAuthenticationMenuView::dismissWithAnimate(bool animate) {
    MaskLayerInfoViewController::dismissWithAnimate(animate);
    if (const auto target = delegate.lock(); target && target->implementsDismissResponse()) target->dismissWithAnimateResponse();
}

// --- GroupSpaceQrCodeViewController

GroupSpaceQrCodeViewController::GroupSpaceQrCodeViewController() : CloudBaseController(kNibName) {}

// qrString must be set before the view loads, because the image is made once, here. Its size comes
// from the image view's width, 200 points as laid out above.
void GroupSpaceQrCodeViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("群二维码");
    if (cancleButton) {
        cancleButton->layer()->setBorderColor(Color::rgb(211, 211, 211));
        cancleButton->layer()->setBorderWidth(1);
        cancleButton->layer()->setCornerRadius(3);
        cancleButton->layer()->setMasksToBounds(true);
    }
    if (qrImageView) qrImageView->setImage(Util::generateQrImageForQrString(qrString, qrImageView->frame().width()));
}

// Does nothing when the screen is not inside a navigation controller.
void GroupSpaceQrCodeViewController::cancleAction() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Share menu

std::shared_ptr<GroupSpaceOtherShareViewController> GroupSpaceOtherShareViewController::initOtherShareView() {
    return std::make_shared<GroupSpaceOtherShareViewController>();
}

// The list has one entry even while shareWayOneView is null, so its size does not show that the
// view exists.
std::vector<std::shared_ptr<View>> GroupSpaceOtherShareViewController::getShareViewControllers() { return {shareWayOneView}; }

// Creates the menu and sets its delegate before returning it, so the caller cannot show it without
// that assignment having been made.
std::shared_ptr<GroupSpaceShareMenuViewController> GroupSpaceShareMenuViewController::initShareMenuOtherView(
    const std::shared_ptr<OtherShareViewDelegate>& delegate) {
    auto menu = std::make_shared<GroupSpaceShareMenuViewController>();
    menu->delegate = delegate;
    return menu;
}

// Supplies the group's own share screen where the base class asks for one. Each call makes a new
// object, so a caller that needs the same screen again has to keep it.
std::shared_ptr<OtherShareViewController> GroupSpaceShareMenuViewController::getOhterShareViewController() {
    return GroupSpaceOtherShareViewController::initOtherShareView();
}
