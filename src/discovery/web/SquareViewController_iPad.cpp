/*
 * Shows a web page of the service with a title label and a close button, using the base class's
 * layout. viewDidLoad sets up the base, then the bar, and calls initUrl last, when the view is
 * loaded and loadURL can start at once. WapLnDexViewController_iPad differs in the address it
 * loads. Closing goes through the navigation controller when there is one.
 */
#include "discovery/web/SquareViewController_iPad.h"

#include "CloudAPI/Classes/CAClientServices.h"
#include "account/UserManager.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SquareViewController_iPad, "SquareViewController_iPad", "CustomWebViewController");
CV_REGISTER_CLASS(WapLnDexViewController_iPad, "WapLnDexViewController_iPad", "SquareViewController_iPad");

SquareViewController_iPad::SquareViewController_iPad() : CustomWebViewController(kNibName) {}

void SquareViewController_iPad::viewDidLoad() {
    // Must precede the base set-up, which reads the flag: with it the bar is made opaque and the
    // root view keeps its background colour.
    setShowPreLoadUI(true);
    callSuper(typeid(CustomWebViewController), "viewDidLoad", [&] { CustomWebViewController::viewDidLoad(); });
    if (platform::Device::systemVersionAtLeast("7")) {
        // Undoes the opaque bar the base has just set, so it has to follow the base call.
        if (const auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
        // The page has no content insets of its own: it starts below the translucent bar.
        setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    }
    navigationItem()->setTitleView(getTitleView());
    navigationItem()->setLeftBarButtonItem(createLeftItem());
    initUrl();
}

void SquareViewController_iPad::initUrl() {
    // loadURL does no escaping, so the address has to be legal already.
    loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) + kPromotionsPath));
}

std::shared_ptr<platform::ui::View> SquareViewController_iPad::getTitleView() {
    auto label = std::make_shared<platform::ui::Label>(platform::Rect{0, 0, 40, 40});
    label->setTextColor(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    label->setBackgroundColor(platform::Color::clear());
    // The text is taken once, when the label is made.
    label->setText(getTopViewTitle());
    return label;
}

std::shared_ptr<platform::ui::BarButtonItem> SquareViewController_iPad::createLeftItem() {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    button->setImage(platform::Image::named("clickd.png"), platform::ui::ControlState::Normal);
    button->setAccessibilityLabel("关闭");
    // Comes after the image is set, because the size is taken from it.
    button->sizeToFit();
    // The controller holds the button through its navigation item, so a strong pointer in the
    // action would keep both alive for ever.
    std::weak_ptr<SquareViewController_iPad> weak =
        std::dynamic_pointer_cast<SquareViewController_iPad>(shared_from_this());
    button->addAction("dismissSquare:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto self = weak.lock()) self->dismissSquare();
    });
    return std::make_shared<platform::ui::BarButtonItem>(button);
}

void SquareViewController_iPad::dismissSquare() {
    const auto presenter = navigationController() ? std::static_pointer_cast<platform::ui::ViewController>(navigationController())
                                                  : std::dynamic_pointer_cast<platform::ui::ViewController>(shared_from_this());
    presenter->dismissViewController(true);
}

void WapLnDexViewController_iPad::initUrl() { loadURL(UserManager::instance().wapLnDex()); }
