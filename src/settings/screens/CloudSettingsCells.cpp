/*
 * Registers a builder for each settings row and holds the few behaviours the rows need after they
 * are built. Each builder makes its cell through newCell at a width of 320, fills the cell's
 * public fields and adds the views to the content view; autoresizing masks then carry that layout
 * to the real width. Where masks are not enough, layoutSubviews sets the frames again. The order
 * in which views are added matters, because it decides which of them lies on top.
 */
#include "settings/screens/CloudSettingsCells.h"

#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

#include <vector>

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {
// The design size of a row. The frames in the builders are computed from it, so the cell must have
// this size while they are placed.
constexpr double kWidth = 320;
constexpr double kHeight = 48;
const Color kSelectedGrey = Color::rgb(238, 238, 238);

// The clear background lets the row's or the button's colour show through, pressed and selected
// states included.
std::shared_ptr<Label> rowLabel(const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(15));
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

std::shared_ptr<ImageView> arrow() {
    auto image = std::make_shared<ImageView>(platform::Image::named("arrow.png"));
    // Places the arrow at x 292 and y 17, so its right edge is 20 points from the row's end; the
    // flexible left margin keeps that distance in wider rows.
    image->setFrame(Rect(kWidth - 28, (kHeight - 14) / 2, 8, 14));
    image->setAutoresizingMask(View::FlexibleLeftMargin);
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    return image;
}

template <class Cell>
std::shared_ptr<Cell> newCell(const char* identifier, double height = kHeight) {
    // The reuse identifier is the layout's name, so a table has to ask for the cell by that same
    // name.
    auto cell = std::make_shared<Cell>(platform::ui::TableViewCell::Style::Default, identifier);
    cell->setFrame(Rect(0, 0, kWidth, height));
    // The rows' views are laid out in this size and follow the cell's later sizes from it.
    cell->contentView()->setFrame(cell->bounds());
    return cell;
}
}  // namespace

CV_REGISTER_NIB(SettingNormalCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = newCell<SettingNormalCell>(SettingNormalCell::kNibName);
    cell->nomarlImg = std::make_shared<ImageView>(Rect(15, 14, 20, 20));
    cell->nomarlImg->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    cell->contentView()->addSubview(cell->nomarlImg);
    cell->titLabel = rowLabel(Rect(15, 0, kWidth - 60, kHeight));
    cell->contentView()->addSubview(cell->titLabel);
    cell->btn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kWidth, kHeight));
    cell->btn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The button takes no touches and lies at index 0, under icon and title, so a tap goes to the
    // row's own selection.
    cell->btn->setUserInteractionEnabled(false);
    cell->contentView()->insertSubviewAtIndex(cell->btn, 0);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(ToggleSwitchCell::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    // The switch is taken from a cell of the base layout, which is built just for this.
    // cell->toggle holds the switch before it leaves its old parent, so the removal does not
    // destroy it.
    auto base = Nib::instantiate<SettingToggleSwitchSpecifierCell>(SettingToggleSwitchSpecifierCell::kNibName, owner);
    auto cell = newCell<ToggleSwitchCell>(ToggleSwitchCell::kNibName);
    cell->label = rowLabel(Rect(15, 0, kWidth - 90, kHeight));
    cell->contentView()->addSubview(cell->label);
    cell->toggle = base->toggle;
    cell->toggle->removeFromSuperview();
    auto frame = cell->toggle->frame();
    // Centres the switch in the row: one 28 points high gets y 10.
    frame.origin.y = (kHeight - frame.height()) / 2;
    cell->toggle->setFrame(frame);
    cell->contentView()->addSubview(cell->toggle);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingButtonCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = newCell<SettingButtonCell>(SettingButtonCell::kNibName);
    cell->btn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kWidth, kHeight));
    cell->btn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // One-colour backgrounds, stretched: white, and grey while pressed.
    cell->btn->setBackgroundImage(platform::Image::fromColor(Color::white(), {1, 1}).resizable({}),
                                  platform::ui::ControlState::Normal);
    cell->btn->setBackgroundImage(platform::Image::fromColor(kSelectedGrey, {1, 1}).resizable({}),
                                  platform::ui::ControlState::Highlighted);
    cell->contentView()->addSubview(cell->btn);
    cell->lblTitle = rowLabel(Rect(15, 0, kWidth - 60, kHeight));
    // The title lies over the button; with its own touches off, a tap on the title still presses
    // the button.
    cell->lblTitle->setUserInteractionEnabled(false);
    cell->contentView()->addSubview(cell->lblTitle);
    cell->rightImg = arrow();
    cell->contentView()->addSubview(cell->rightImg);
    return Nib::Objects{cell};
});

