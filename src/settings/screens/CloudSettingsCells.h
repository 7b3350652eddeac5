// The cells of the application's settings screen, each from the layout named after its class:
// the plain row with a title, button and icon; the mail-notice switch; the action button row; the
// user's account and space row; the old feedback row; the microblog binding row. Main thread.
#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"
#include "settings/screens/SettingCells.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui
class RemoteImageView;
class SubFBProgressView;

class SettingNormalCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingNormalCell";
    using TableViewCell::TableViewCell;
    // Selection changes are always animated.
    void setSelected(bool selected, bool animated) override { TableViewCell::setSelected(selected, true); }
    std::shared_ptr<platform::ui::Label> titLabel;
    std::shared_ptr<platform::ui::Button> btn;
    std::shared_ptr<platform::ui::ImageView> nomarlImg;
};

class ToggleSwitchCell : public SettingToggleSwitchSpecifierCell {
public:
    static constexpr const char* kNibName = "ToggleSwitchCell";
    using SettingToggleSwitchSpecifierCell::SettingToggleSwitchSpecifierCell;
};

class SettingButtonCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingButtonCell";
    using TableViewCell::TableViewCell;
    // The text label empties, the disclosure image hides and the button takes the cell's bounds.
    void prepareForReuse() override;
    // The button spans the row's width, however the cell was sized before (a reused cell can come
    // from a wider table).
    void layoutSubviews() override;
    std::shared_ptr<platform::ui::Button> btn;
    std::shared_ptr<platform::ui::Label> lblTitle;
    std::shared_ptr<platform::ui::ImageView> rightImg;
};

class ShowMyInfoCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "ShowMyInfoCell";
    using TableViewCell::TableViewCell;
    std::shared_ptr<platform::ui::Label> userAccount, usedVeltoSpace, usedCloudSpace, freeSpace;
    std::shared_ptr<SubFBProgressView> spaceProgressView;
    std::shared_ptr<platform::ui::View> infoView;
    std::shared_ptr<RemoteImageView> setting_use_header;

    // The three space texts share the bar's width in equal columns, whatever the row's width.
    void layoutSubviews() override;
};

class SettingFeedbackCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingFeedbackCell";
    using TableViewCell::TableViewCell;
    std::shared_ptr<platform::ui::Label> titLabel;
};

class SettingWeiboBindCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "SettingWeiboBindCell";
    using TableViewCell::TableViewCell;
    // Grey (238, 238, 238) while selected, white otherwise.
    void setSelected(bool selected, bool animated) override;
    std::shared_ptr<platform::ui::Label> weiboSet;
    std::shared_ptr<platform::ui::Button> btn;
};
