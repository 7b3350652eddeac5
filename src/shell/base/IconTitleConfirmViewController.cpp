/*
 * Builds the panel's views in code and shows one of four layouts inside it. The layout builder
 * fills the outlets, and the lookups by type pick from them, giving null until then. The content
 * setters therefore store their value first and touch a view only if it exists, so they work
 * before and after loading; viewDidLoad then applies what was stored. Showing loads the view,
 * registers the panel as the current one and pops it in; a button click dismisses it and then runs
 * the stored block.
 */
#include "shell/base/IconTitleConfirmViewController.h"

#include "CmnLib/CmnFunc.h"
#include "CmnLib/UIUtil.h"
#include "kesto/KestoLayout.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/PopViewManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(IconTitleConfirmViewController, "IconTitleConfirmViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

namespace {

using Confirm = IconTitleConfirmViewController;

// The buttons sit below the content, so the whole panel is 270 wide and 150 + 50 = 200 high.
constexpr double kConfirmPanelWidth = 270;
constexpr double kConfirmContentHeight = 150;
constexpr double kConfirmButtonHeight = 50;
constexpr const char* kTitleHeightIdentifier = "iconTitle_constraintsForTitleHeight";

// A static inside the function is made on first use, so support can be installed even while other
// static objects are still being set up.
Confirm::RemoteImageSupport& remoteImageSupport() {
    static Confirm::RemoteImageSupport support;
    return support;
}

// Falls back to a plain image view when no factory is installed or the factory returns null. The
// choice is made while the layout is built, so support installed later does not change the views
// of a panel already loaded.
std::shared_ptr<ImageView> makeConfirmImageView(const Rect& frame) {
    if (const auto& make = remoteImageSupport().makeImageView)
        if (auto made = make(frame)) return made;
    return std::make_shared<ImageView>(frame);
}

std::shared_ptr<Label> confirmLabel(const Rect& frame, double fontSize, int lines = 1) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(fontSize));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(lines);
    return label;
}

std::shared_ptr<View> layoutView() { return std::make_shared<View>(Rect(0, 0, kConfirmPanelWidth, kConfirmContentHeight)); }

std::shared_ptr<Button> confirmButton(const Rect& frame, Color titleColor) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitleColor(titleColor);
    button->setBackgroundColor(Color::white(0.97));
    return button;
}

