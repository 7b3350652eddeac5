/*
 * Builds the row cells of a settings table and lays out their parts. Four layouts, registered by
 * name, make the switch, text-field, slider and image cells at a fixed design size; the
 * title-value cell uses the labels of its base class. Once a row has been filled, layoutSubviews
 * of the text-field, slider and title-value cells places the parts by the content they hold. A
 * cell must therefore be laid out again after its text or images change.
 */
#include "settings/screens/SettingCells.h"

#include <algorithm>

#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

using platform::Color;
using platform::Rect;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {
// The layouts are drawn at this size. The autoresizing masks and the layoutSubviews methods below
// fit the parts to the real row width.
constexpr double kCellWidth = 320;
constexpr double kCellHeight = 44;

std::shared_ptr<Label> cellLabel(const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::boldSystem(17));
    label->setBackgroundColor(Color::clear());
    return label;
}
}  // namespace

CV_REGISTER_NIB(SettingToggleSwitchSpecifierCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<SettingToggleSwitchSpecifierCell>(platform::ui::TableViewCell::Style::Default,
                                                                   "PSToggleSwitchSpecifier");
    cell->setFrame(Rect(0, 0, kCellWidth, kCellHeight));
    cell->label = cellLabel(Rect(10, 0, kCellWidth - 90, kCellHeight));
    cell->label->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->label);
    const auto size = platform::ui::Switch::kSize;
    // The switch ends 10 points before the right edge and is centred vertically. The flexible left
    // margin keeps it at that edge when the row is wider than 320.
    cell->toggle = std::make_shared<SettingSwitch>(
        Rect(kCellWidth - size.width - 10, (kCellHeight - size.height) / 2, size.width, size.height));
    cell->toggle->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->contentView()->addSubview(cell->toggle);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingTextFieldSpecifierCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<SettingTextFieldSpecifierCell>(platform::ui::TableViewCell::Style::Default,
                                                                "PSTextFieldSpecifier");
    cell->setFrame(Rect(0, 0, kCellWidth, kCellHeight));
    cell->label = cellLabel(Rect(10, 0, 120, kCellHeight));
    cell->contentView()->addSubview(cell->label);
    // The field runs from 135 to 310, which leaves 10 points at the right. layoutSubviews moves
    // its start once the label has text.
    cell->textField = std::make_shared<SettingTextField>(Rect(135, 11, kCellWidth - 145, 22));
    cell->textField->setAutoresizingMask(View::FlexibleWidth);
    cell->textField->setTextColor(Color::rgb(50, 79, 133));
    cell->contentView()->addSubview(cell->textField);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingSliderSpecifierCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<SettingSliderSpecifierCell>(platform::ui::TableViewCell::Style::Default,
                                                             "PSSliderSpecifier");
    cell->setFrame(Rect(0, 0, kCellWidth, kCellHeight));
    const auto sliderHeight = platform::ui::Slider::kHeight;
    cell->slider =
        std::make_shared<SettingSlider>(Rect(11, (kCellHeight - sliderHeight) / 2, kCellWidth - 22, sliderHeight));
    cell->contentView()->addSubview(cell->slider);
    cell->minImage = std::make_shared<ImageView>(Rect(10, 11, 22, 22));
    cell->maxImage = std::make_shared<ImageView>(Rect(kCellWidth - 32, 11, 22, 22));
    cell->maxImage->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->contentView()->addSubview(cell->minImage);
    cell->contentView()->addSubview(cell->maxImage);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB(SettingImageSpecifierCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<SettingImageSpecifierCell>(platform::ui::TableViewCell::Style::Default,
                                                            "PSImageChildPaneSpecifier");
    cell->setFrame(Rect(0, 0, kCellWidth, kCellHeight));
    cell->myImage = std::make_shared<ImageView>(Rect(10, 7, 30, 30));
    cell->contentView()->addSubview(cell->myImage);
    cell->title = cellLabel(Rect(50, 0, kCellWidth - 90, kCellHeight));
    cell->title->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->title);
    return Nib::Objects{cell};
});

