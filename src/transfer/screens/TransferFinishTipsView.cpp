/*
 * Builds the finished-count badge in code under a layout name and redraws it from a count.
 * loadFromNib instantiates what the builder registered under that same name, so the two strings
 * must stay equal.
 */
#include "transfer/screens/TransferFinishTipsView.h"

#include <string>

#include "platform/foundation/object.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(TransferFinishTipsView, "TransferFinishTipsView", "UIView");

using platform::Color;
using platform::Rect;

CV_REGISTER_NIB("TransferFinishTipsView", [](const auto&) {
    auto view = std::make_shared<TransferFinishTipsView>(Rect(0, 0, 26, 18));
    view->setBackgroundColor(Color::clear());
    view->iconView = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 26, 18));
    // The image goes in before the label, so the number is drawn on top of it.
    view->addSubview(view->iconView);
    view->numLabel = std::make_shared<platform::ui::Label>(Rect(0, 0, 26, 18));
    view->numLabel->setFont(platform::Font::named("Helvetica", 11));
    view->numLabel->setTextColor(Color::white());
    view->numLabel->setTextAlignment(platform::TextAlignment::Center);
    view->numLabel->setBackgroundColor(Color::clear());
    view->addSubview(view->numLabel);
    // Starts hidden, because neither text nor image is set until the first refreshFinishedNum.
    view->setHidden(true);
    return platform::ui::Nib::Objects{view};
});

std::shared_ptr<TransferFinishTipsView> TransferFinishTipsView::loadFromNib() {
    return platform::ui::Nib::instantiate<TransferFinishTipsView>("TransferFinishTipsView");
}

void TransferFinishTipsView::refreshFinishedNum(std::uint64_t count) {
    if (count == 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    const bool many = count >= 100;
    // Both outlets are optional: a view made through the inherited constructors alone has neither,
    // and then just the visibility changes.
    if (numLabel) numLabel->setText(many ? "99+" : std::to_string(count));
    if (iconView) iconView->setImage(platform::Image::named(many ? "numbg_finished_l" : "numbg_finished"));
}