// Builds the whole tree and returns only its root. The four layouts are not in that tree yet: they
// outlive this function only because the owner's outlets hold them. An owner of another class gets
// the mask, an empty content area and buttons without titles or actions.
platform::ui::Nib::Objects buildConfirmLayer(const std::shared_ptr<platform::Object>& owner) {
    const auto [root, mask, panel] = Confirm::makeCentredLayerViews(
        Color::black(), 0.4, {kConfirmPanelWidth, kConfirmContentHeight + kConfirmButtonHeight});
    panel->setBackgroundColor(Color::white());
    auto content = std::make_shared<View>(Rect(0, 0, kConfirmPanelWidth, kConfirmContentHeight));
    // Half is 135: cancel covers x from 0 to 135 and confirm from 135 to 270, with no gap between
    // them.
    const double half = kConfirmPanelWidth / 2;
    auto cancel = confirmButton(Rect(0, kConfirmContentHeight, half, kConfirmButtonHeight), Color::rgb(102, 102, 102));
    auto confirm = confirmButton(Rect(half, kConfirmContentHeight, half, kConfirmButtonHeight), Color::rgb(59, 143, 229));
    panel->addSubview(content);
    panel->addSubview(cancel);
    panel->addSubview(confirm);

    // The four layouts; the panel puts the one of its type into the content view.
    auto iconTitle = layoutView();
    // Centred by hand: the 60-wide image starts at 135 - 30 = 105 and ends at 165, which leaves
    // 105 on each side. The 80-wide image of the large layout uses half - 40 in the same way.
    auto iconTitleImage = makeConfirmImageView(Rect(half - 30, 22, 60, 60));
    auto iconTitleTitle = confirmLabel(Rect(15, 94, kConfirmPanelWidth - 30, 20), 16, 2);
    iconTitle->addSubview(iconTitleImage);
    iconTitle->addSubview(iconTitleTitle);
    // Starts at the label's own height of 20; updateViewConstraints later replaces the constant
    // with the measured height. Only this layout has such a constraint, the others keep fixed
    // frames.
    auto titleHeight = KestoLayout::size(iconTitleTitle, KestoLayoutAttribute::Height, 20);
    titleHeight.identifier = kTitleHeightIdentifier;
    auto titleHeightConstraint = KestoLayout::add(*iconTitle, std::move(titleHeight));

    auto large = layoutView();
    auto largeImage = makeConfirmImageView(Rect(half - 40, 8, 80, 80));
    auto largeTitle = confirmLabel(Rect(15, 94, kConfirmPanelWidth - 30, 22), 16);
    auto largeSub = confirmLabel(Rect(15, 118, kConfirmPanelWidth - 30, 20), 13);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{largeImage, largeTitle, largeSub})
        large->addSubview(part);

    auto iconTwo = layoutView();
    auto iconTwoImage = makeConfirmImageView(Rect(half - 30, 16, 60, 60));
    auto iconTwoTitle = confirmLabel(Rect(15, 86, kConfirmPanelWidth - 30, 22), 16);
    auto iconTwoSub = confirmLabel(Rect(15, 112, kConfirmPanelWidth - 30, 20), 13);
    iconTwoSub->setTextColor(Color::rgb(153, 153, 153));
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{iconTwoImage, iconTwoTitle, iconTwoSub})
        iconTwo->addSubview(part);

    auto two = layoutView();
    auto twoTitle = confirmLabel(Rect(15, 36, kConfirmPanelWidth - 30, 24), 17);
    auto twoSub = confirmLabel(Rect(15, 68, kConfirmPanelWidth - 30, 44), 14, 2);
    two->addSubview(twoTitle);
    two->addSubview(twoSub);

    if (const auto panelOwner = std::dynamic_pointer_cast<Confirm>(owner)) {
        panelOwner->setMaskView(mask);
        panelOwner->setInfoView(panel);
        panelOwner->contentView = content;
        // Both cancel outlets point to the same button.
        panelOwner->cancelButton = cancel;
        panelOwner->cancelBtn = cancel;
        panelOwner->confrimButton = confirm;
        panelOwner->iconTitleView = iconTitle;
        panelOwner->iconTitle_imageView = iconTitleImage;
        panelOwner->iconTitle_titleLabel = iconTitleTitle;
        panelOwner->iconTitle_constraintsForTitleHeight = titleHeightConstraint;
        panelOwner->largeIconTitleView = large;
        panelOwner->largeIconTitle_imageView = largeImage;
        panelOwner->largeIconTitle_titleLabel = largeTitle;
        panelOwner->largeIconTitle_subTitleLabel = largeSub;
        panelOwner->iconTwoTitleView = iconTwo;
        panelOwner->iconTwoTitle_imageView = iconTwoImage;
        panelOwner->iconTwoTitle_titleLabel = iconTwoTitle;
        panelOwner->iconTwoTitle_subTitleLabel = iconTwoSub;
        panelOwner->twoTitleView = two;
        panelOwner->twoTitle_titleLabel = twoTitle;
        panelOwner->twoTitle_subTitleLabel = twoSub;
        // The panel holds the buttons through its outlets, so a handler with a strong pointer to
        // the panel would form a cycle and neither would be freed.
        const std::weak_ptr<Confirm> weak = panelOwner;
        cancel->addTarget(panelOwner, "cancel_Click:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](auto&, auto*) {
                              // The locked pointer also keeps the panel alive until the click is
                              // handled, since cancel_Click still reads members after the
                              // dismissal, which may have dropped the last other owner.
                              if (const auto self = weak.lock()) self->cancel_Click();
                          });
        confirm->addTarget(panelOwner, "confirm_Click:", platform::ui::ControlEvents::TouchUpInside,
                           [weak](auto&, auto*) {
                               if (const auto self = weak.lock()) self->confirm_Click();
                           });
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("IconTitleConfirmViewController", buildConfirmLayer);

// A radius of half the width makes a circle only of a square view: 60 by 60 gets 30. Clipping is
// needed too, or the picture would still be drawn over the rounded corners.
void makeCircular(const std::shared_ptr<ImageView>& view) {
    if (!view) return;
    view->layer()->setCornerRadius(view->frame().size.width / 2);
    view->setClipsToBounds(true);
}

}  // namespace

