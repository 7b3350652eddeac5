/*
 * Draws the transfer entry button with its count badge and the status-bar message for finished or
 * failed transfers. The entry reports taps and its arrival in or departure from a superview to
 * viewDelegate, and setTransferingCount turns the counts it is given into a badge style, image and
 * text. The overlay sends both kinds of message through one show method, which moves itself to the
 * main thread before touching views.
 */
#include "transfer/screens/TransferEntranceView.h"

#include <algorithm>

#include "CmnLib/AnimationBlocks.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Rect;

CV_REGISTER_CLASS(TransferEntranceView, "TransferEntranceView", "UIView");
CV_REGISTER_CLASS(TransferStatusBarOverlay, "TransferStatusBarOverlay", "StatusBarOverlay");

// Lets Nib::instantiate find the entry under this name; the view is built by its constructor, and
// the owner object passed in is ignored.
CV_REGISTER_NIB("TransferEntranceView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<TransferEntranceView>()};
});

namespace {

// Badge sizes when the bundle lacks the artwork: one digit, two digits, three and more.
constexpr double kEntranceBadgeWidths[] = {16, 22, 30};
// Shared by the fallback size and the badge's first frame in the constructor.
constexpr double kEntranceBadgeHeight = 16;

// Sizes the badge to its artwork, or to the fallback table if the image is missing: two digits
// then give 22 by 16. The clamp keeps the table index within 0 to 2. The container's origin stays
// fixed, so a wider badge grows to the right.
void entranceBadgeImage(platform::ui::View& container, platform::ui::ImageView& background, const std::string& name,
                        int digits) {
    platform::Image image = platform::Image::named(name);
    platform::Size size = image.isNull() ? platform::Size{kEntranceBadgeWidths[std::clamp(digits, 1, 3) - 1],
                                                          kEntranceBadgeHeight}
                                         : image.size();
    Rect frame = container.frame();
    frame.size = size;
    container.setFrame(frame);
    background.setFrame({0, 0, size.width, size.height});
    // The image is moved away last, after its size has been read.
    background.setImage(std::move(image));
}

// 9 counts as one digit, 10 as two, and 100 or more as three.
int entranceDigits(std::int64_t count) { return count <= 9 ? 1 : count <= 99 ? 2 : 3; }

// The badge area with its background image and its centred label.
void entranceMakeBadge(platform::ui::View& owner, std::shared_ptr<platform::ui::View>& container,
                       std::shared_ptr<platform::ui::ImageView>& background, std::shared_ptr<platform::ui::Label>& label,
                       const Rect& frame) {
    container = std::make_shared<platform::ui::View>(frame);
    background = std::make_shared<platform::ui::ImageView>();
    background->setFrame({0, 0, frame.width(), frame.height()});
    background->setBackgroundColor(platform::Color::rgb(239, 81, 57));
    container->addSubview(background);
    label = std::make_shared<platform::ui::Label>(Rect(0, 0, frame.width(), frame.height()));
    // The label follows the container when entranceBadgeImage resizes it. The background has no
    // such mask, so that function sets its frame explicitly.
    label->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    label->setFont(platform::Font::system(11));
    label->setTextColor(platform::Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    container->addSubview(label);
    // Hidden until setTransferingCount has something to show.
    container->setHidden(true);
    owner.addSubview(container);
}

}  // namespace

// Two digits in the paused style give numbg_pause_l.png, and three in the error style give
// num999bg_err_l.png. None would fall through to the trans images, so setTransferingCount handles
// it before calling.
std::string transferBadgeImageName(TransferBadgeStyle style, int digits) {
    const char* kind = style == TransferBadgeStyle::Error ? "err" : style == TransferBadgeStyle::Paused ? "pause" : "trans";
    if (digits <= 1) return std::string("numbg_") + kind + ".png";
    if (digits == 2) return std::string("numbg_") + kind + "_l.png";
    return std::string("num999bg_") + kind + "_l.png";
}

// --- TransferEntranceView

TransferEntranceView::TransferEntranceView() : platform::ui::View(Rect(0, 0, 40, 40)) {
    setAccessibilityLabel("传输列表");
    tansBg = std::make_shared<platform::ui::ImageView>();
    tansBg->setFrame(bounds());
    // The small arrow stands in the middle of the entry at its own size.
    tansBg->setContentMode(platform::ui::ContentMode::Center);
    tansBg->setImage(platform::Image::named("transport_uploading"));
    tansBg->setHighlightedImage(platform::Image::named("transport_downloading"));
    addSubview(tansBg);
    // Covers the whole entry and lies above the arrow, so the button takes the touches and the
    // handlers below switch the arrow's highlight.
    entranceButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, bounds());
    entranceButton->setAccessibilityLabel("传输");
    entranceButton->addTarget(nullptr, "clickEntrance:", platform::ui::ControlEvents::TouchUpInside,
                              [this](platform::ui::Control&, auto*) { clickEntrance(); });
    entranceButton->addTarget(nullptr, "touchDown:", platform::ui::ControlEvents::TouchDown,
                              [this](platform::ui::Control&, auto*) { touchDown(); });
    // TouchUpInside is listed here as well as for the click, because a completed tap must also
    // clear the highlight set by touchDown.
    entranceButton->addTarget(nullptr, "touchCancel:",
                              platform::ui::ControlEvents::TouchCancel | platform::ui::ControlEvents::TouchUpOutside |
                                  platform::ui::ControlEvents::TouchUpInside,
                              [this](platform::ui::Control&, auto*) { touchCancel(); });
    addSubview(entranceButton);
    // Added after the button so that the badge is drawn over it. It starts at x 24 and is 16 wide,
    // which ends at the entry's right edge of 40.
    entranceMakeBadge(*this, numContainer, numBg, numLabel, Rect(24, 2, 16, kEntranceBadgeHeight));
}

