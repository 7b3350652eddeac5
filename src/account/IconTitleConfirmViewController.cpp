/*
 * Builds the pop-up in code and shows it over a host view. Titles, icon and callbacks live in
 * members, so they can be set before or after the view is loaded: loadView copies them into the
 * controls, and later setters update controls that exist. popFillInView fades the view in on the
 * host; a button tap removes it at once and then runs the matching callback.
 */
#include "account/IconTitleConfirmViewController.h"

#include "platform/graphics/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

constexpr double kPanelWidth = 280;
constexpr double kPanelHeight = 220;
constexpr double kFadeDuration = 0.25;

}  // namespace

std::shared_ptr<IconTitleConfirmViewController> IconTitleConfirmViewController::initWithConfirmType(
    int confirmType, std::string cancelTitle, std::string confirmTitle) {
    return std::shared_ptr<IconTitleConfirmViewController>(
        new IconTitleConfirmViewController(confirmType, std::move(cancelTitle), std::move(confirmTitle)));
}

IconTitleConfirmViewController::IconTitleConfirmViewController(int confirmType, std::string cancelTitle,
                                                               std::string confirmTitle)
    : ViewController("IconTitleConfirmViewController"),
      confirmType_(confirmType),
      cancelTitle_(std::move(cancelTitle)),
      confirmTitle_(std::move(confirmTitle)) {}

void IconTitleConfirmViewController::loadView() {
    auto backdrop = std::make_shared<View>();
    backdrop->setBackgroundColor(platform::Color::black().withAlpha(0.4));
    auto panel = std::make_shared<View>(Rect{0, 0, kPanelWidth, kPanelHeight});
    panel->setBackgroundColor(platform::Color::white());
    // The panel must stay the backdrop's first subview, because popFillInView finds it by position
    // to centre it.
    backdrop->addSubview(panel);

    iconView = std::make_shared<platform::ui::ImageView>(icon_);
    // Centred across the panel: (280 - 60) / 2 leaves 110 on each side.
    iconView->setFrame({(kPanelWidth - 60) / 2, 16, 60, 60});
    mainTitleLabel = std::make_shared<platform::ui::Label>(Rect{16, 88, kPanelWidth - 32, 24});
    mainTitleLabel->setText(mainTitle_);
    subTitleLabel = std::make_shared<platform::ui::Label>(Rect{16, 116, kPanelWidth - 32, 40});
    subTitleLabel->setText(subTitle_);
    const auto button = [&](const std::string& title, double x, std::function<void()>& block) {
        auto made = std::make_shared<Button>(platform::ui::ButtonType::System, Rect{x, 168, kPanelWidth / 2, 52});
        made->setTitle(title);
        // The callback member is captured by reference, so a callback set after the view was
        // loaded is the one that runs.
        made->addAction("buttonTapped:", ControlEvents::TouchUpInside,
                        [this, &block](platform::ui::Control&, const platform::ui::Event*) { buttonTapped(block); });
        return made;
    };
    // Two buttons of 140 fill the panel's width of 280, and 168 + 52 reaches its bottom edge at
    // 220.
    cancelButton = button(cancelTitle_, 0, cancelBlock_);
    confirmButton = button(confirmTitle_, kPanelWidth / 2, confirmBlock_);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{iconView, mainTitleLabel, subTitleLabel,
                                                                         cancelButton, confirmButton})
        panel->addSubview(part);
    setView(std::move(backdrop));
}

void IconTitleConfirmViewController::setMainTitle(std::string title) {
    mainTitle_ = std::move(title);
    if (mainTitleLabel) mainTitleLabel->setText(mainTitle_);
}

void IconTitleConfirmViewController::setSubTitle(std::string title) {
    subTitle_ = std::move(title);
    if (subTitleLabel) subTitleLabel->setText(subTitle_);
}

void IconTitleConfirmViewController::setIcon(platform::Image icon) {
    icon_ = std::move(icon);
    // Image and address exclude each other: each setter clears the other's value, so the last one
    // set wins.
    iconURL_.clear();
    if (iconView) iconView->setImage(icon_);
}

void IconTitleConfirmViewController::setIconURL(std::string url) {
    iconURL_ = std::move(url);
    // Clears the old picture, so it is not shown as if it belonged to the new address.
    icon_ = {};
    if (iconView) iconView->setImage(icon_);
}

void IconTitleConfirmViewController::setCancelBlockConfirmBlock(std::function<void()> cancel,
                                                               std::function<void()> confirm) {
    cancelBlock_ = std::move(cancel);
    confirmBlock_ = std::move(confirm);
}

void IconTitleConfirmViewController::popFillInView(const std::shared_ptr<View>& host) {
    if (!host) return;
    // view() loads the view on first use, so the panel exists before it is centred.
    const auto& shown = view();
    shown->setFrame(host->bounds());
    // A host of 320 by 568 puts the panel's centre at 160, 284.
    if (auto panel = shown->subviews().front()) panel->setCenter({host->bounds().width() / 2, host->bounds().height() / 2});
    shown->setAlpha(0);
    host->addSubview(shown);
    View::animate(kFadeDuration, [shown] { shown->setAlpha(1); });
}

void IconTitleConfirmViewController::dismissWithAnimate(bool animated) {
    const auto shown = viewIfLoaded();
    // A pop-up that was never loaded or is already hidden needs nothing, so repeated calls do no
    // harm.
    if (!shown || !shown->superview()) return;
    if (!animated) {
        shown->removeFromSuperview();
        return;
    }
    View::animate(
        kFadeDuration, [shown] { shown->setAlpha(0); },
        [shown](bool) {
            // If the pop-up was shown again during the fade-out, its alpha is back at 1 and it
            // must stay on the host.
            if (shown->alpha() == 0) shown->removeFromSuperview();
        });
}

void IconTitleConfirmViewController::buttonTapped(const std::function<void()>& block) {
    // Hidden first and without a fade, so a callback that shows this pop-up again is not undone by
    // a dismissal that follows it.
    dismissWithAnimate(false);
    if (block) {
        const auto run = block;   // the block may replace the callbacks
        run();
    }
}