void IconTitleConfirmViewController::setRemoteImageSupport(RemoteImageSupport support) {
    remoteImageSupport() = std::move(support);
}

// The name given to the base is the one buildConfirmLayer is registered under, which ties this
// class to its layout; change both together.
IconTitleConfirmViewController::IconTitleConfirmViewController()
    : MaskLayerInfoViewController("IconTitleConfirmViewController") {}

std::shared_ptr<Confirm> IconTitleConfirmViewController::initWithConfirmType(int confirmType,
                                                                             std::optional<std::string> cancelTitle,
                                                                             std::optional<std::string> confirmTitle) {
    // The outlets are still null here, so the setters below only store their values for
    // viewDidLoad.
    auto panel = std::make_shared<Confirm>();
    panel->setConfirmType(confirmType);
    panel->setCancelTitle(std::move(cancelTitle), std::move(confirmTitle));
    return panel;
}

std::shared_ptr<Confirm> IconTitleConfirmViewController::initWithConfirmTypeCancelBlockConfirmBlock(int confirmType,
                                                                                                    Block cancel,
                                                                                                    Block confirm) {
    // Absent titles, unlike empty ones, turn into the defaults in setCancelTitle.
    return initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(confirmType, std::nullopt, std::nullopt,
                                                                             std::move(cancel), std::move(confirm));
}

std::shared_ptr<Confirm> IconTitleConfirmViewController::initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(
    int confirmType, std::optional<std::string> cancelTitle, std::optional<std::string> confirmTitle, Block cancel,
    Block confirm) {
    auto panel = std::make_shared<Confirm>();
    panel->setCancelBlock(std::move(cancel), std::move(confirm));
    panel->setConfirmType(confirmType);
    panel->setCancelTitle(std::move(cancelTitle), std::move(confirmTitle));
    return panel;
}

void IconTitleConfirmViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    // Must be read before updateViewConstraints runs below, since that changes the label's height
    // and getHeightForMainTitle needs the height as laid out.
    if (iconTitle_titleLabel) oriTileFrame_iconTitle = iconTitle_titleLabel->frame();
    if (const auto& info = infoView()) {
        info->setClipsToBounds(true);
        // For the 270-wide panel the radius is 0.02 * 270 = 5.4.
        info->layer()->setCornerRadius(0.02 * info->frame().size.width);
    }
    // A type set before loading found no layout view, so it is applied again now that the outlets
    // are filled.
    adjustConfirmType();
    updateIcon();
    if (cancelButton) cancelButton->setTitle(currentCancelTitle_);
    if (confrimButton) confrimButton->setTitle(currentConfirmTitle_);
    makeCircular(iconTitle_imageView);
    makeCircular(iconTwoTitle_imageView);
    for (const auto& label : {largeIconTitle_titleLabel, largeIconTitle_subTitleLabel})
        if (label) label->setTextColor(Util::colorFromHexRGB("888888"));
    // Comes after updateIcon because the height is measured from the text that updateIcon puts
    // into the label.
    updateViewConstraints();
}

// A number outside the four types gives null, as in the three lookups below; callers test for it.
std::shared_ptr<View> IconTitleConfirmViewController::layoutViewForType(int confirmType) const {
    switch (confirmType) {
        case IconTitleConfirmTypeIconTitle: return iconTitleView;
        case IconTitleConfirmTypeLargeIconTitle: return largeIconTitleView;
        case IconTitleConfirmTypeIconTwoTitle: return iconTwoTitleView;
        case IconTitleConfirmTypeTwoTitle: return twoTitleView;
        default: return nullptr;
    }
}

// The two-title layout has no icon, so type 3 gives null and an icon set for it is only stored.
std::shared_ptr<ImageView> IconTitleConfirmViewController::imageViewForType(int confirmType) const {
    switch (confirmType) {
        case IconTitleConfirmTypeIconTitle: return iconTitle_imageView;
        case IconTitleConfirmTypeLargeIconTitle: return largeIconTitle_imageView;
        case IconTitleConfirmTypeIconTwoTitle: return iconTwoTitle_imageView;
        default: return nullptr;
    }
}