// The base lays out the content view first, so that the bar's frame is up to date when the columns
// are cut from it. With the bar at x 90 and 215 wide, three texts get about 71.7 each; with
// usedVeltoSpace empty the other two get 107.5 each, starting at 90 and 197.5. The masks alone
// would not do this, since each label would stretch by itself and run into the next.
void ShowMyInfoCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!spaceProgressView) return;
    // The figures that have a text share the bar's width, the first flush with its start and the
    // last with its end; an empty figure (no mail used) takes no column of its own.
    std::vector<std::shared_ptr<Label>> shown;
    for (const auto& label : {usedVeltoSpace, usedCloudSpace, freeSpace}) {
        if (!label) continue;
        if (label->text().empty()) label->setFrame(Rect(spaceProgressView->frame().x(), label->frame().y(), 0, label->frame().height()));
        else shown.push_back(label);
    }
    const Rect bar = spaceProgressView->frame();
    // The zero case avoids a division by zero; the loop below then does nothing.
    const double column = shown.empty() ? 0 : bar.width() / static_cast<double>(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& label = shown[i];
        label->setFrame(Rect(bar.x() + static_cast<double>(i) * column, label->frame().y(), column, label->frame().height()));
        const bool last = i + 1 == shown.size();
        // The first test wins, so a single text, being both first and last, stays left.
        label->setTextAlignment(i == 0 ? platform::TextAlignment::Left
                                : last ? platform::TextAlignment::Right
                                       : platform::TextAlignment::Center);
    }
}

CV_REGISTER_NIB(ShowMyInfoCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = newCell<ShowMyInfoCell>(ShowMyInfoCell::kNibName, 110);
    cell->infoView = std::make_shared<View>(Rect(0, 0, kWidth, 110));
    cell->infoView->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->infoView);
    cell->setting_use_header = std::make_shared<RemoteImageView>();
    cell->setting_use_header->setFrame(Rect(15, 20, 60, 60));
    cell->setting_use_header->setImage(platform::Image::named("setting_user_icon.png"));
    cell->infoView->addSubview(cell->setting_use_header);
    cell->userAccount = rowLabel(Rect(90, 15, kWidth - 105, 24));
    cell->userAccount->setFont(platform::Font::boldSystem(16));
    cell->infoView->addSubview(cell->userAccount);
    cell->spaceProgressView = std::make_shared<SubFBProgressView>(Rect(90, 46, kWidth - 105, 8));
    cell->spaceProgressView->setAutoresizingMask(View::FlexibleWidth);
    // The bar's track, so that a nearly empty space still shows its bar.
    cell->spaceProgressView->setBackgroundColor(Color::rgb(230, 230, 230));
    // Half the bar's height of 8, which makes the ends round; the clipping below keeps the filled
    // part inside them.
    cell->spaceProgressView->layer()->setCornerRadius(4);
    cell->spaceProgressView->setClipsToBounds(true);
    cell->infoView->addSubview(cell->spaceProgressView);
    // Starting columns, each about 71.7 wide; layoutSubviews replaces them with columns that
    // depend on the texts.
    const double third = (kWidth - 105) / 3;
    cell->usedVeltoSpace = rowLabel(Rect(90, 62, third, 20));
    cell->usedCloudSpace = rowLabel(Rect(90 + third, 62, third, 20));
    cell->freeSpace = rowLabel(Rect(90 + 2 * third, 62, third, 20));
    for (const auto& label : {cell->usedVeltoSpace, cell->usedCloudSpace, cell->freeSpace}) {
        label->setFont(platform::Font::system(12));
        label->setAutoresizingMask(View::FlexibleWidth);
        cell->infoView->addSubview(label);
    }
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingFeedbackCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = newCell<SettingFeedbackCell>(SettingFeedbackCell::kNibName);
    cell->titLabel = rowLabel(Rect(15, 0, kWidth - 60, kHeight));
    cell->contentView()->addSubview(cell->titLabel);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingWeiboBindCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = newCell<SettingWeiboBindCell>(SettingWeiboBindCell::kNibName);
    // The title is fixed, so no field keeps it; weiboSet is the part that changes, and it ends 40
    // points before the row's end.
    auto title = rowLabel(Rect(15, 0, 120, kHeight));
    title->setText("新浪微博");
    cell->contentView()->addSubview(title);
    cell->weiboSet = rowLabel(Rect(140, 0, kWidth - 180, kHeight));
    cell->weiboSet->setTextAlignment(platform::TextAlignment::Right);
    cell->weiboSet->setTextColor(Color::rgb(128, 128, 128));
    cell->contentView()->addSubview(cell->weiboSet);
    cell->btn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kWidth, kHeight));
    cell->btn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    cell->btn->setUserInteractionEnabled(false);
    cell->contentView()->insertSubviewAtIndex(cell->btn, 0);
    // The starting colour matches what setSelected gives an unselected row.
    cell->setBackgroundColor(Color::white());
    return Nib::Objects{cell};
});

void SettingButtonCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // lblTitle is not emptied here and the arrow stays hidden until it is shown again, so each use
    // of a reused cell sets both.
    textLabel()->setText({});
    if (rightImg) rightImg->setHidden(true);
}

void SettingButtonCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The button is the whole row, set from the content view's size after the cell has laid it out:
    // a frame carried over from the cell's earlier size would grow again with the content view.
    if (btn) btn->setFrame(contentView()->bounds());
}

void SettingWeiboBindCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    // The cell's own background is coloured; the labels above it are clear and let the change
    // through.
    setBackgroundColor(selected ? kSelectedGrey : Color::white());
}
