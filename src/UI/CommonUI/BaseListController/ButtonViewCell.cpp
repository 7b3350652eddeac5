/*
 * Builds two table rows in code and registers each under the name that also serves as its default
 * reuse identifier, so a list can create and later recycle them by one string. For the button row,
 * a tap goes from the button through clickActionButton to the block last copied from the row's
 * data. Recycling clears that block, so setButtonViewCellData has to run again before the row is
 * shown.
 */
#include "UI/CommonUI/BaseListController/ButtonViewCell.h"

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(ButtonViewCellData, "ButtonViewCellData", "ListBaseData");
CV_REGISTER_CLASS(ButtonViewCell, "ButtonViewCell", "UITableViewCell");
CV_REGISTER_CLASS(AsyImgTextCell, "AsyImgTextCell", "UITableViewCell");

using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

constexpr double kButtonViewCellWidth = 320;
constexpr double kButtonViewCellHeight = 60;
constexpr double kAsyImgTextCellHeight = 60;

CV_REGISTER_NIB(ButtonViewCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<ButtonViewCell>();
    // The cell is constructed directly, so the styling step is called here by hand; without it the
    // button would have no border or resizing.
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
});

CV_REGISTER_NIB(AsyImgTextCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<AsyImgTextCell>()};
});

}  // namespace

std::string ButtonViewCellData::getNibIdentify() const {
    return nibIdentify.empty() ? std::string(ButtonViewCell::kNibName) : nibIdentify;
}

ButtonViewCell::ButtonViewCell() : TableViewCell(Style::Default, kNibName) {
    setFrame({0, 0, kButtonViewCellWidth, kButtonViewCellHeight});
    setSelectionStyle(SelectionStyle::None);
    // Margins of 15 at the sides and 8 above and below leave a button of 290 by 44.
    actBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                      Rect(15, 8, kButtonViewCellWidth - 30, kButtonViewCellHeight - 16));
    actBtn->setTitleColor(platform::Color::rgb(59, 143, 229));
    contentView()->addSubview(actBtn);
    actBtn->addAction("clickActionButton:", platform::ui::ControlEvents::TouchUpInside,
                      [this](platform::ui::Control& sender, const platform::ui::Event*) {
                          clickActionButton(static_cast<Button&>(sender));
                      });
}

void ButtonViewCell::awakeFromNib() {
    // The bottom margin stays fixed: if the content view grows from 60 to 80, the button keeps its
    // height of 44 and its top moves from 8 to 28.
    actBtn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    const auto& layer = actBtn->layer();
    layer->setBorderWidth(0.5);
    layer->setBorderColor(platform::Color::rgb(59, 143, 229));
    layer->setCornerRadius(3);
    actBtn->setClipsToBounds(true);
}

void ButtonViewCell::setButtonViewCellData(const ButtonViewCellData& data) {
    actBtn->setTitle(data.btnTitle);
    actBlock = data.btnClickBlock;
}

void ButtonViewCell::clickActionButton(Button& sender) {
    if (actBlock) actBlock(sender);
}

void ButtonViewCell::prepareForReuse() {
    // Keeps a recycled row from running the previous row's action, and releases whatever that
    // block captured.
    actBlock = nullptr;
    TableViewCell::prepareForReuse();
}

AsyImgTextCell::AsyImgTextCell(Style style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setFrame({0, 0, kButtonViewCellWidth, kAsyImgTextCellHeight});
    asyImgView = std::make_shared<RemoteImageView>(Rect(10, 8, 44, 44));
    asyImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(asyImgView);
    // Starts 10 after the picture's right edge at 54 and is 246 wide, which leaves 10 at the
    // right; only the text grows with the row.
    describeText = std::make_shared<platform::ui::Label>(Rect(64, 8, kButtonViewCellWidth - 74, 44));
    describeText->setFont(platform::Font::system(15));
    describeText->setAutoresizingMask(View::FlexibleWidth);
    contentView()->addSubview(describeText);
}