std::shared_ptr<Label> IconTitleConfirmViewController::titleLabelForType(int confirmType) const {
    switch (confirmType) {
        case IconTitleConfirmTypeIconTitle: return iconTitle_titleLabel;
        case IconTitleConfirmTypeLargeIconTitle: return largeIconTitle_titleLabel;
        case IconTitleConfirmTypeIconTwoTitle: return iconTwoTitle_titleLabel;
        case IconTitleConfirmTypeTwoTitle: return twoTitle_titleLabel;
        default: return nullptr;
    }
}

// The icon-and-title layout has no second label, so type 0 gives null and its subtitle is only
// stored.
std::shared_ptr<Label> IconTitleConfirmViewController::subTitleLabelForType(int confirmType) const {
    switch (confirmType) {
        case IconTitleConfirmTypeLargeIconTitle: return largeIconTitle_subTitleLabel;
        case IconTitleConfirmTypeIconTwoTitle: return iconTwoTitle_subTitleLabel;
        case IconTitleConfirmTypeTwoTitle: return twoTitle_subTitleLabel;
        default: return nullptr;
    }
}

void IconTitleConfirmViewController::setCancelBlock(Block cancel, Block confirm) {
    onClickCancel_ = std::move(cancel);
    onClickConfirm_ = std::move(confirm);
}

// Only the layout view changes here; the image and texts reach the views through updateIcon or
// their own setters.
void IconTitleConfirmViewController::setConfirmType(int confirmType) {
    currentConfirmType_ = confirmType;
    adjustConfirmType();
}

void IconTitleConfirmViewController::setCancelTitle(std::optional<std::string> cancelTitle,
                                                    std::optional<std::string> confirmTitle) {
    // Only an absent title is replaced; an empty string is kept and gives a button without text.
    currentCancelTitle_ = cancelTitle.value_or(kDefaultCancelTitle);
    currentConfirmTitle_ = confirmTitle.value_or(kDefaultConfirmTitle);
    if (cancelButton) cancelButton->setTitle(currentCancelTitle_);
    if (confrimButton) confrimButton->setTitle(currentConfirmTitle_);
}

void IconTitleConfirmViewController::setIcon(platform::Image icon) {
    // updateIcon prefers an address to an image, so an old address left here would win over this
    // icon when the view loads.
    currentIconUrl_.clear();
    currentIcon_ = std::move(icon);
    if (const auto view = imageViewForType(currentConfirmType_)) view->setImage(currentIcon_);
}

void IconTitleConfirmViewController::setIconURL(const std::string& url) {
    currentIcon_ = {};
    currentIconUrl_ = url;
    if (const auto view = imageViewForType(currentConfirmType_)) {
        // Takes the previous picture away at once, so it does not stay on show while the new one
        // loads, or when no loader is installed.
        view->setImage({});
        loadIconURL(*view);
    }
}

void IconTitleConfirmViewController::loadIconURL(ImageView& view) {
    // The address serves as its own cache key, and the spinner is asked for. Without an installed
    // loader nothing happens.
    if (const auto& load = remoteImageSupport().loadImage) load(view, currentIconUrl_, currentIconUrl_, true);
}

void IconTitleConfirmViewController::setMainTitle(const std::string& title) {
    currentTitle_ = title;
    if (const auto label = titleLabelForType(currentConfirmType_)) label->setText(currentTitle_);
    // Before loading there is no label to measure; viewDidLoad makes this call itself later.
    if (isViewLoaded()) updateViewConstraints();
}

void IconTitleConfirmViewController::setSubTitle(const std::string& subTitle) {
    currentSubTitle_ = subTitle;
    if (const auto label = subTitleLabelForType(currentConfirmType_)) label->setText(currentSubTitle_);
}

void IconTitleConfirmViewController::adjustConfirmType() {
    const auto next = layoutViewForType(currentConfirmType_);
    const auto current = currentContentSubView_.lock();
    // Next is null for an unknown type or before the outlets are filled; the layout on show, if
    // there is one, then stays. The second test avoids taking out and adding again a view that is
    // already in place.
    if (!next || next == current) return;
    // Removing it does not destroy it: its outlet still holds it, so the panel can switch back to
    // that type later.
    if (current) current->removeFromSuperview();
    currentContentSubView_ = next;
    if (contentView) {
        // Fits the layout to the content view's own coordinates, whatever size it has at this
        // moment.
        next->setFrame(contentView->bounds());
        contentView->addSubview(next);
    }
}

