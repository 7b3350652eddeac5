// Two ready-made rows: ButtonViewCell holds one bordered action button, described by a
// ButtonViewCellData row of the table model; AsyImgTextCell shows a remotely loaded picture and a
// text, which its owner fills. Both are loaded from descriptions of their own names. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "platform/graphics/color.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class RemoteImageView;

class ButtonViewCellData : public ListBaseData {
public:
    using ClickBlock = std::function<void(platform::ui::Button& button)>;

    // The stored name when it is not empty, else "ButtonViewCell".
    std::string getNibIdentify() const override;

    std::string btnTitle;
    std::string btnBgImageName;
    std::string btnHightlightBgImageName;
    std::optional<platform::Color> btnBgColor;
    ClickBlock btnClickBlock;
};

class ButtonViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "ButtonViewCell";

    ButtonViewCell();

    // Styles the button: flexible width and top margin, a thin accent-blue border, rounded corners.
    void awakeFromNib();
    // The title and the click block; the data's background image names and colour are not applied.
    void setButtonViewCellData(const ButtonViewCellData& data);
    void clickActionButton(platform::ui::Button& sender);
    void prepareForReuse() override;

    std::shared_ptr<platform::ui::Button> actBtn;
    ButtonViewCellData::ClickBlock actBlock;
};

class AsyImgTextCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "AsyImgTextCell";

    explicit AsyImgTextCell(Style style = Style::Default, std::string reuseIdentifier = kNibName);

    std::shared_ptr<RemoteImageView> asyImgView;
    std::shared_ptr<platform::ui::Label> describeText;
};