// The order of the tests sets the priority: errors win over everything, then an n below 1 hides
// the badge, then paused applies if all t transfers are paused. With e 0, n 5, t 3 and p 3 the
// badge is paused and reads 5; with p 2 it is the transferring one. The text comes from n, while
// t, e and p only choose the style.
void TransferEntranceView::setTransferingCount(std::int64_t t, std::int64_t e, std::int64_t p, std::int64_t n) {
    TransferBadgeStyle style = TransferBadgeStyle::Transferring;
    if (e >= 1)
        style = TransferBadgeStyle::Error;
    else if (n < 1)
        style = TransferBadgeStyle::None;
    else if (t > 0 && t == p)
        style = TransferBadgeStyle::Paused;
    if (style == TransferBadgeStyle::None) {
        numContainer->setHidden(true);
        // Cleared along with hiding, so the name does not go on describing a badge that is no
        // longer shown.
        badgeImageName.clear();
    } else {
        const int digits = n >= 1000 ? 3 : entranceDigits(n);
        badgeImageName = transferBadgeImageName(style, digits);
        numContainer->setHidden(false);
        entranceBadgeImage(*numContainer, *numBg, badgeImageName, digits);
        // 999 is still written out, and 1000 becomes 999+, which keeps the text within the
        // three-digit badge.
        numLabel->setText(n >= 1000 ? "999+" : std::to_string(n));
    }
    curCount = n;
}

void TransferEntranceView::clickEntrance() {
    if (viewDelegate) viewDelegate->onClickEntrance(*this);
}

void TransferEntranceView::touchDown() { tansBg->setHighlighted(true); }

void TransferEntranceView::touchCancel() { tansBg->setHighlighted(false); }

// A null superview means the entry is being taken away. Moving straight to another superview
// reports onAdd again, so the delegate has to cope with an entry it already knows.
void TransferEntranceView::willMoveToSuperview(platform::ui::View* newSuperview) {
    platform::ui::View::willMoveToSuperview(newSuperview);
    if (!viewDelegate) return;
    if (newSuperview)
        viewDelegate->onAdd(*this);
    else
        viewDelegate->onRemove(*this);
}

void TransferEntranceView::addNumChangeAnimation() {
    // A call during a running animation is dropped, so pulses do not stack; the completion block
    // clears the flag.
    if (bNumChangeAnimating) return;
    bNumChangeAnimating = true;
    auto scale = std::make_shared<platform::ui::BasicAnimation>("transform.scale");
    scale->fromValue = platform::ui::AnimationValue(1.0);
    scale->toValue = platform::ui::AnimationValue(1.5);
    scale->duration = 0.2;
    scale->timingFunction = platform::ui::TimingFunction::linear();
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->animations = {scale};
    group->duration = 0.2;
    // Together with the forwards fill this holds the badge at 1.5 times its size after 0.2
    // seconds, until the completion block removes the animation by its key and the badge returns
    // to normal size.
    group->removedOnCompletion = false;
    group->fillMode = platform::ui::FillMode::Forwards;
    // The completion block holds a weak reference, so a pending animation does not keep the entry
    // alive. The entry must be owned by a shared_ptr for shared_from_this to work.
    const std::weak_ptr<TransferEntranceView> weak = std::static_pointer_cast<TransferEntranceView>(shared_from_this());
    addAnimation(*numContainer->layer(), group, kNumChangeKey, nullptr, [weak](bool) {
        const auto self = weak.lock();
        if (!self) return;
        self->numContainer->layer()->removeAnimationForKey(kNumChangeKey);
        self->bNumChangeAnimating = false;
    });
}

// --- TransferStatusBarOverlay

TransferStatusBarOverlay::TransferStatusBarOverlay() {
    textLabel->setFont(platform::Font::system(12));
    textLabel->setTextColor(platform::Color::white());
    textLabel->setText(kDoneText);
}

void TransferStatusBarOverlay::setTransferDone() { show(kDoneText, false); }

void TransferStatusBarOverlay::setTransferError(const std::string& text) { show(text, true); }

void TransferStatusBarOverlay::show(const std::string& text, bool error) {
    // Off the main thread the call posts itself again and returns. The text is copied into the
    // block, and the message is dropped if the overlay is gone by then.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<TransferStatusBarOverlay> weak =
            std::static_pointer_cast<TransferStatusBarOverlay>(shared_from_this());
        platform::RunLoop::main().post([weak, text, error] {
            if (const auto self = weak.lock()) self->show(text, error);
        });
        return;
    }
    contentView->setBackgroundColor(platform::Color::white());
    // The colour is set on every call because the overlay is reused; otherwise a done message
    // after an error would keep the error's red.
    textLabel->setTextColor(error ? platform::Color::rgb(239, 81, 57, 0.95) : Util::defaultNavigationTitleColor());
    textLabel->setText(text);
    // Started last, when text and colours are already those of the new message.
    startFlipAnimationWithStay(kStay);
}
