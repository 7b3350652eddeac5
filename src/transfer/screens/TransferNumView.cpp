/*
 * Draws a small count badge and picks its image, width and text from the counts it is given. The
 * constructor builds a hidden container holding an image with a label over it; each setter then
 * either hides the whole view or goes through showBadge, which unhides it and refreshes all parts
 * together. The badge has two widths, one for a single digit and one for anything longer.
 */
#include "transfer/screens/TransferNumView.h"

#include <string>
#include <utility>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/foundation/object.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "transfer/screens/TransferEntranceView.h"

using platform::Rect;

CV_REGISTER_CLASS(TransferNumView, "TransferNumView", "UIView");

namespace {

// The badge stands this far in from the view's origin: the transfer screen places the view right
// at the end of a segment's title, which the badge would otherwise touch.
constexpr double kBadgeInset = 3;
// Room for the inset plus the widest badge, 3 + 20 = 23, so the wide badge still ends inside the
// view.
constexpr double kNumViewWidth = kBadgeInset + 20;
constexpr double kNumViewHeight = 12;
constexpr double kNumViewNarrow = 12;
constexpr double kNumViewWide = 20;

}  // namespace

CV_REGISTER_NIB("TransferNumView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<TransferNumView>()};
});

TransferNumView::TransferNumView() : platform::ui::View(Rect(0, 0, kNumViewWidth, kNumViewHeight)) {
    setUserInteractionEnabled(false);
    numContainer = std::make_shared<platform::ui::View>(Rect(kBadgeInset, 0, kNumViewNarrow, kNumViewHeight));
    numBg = std::make_shared<platform::ui::ImageView>();
    numBg->setFrame(numContainer->bounds());
    numBg->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    numContainer->addSubview(numBg);
    numLabel = std::make_shared<platform::ui::Label>(numContainer->bounds());
    numLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    numLabel->setFont(platform::Font::system(11));
    numLabel->setTextColor(platform::Color::white());
    numLabel->setTextAlignment(platform::TextAlignment::Center);
    numContainer->addSubview(numLabel);
    addSubview(numContainer);
    setHidden(true);
}

void TransferNumView::showBadge(std::string image, double width, std::int64_t count) {
    setHidden(false);
    // Only the width changes: the left edge stays at the inset and the badge grows to the right.
    // Image and label follow through their autoresizing masks.
    Rect frame = numContainer->frame();
    frame.size.width = width;
    numContainer->setFrame(frame);
    numBg->setImage(platform::Image::named(image));
    // Moved only now, because the image lookup above still reads the name.
    badgeImageName = std::move(image);
    numLabel->setText(count >= 100 ? std::string("99+") : std::to_string(count));
}

void TransferNumView::setFinishedCount(std::uint64_t count) {
    if (count == 0) {
        setHidden(true);
        return;
    }
    const auto n = static_cast<std::int64_t>(count);
    showBadge(n <= 9 ? "numbg_err.png" : "numbg_err_l.png", n <= 9 ? kNumViewNarrow : kNumViewWide, n);
    numLabel->setFont(platform::Font::system(n >= 100 ? 10 : 11));
}

void TransferNumView::setTransferingCount(std::int64_t t, std::int64_t e, std::int64_t p) {
    curCount = t;
    TransferBadgeStyle style = TransferBadgeStyle::Transferring;
    // The order decides: with t = 3 and p = 3 the style is Paused, but a single error turns the
    // same counts into Error.
    if (e >= 1)
        style = TransferBadgeStyle::Error;
    else if (t < 1)
        style = TransferBadgeStyle::None;
    else if (t == p)
        style = TransferBadgeStyle::Paused;
    if (style == TransferBadgeStyle::None) {
        setHidden(true);
        return;
    }
    // Here 2 stands for every count above 9, so 150 also takes the two-digit image and the wide
    // badge, with "99+" as its text.
    const int digits = t <= 9 ? 1 : 2;
    showBadge(transferBadgeImageName(style, digits), digits == 1 ? kNumViewNarrow : kNumViewWide, t);
}
