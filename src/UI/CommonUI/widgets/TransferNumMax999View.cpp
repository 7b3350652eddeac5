/*
 * Builds the badge in code, registers that builder under the nib name, and resizes and redresses
 * the badge for each new count. loadFromNib returns the built badge, whose weak pointers
 * setFinishedCount then uses to reach the container, background and label.
 */
#include "UI/CommonUI/widgets/TransferNumMax999View.h"

#include <string>

#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

namespace {

platform::ui::Nib::Objects buildTransferNumMax999View(const std::shared_ptr<platform::Object>&) {
    using namespace platform::ui;
    auto badge = std::make_shared<TransferNumMax999View>();
    // As wide as the widest container setFinishedCount sets, 28; the container itself starts at
    // the one-digit width of 12.
    badge->setFrame({0, 0, 28, 14});
    badge->setUserInteractionEnabled(false);
    auto container = std::make_shared<View>(platform::Rect{0, 0, 12, 14});
    auto background = std::make_shared<ImageView>(container->bounds());
    // The flexible masks let the background and label follow the container, so setFinishedCount
    // changes just the container's width.
    background->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto label = std::make_shared<Label>(container->bounds());
    label->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::white());
    label->setFont(platform::Font::system(11));
    container->addSubview(background);
    container->addSubview(label);
    badge->addSubview(container);
    badge->numContainer = container;
    badge->numBg = background;
    badge->numLabel = label;
    return Nib::Objects{badge};
}

CV_REGISTER_NIB(TransferNumMax999View::kNibName, buildTransferNumMax999View);

}  // namespace

TransferNumMax999View::TransferNumMax999View() = default;

std::shared_ptr<TransferNumMax999View> TransferNumMax999View::loadFromNib(const std::shared_ptr<platform::Object>& owner) {
    const auto objects = platform::ui::Nib::load(kNibName, owner);
    // Null when nothing was loaded or when the last object is of another type.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<TransferNumMax999View>(objects.back());
}

void TransferNumMax999View::setFinishedCount(std::int64_t count) {
    curCount = count;
    // Text, width and image stay as they were while hidden; the next count other than 0 sets them
    // all again.
    if (count == 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    std::string text;
    const char* background = nullptr;
    // Starting values for one digit, set afresh on each call, so a drop from 120 to 7 brings back
    // font size 11 and width 12.
    double fontSize = 11;
    double width = 12;
    // Tested from the largest limit down: 1500 gives "999+" and 128 gives "128", both 28 wide in
    // size 10; 42 is 20 wide in size 11.
    if (count >= 1000) {
        text = "999+";
        background = "num999bg_err_l.png";
        fontSize = 10;
        width = 28;
    } else if (count >= 100) {
        text = std::to_string(count);
        background = "num999bg_err_l.png";
        fontSize = 10;
        width = 28;
    } else if (count >= 10) {
        text = std::to_string(count);
        background = "numbg_err_l.png";
        width = 20;
    } else {
        text = std::to_string(count);
        background = "numbg_err.png";
    }
    // The pointers own nothing, so each part is locked before use and skipped if it is gone.
    if (const auto container = numContainer.lock()) {
        auto frame = container->frame();
        frame.size.width = width;
        container->setFrame(frame);
    }
    if (const auto label = numLabel.lock()) {
        label->setFont(platform::Font::system(fontSize));
        label->setText(text);
    }
    if (const auto image = numBg.lock()) image->setImage(platform::Image::named(background));
}