void IconTitleConfirmViewController::updateIcon() {
    // The default is stored, not just displayed, so currentIcon() returns it from then on. This
    // also happens for type 3, which shows no icon.
    if (currentIcon_.isNull() && currentIconUrl_.empty()) currentIcon_ = platform::Image::named(kDefaultIconName);
    if (const auto view = imageViewForType(currentConfirmType_)) {
        if (!currentIconUrl_.empty())
            loadIconURL(*view);
        else
            view->setImage(currentIcon_);
    }
    if (const auto label = titleLabelForType(currentConfirmType_)) label->setText(currentTitle_);
    if (const auto label = subTitleLabelForType(currentConfirmType_)) label->setText(currentSubTitle_);
}

double IconTitleConfirmViewController::getHeightForMainTitle() {
    if (!iconTitle_titleLabel) return 0;
    // Measures against the frame saved at loading, not the current one. That frame is 240 by 20,
    // so the text may take up to 240 by 40, and a measured height of 38 gives 39. With the current
    // height as reference, the next limit would be 78 and would grow with the title.
    const auto& reference = oriTileFrame_iconTitle.size;
    return sizeForIOS7WithFont(iconTitle_titleLabel->text(), iconTitle_titleLabel->font(),
                               {reference.width, 2 * reference.height})
               .height +
           1;
}

void IconTitleConfirmViewController::updateViewConstraints() {
    // Works on layout 0 whatever the current type is, and does nothing until the outlets are
    // filled.
    if (!iconTitle_constraintsForTitleHeight || !iconTitleView) return;
    iconTitle_constraintsForTitleHeight->constant = getHeightForMainTitle();
    KestoLayout::update(*iconTitleView);
}

void IconTitleConfirmViewController::popFillInView(const std::shared_ptr<View>& view) {
    if (!view) return;
    // The info view and the title constraint used below exist only once the view is loaded.
    loadViewIfNeeded();
    // Before iOS 8 a window keeps its portrait coordinates when the device turns, so a panel
    // placed straight into a window has to be rotated upright itself. Other parent views, and an
    // unknown orientation, need no turn here.
    if (CmnFunc::isBelowiOS8() && dynamic_cast<platform::ui::Window*>(view.get()))
        if (const auto& info = infoView())
            if (const auto orientation = platform::ui::Screen::main().orientation();
                orientation != platform::ui::InterfaceOrientation::Unknown)
                info->setTransform(platform::AffineTransform::rotation(platform::ui::uprightTurnForOrientation(orientation)));
    // shared_from_this requires that a shared_ptr already owns the panel, as the init functions
    // see to; on a panel made any other way it throws. The panel is registered before it is shown,
    // so the previous one is closed first.
    PopViewManager::instance().setCurrentPopConfirm(std::static_pointer_cast<Confirm>(shared_from_this()));
    updateViewConstraints();
    popInCenterView(view, view->bounds(), true);
}

void IconTitleConfirmViewController::confirm_Click() {
    // The order is dismissal, delegate, block. The panel is already on its way out when the block
    // runs, so the block can show another pop-up.
    dismissWithAnimate(false);
    if (onClickConfirm_) {
        const auto confirm = onClickConfirm_;   // the block may set others
        confirm();
    }
}

void IconTitleConfirmViewController::cancel_Click() {
    dismissWithAnimate(false);
    if (onClickCancel_) {
        // Runs a copy because a block that calls setCancelBlock on this panel replaces the member,
        // which would destroy the function while it is still running.
        const auto cancel = onClickCancel_;
        cancel();
    }
}

void IconTitleConfirmViewController::dismissWithAnimate(bool animate) {
    MaskLayerInfoViewController::dismissWithAnimate(animate);
    // The locked pointer keeps the delegate alive during the call, even if its owner lets go of it
    // there; a delegate already gone is skipped.
    if (const auto delegate = delagate_.lock()) delegate->cancelIconTitleConfirmView();
}
