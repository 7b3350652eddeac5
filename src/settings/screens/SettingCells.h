// The row cells of a settings table and the three controls that carry their row's key, so that one
// change handler serves every row. The switch, text-field, slider and image cells come from the
// layouts named after their classes; the title-value cell is made in code. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/slider.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class SettingSwitch : public platform::ui::Switch {
public:
    using Switch::Switch;
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

private:
    std::string key_;
};

class SettingSlider : public platform::ui::Slider {
public:
    using Slider::Slider;
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

private:
    std::string key_;
};

class SettingTextField : public platform::ui::TextField {
public:
    using TextField::TextField;
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

private:
    std::string key_;
};

class SettingToggleSwitchSpecifierCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingToggleSwitchSpecifierCell";
    using TableViewCell::TableViewCell;
    std::shared_ptr<platform::ui::Label> label;
    std::shared_ptr<SettingSwitch> toggle;
};

class SettingTextFieldSpecifierCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingTextFieldSpecifierCell";
    // The narrowest room the label keeps before the field, and the gap after it.
    static constexpr double kMinLabelWidth = 97;
    static constexpr double kFieldGap = 5;
    using TableViewCell::TableViewCell;
    void layoutSubviews() override;
    std::shared_ptr<platform::ui::Label> label;
    std::shared_ptr<SettingTextField> textField;
};

class SettingSliderSpecifierCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingSliderSpecifierCell";
    using TableViewCell::TableViewCell;
    // The end images show the slider's minimum and maximum value images; the slider takes the room
    // they leave.
    void layoutSubviews() override;
    void prepareForReuse() override;
    std::shared_ptr<SettingSlider> slider;
    std::shared_ptr<platform::ui::ImageView> minImage, maxImage;
};

class SettingImageSpecifierCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingImageSpecifierCell";
    using TableViewCell::TableViewCell;
    ~SettingImageSpecifierCell() override;
    std::shared_ptr<platform::ui::ImageView> myImage;
    std::shared_ptr<platform::ui::Label> title;
};

// Title left, value right (the cell's own labels).
class SettingTitleValueSpecifierCell : public platform::ui::TableViewCell {
public:
    SettingTitleValueSpecifierCell(std::string reuseIdentifier)
        : TableViewCell(Style::Value1, std::move(reuseIdentifier)) {}
    void layoutSubviews() override;
};