// Starts the field just after the label's text, but never further left than kMinLabelWidth allows,
// so short labels still give fields that line up.
void SettingTextFieldSpecifierCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!label || !textField || !textField->superview()) return;
    const auto labelFrame = label->frame();
    auto fieldFrame = textField->frame();
    if (!label->text().empty()) {
        // With the layout's label (x 10, width 120), a text 60 wide counts as 97 and the field
        // starts at 10 + 97 + 5 = 112. A text 200 wide is cut to 120 and the field starts at 135.
        const auto fitting = std::min(label->sizeThatFits({1e6, labelFrame.height()}).width, labelFrame.width());
        fieldFrame.origin.x = labelFrame.x() + std::max(fitting, kMinLabelWidth) + kFieldGap;
    } else {
        fieldFrame.origin.x = labelFrame.x();
    }
    // The right margin equals the label's left inset: in a 320-wide row, a field starting at 112
    // is 320 - 112 - 10 = 198 wide.
    fieldFrame.size.width = textField->superview()->bounds().width() - fieldFrame.x() - labelFrame.x();
    textField->setFrame(fieldFrame);
}

// Copies the slider's value images into the two image views, then gives the slider the room that
// the visible ones leave.
void SettingSliderSpecifierCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!slider || !slider->superview()) return;
    const bool hasMin = !slider->minimumValueImage().isNull();
    const bool hasMax = !slider->maximumValueImage().isNull();
    const auto width = slider->superview()->bounds().width();
    if (minImage) {
        minImage->setImage(slider->minimumValueImage());
        minImage->setHidden(!hasMin);
    }
    if (maxImage) {
        maxImage->setImage(slider->maximumValueImage());
        maxImage->setHidden(!hasMax);
    }
    // For a width of 320 the slider spans 11 to 309 with no images, 43 to 277 with both, 43 to 309
    // with the minimum image alone and 11 to 277 with the maximum image alone. Each image view
    // takes 22 points, starting 10 from its edge.
    double sliderWidth = width - 22, centerX = width / 2;
    if (hasMin && hasMax) {
        sliderWidth = width - 86;
    } else if (hasMin) {
        sliderWidth = width - 54;
        centerX = width / 2 + 16;
    } else if (hasMax) {
        sliderWidth = width - 54;
        centerX = width / 2 - 16;
    }
    const auto frame = slider->frame();
    const auto centerY = frame.y() + frame.height() / 2;
    slider->setFrame(Rect(centerX - sliderWidth / 2, centerY - frame.height() / 2, sliderWidth, frame.height()));
}

// Empties the slider's images so that they do not carry over to the next row. The image views
// follow at the next layoutSubviews.
void SettingSliderSpecifierCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    if (slider) {
        slider->setMinimumValueImage({});
        slider->setMaximumValueImage({});
    }
}

SettingImageSpecifierCell::~SettingImageSpecifierCell() {
    if (myImage) myImage->setImage({});
    if (title) title->setText({});
}

// Places the title by its text width and gives the value the rest of the row. A row with a value
// but no title shows the value in the title's place.
void SettingTitleValueSpecifierCell::layoutSubviews() {
    const auto& title = textLabel();
    const auto& value = detailTextLabel();
    if (title->text().empty() && !value->text().empty()) {
        title->setText(value->text());
        // Emptying the value makes the move happen once: a second layout pass finds a title and
        // skips this block.
        value->setText({});
        if (reuseIdentifier() == "PSMultiValueSpecifier") {
            title->setFont(platform::Font::system(17));
            title->setTextColor(value->textColor());
        }
    }
    // The base layout runs first because it may place the same labels; the frames set below have
    // to come last.
    TableViewCell::layoutSubviews();
    if (!title->superview()) return;
    const auto bounds = title->superview()->bounds();
    const auto W = bounds.width(), H = bounds.height();
    const bool hasValue = !value->text().empty();
    const auto cap = hasValue ? W - 59 : W - 19;
    // Measured at a practically unlimited width, so the text counts as one line. In a 300-wide row
    // with a value the title is cut at 241, which leaves the value 300 - (241 + 14) - 10 = 35
    // points.
    const auto titleWidth = std::min(title->sizeThatFits({1e6, H}).width, cap);
    title->setFrame(Rect(9, 0, titleWidth, H - 2));
    if (hasValue) {
        const auto x = titleWidth + 14;
        value->setFrame(Rect(x, 0, W - x - 10, H - 2));
    }
}
