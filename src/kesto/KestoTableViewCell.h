// The kit's standard rows for settings-like tables, laid out by the kit's layout descriptions
// ("KestoTableViewCell" resources), and the manager that makes a row of one of thirteen kinds,
// hides the parts the kind does not use and forwards texts and images to the row it made last.
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/object.h"
#include "platform/graphics/image.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class ImageView;
class Label;
class Switch;
}  // namespace platform::ui

class KestoSingleTitleViewCell : public platform::ui::TableViewCell {
public:
    std::shared_ptr<platform::ui::Label> titleLab;

    void setTitleText(std::string text);
    std::string getTitleText() const;
};

class KestoSingleTwoLableTableViewCell : public platform::ui::TableViewCell {
public:
    std::shared_ptr<platform::ui::Label> leftLab, rightLab;

    void setCaptionText(std::string text);
    std::string getCaptionText() const;
    void setContentText(std::string text);
    std::string getContentText() const;
    void setHiddenContentLab(bool hidden);
};

class KestoSingleArrowHeadTableViewCell : public KestoSingleTwoLableTableViewCell {
public:
    std::shared_ptr<platform::ui::ImageView> arrowImage;

    void setArrowIcone(std::string_view imageName);
    void setArrowImageIcone(const platform::Image& image);
};

class KestoSingleSwitchTableViewCell : public platform::ui::TableViewCell {
public:
    std::function<void(bool)> resultBlock;
    std::shared_ptr<platform::ui::Switch> switchCtrl;
    std::shared_ptr<platform::ui::Label> leftLab;

    void setCaptionText(std::string text);
    std::string getCaptionText() const;
    void setSwitchCtrlState(bool on);
    bool getSwitchCtrlState() const;
    // The switch's value-changed action.
    void switchAction();
};

class KestoSingleImageTableViewCell : public platform::ui::TableViewCell {
public:
    std::shared_ptr<platform::ui::ImageView> headImage;
    std::shared_ptr<platform::ui::Label> leftLab;
    std::shared_ptr<platform::ui::ImageView> arrowImage;
    std::shared_ptr<platform::ui::ImageView> BadgeImage;
    std::shared_ptr<platform::ui::Label> rightLab;

    // Fits the caption's width to its text on one line.
    void setCaptionText(std::string text);
    std::string getCaptionText() const;
    void setContentText(std::string text);
    std::string getContentText() const;
    void setHeadImageName(std::string_view imageName);
    void setHeadImageIcone(const platform::Image& image);
    void setArrowIcone(std::string_view imageName);
    void setArrowImageIcone(const platform::Image& image);
    void setHiddenBadgeImage(bool hidden);
    void setHiddenContentLab(bool hidden);
    // After loading: the badge is round.
    void awakeFromNib();
};

// The multi-line rows fit the file name's width to its text on one line.
class KestoMultilineTwoLabCell : public platform::ui::TableViewCell {
public:
    std::shared_ptr<platform::ui::Label> fileNameLab, contentLab;
    std::shared_ptr<platform::ui::ImageView> arrowImage;

    void setFileNameText(std::string text);
    std::string getFileNameText() const;
    void setContentText(std::string text);
    std::string getContentText() const;
    void setArrowIcone(std::string_view imageName);
    void setArrowImageIcone(const platform::Image& image);
};

class KestoMultlineImageCell : public KestoMultilineTwoLabCell {
public:
    std::shared_ptr<platform::ui::ImageView> headImage;

    void setHeadIcone(std::string_view imageName);
    void setHeadImageIcone(const platform::Image& image);
    void setHiddenArrowImage(bool hidden);
};

class KestoMultlineButtonCell : public platform::ui::TableViewCell {
public:
    std::shared_ptr<platform::ui::Label> fileNameLab, contentLab;
    std::shared_ptr<platform::ui::ImageView> headImage;
    // Where the caller puts its own controls.
    std::shared_ptr<platform::ui::View> ctrlView;

    void setFileNameText(std::string text);
    std::string getFileNameText() const;
    void setContentText(std::string text);
    std::string getContentText() const;
    void setHeadIcone(std::string_view imageName);
    void setHeadImageIcone(const platform::Image& image);
};

enum KestoTableCellType : std::int64_t {
    KestoTableCellTypeSingleTitle = 0,
    KestoTableCellTypeSingleTwoLabel = 1,
    KestoTableCellTypeSingleLabel = 2,
    KestoTableCellTypeSingleArrow = 3,
    KestoTableCellTypeSingleArrowNoContent = 4,
    KestoTableCellTypeSingleSwitch = 5,
    KestoTableCellTypeSingleImage = 6,
    KestoTableCellTypeSingleImageNoContent = 7,
    KestoTableCellTypeSingleImageNoContentNoBadge = 8,
    KestoTableCellTypeMultilineTwoLabel = 9,
    KestoTableCellTypeMultilineImage = 10,
    KestoTableCellTypeMultilineImageNoArrow = 11,
    KestoTableCellTypeMultilineButton = 12,
};

// Held by shared_ptr (the switch rows hold it weakly).
class KestoTableViewCellManage : public platform::Object, public std::enable_shared_from_this<KestoTableViewCellManage> {
public:
    std::function<void(bool)> switchBlcok;
    std::shared_ptr<KestoSingleTitleViewCell> singleTitleCell;
    std::shared_ptr<KestoSingleTwoLableTableViewCell> singleTwoTableCell;
    std::shared_ptr<KestoSingleArrowHeadTableViewCell> singleArrowCell;
    std::shared_ptr<KestoSingleImageTableViewCell> singleImageCell;
    std::shared_ptr<KestoSingleSwitchTableViewCell> singleSwitchCell;
    std::shared_ptr<KestoMultilineTwoLabCell> multilineTwoLabCell;
    std::shared_ptr<KestoMultlineButtonCell> multlineButtonCell;
    std::shared_ptr<KestoMultlineImageCell> multlineImageCell;
    std::int64_t currentTableCellType = 0;

    // A new row of the kind (which becomes the current kind, also when it is none); null for a
    // value that is no kind, or when the layouts are missing.
    std::shared_ptr<platform::ui::TableViewCell> getTableCell(std::int64_t type);
    // The first object of the layout of that name; null when the layouts are missing.
    std::shared_ptr<platform::Object> createTableCell(std::string_view name);

    // To the current row, as its kind allows; getters give "" or null otherwise.
    void setFileNameText(std::string text);
    std::string getFileNameText() const;
    void setContentText(std::string text);
    std::string getContentText() const;
    void setArrowIconeName(std::string_view imageName);
    void setArrowIconeImage(const platform::Image& image);
    void setHeadIconeName(std::string_view imageName);
    void setHeadIconeImage(const platform::Image& image);
    std::shared_ptr<platform::ui::Label> getTableFileNameObject() const;
    std::shared_ptr<platform::ui::ImageView> getTableHeadIconeObject() const;
    // To the last title row and the last multi-line button row made, whatever the current kind.
    void setTitleText(std::string text);
    std::string getTitleText() const;
    std::shared_ptr<platform::ui::View> getMultlineCtrlViewObject() const;

private:
    std::shared_ptr<platform::ui::Label> contentLabel() const;
    std::shared_ptr<platform::ui::ImageView> arrowView() const;
};
