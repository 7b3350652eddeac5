// The rows of the table-based file lists: ShareFileCell (the "FileListCell" layout, also the row
// view of the list-framework file rows), its sibling ShareFileCell_StarFile of the older starred
// list, the plain FileMangerCell and the scrolling tool strip FileManageToolView. What a row shows
// is decided by its owner; the cells keep their parts, their marks and the single-select button.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"

class FBProgressView;
class RemoteImageView;
class UICircleProgressView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class ShareFileCell : public platform::ui::TableViewCell, public MutilSelectAware {
public:
    using ButtonPtr = std::shared_ptr<platform::ui::Button>;
    using LabelPtr = std::shared_ptr<platform::ui::Label>;

    // The name label's layout: a one-line label this high at this top.
    static constexpr double kNameTop = 10;
    static constexpr double kNameHeight = 21;

    explicit ShareFileCell(std::string reuseIdentifier = "FileListCell");
    ~ShareFileCell() override;

    // System folders: the synchronised folder 0 and -10 ... -16.
    static bool isSystemFile(std::int64_t fileId);

    void awakeFromNib();
    void prepareForReuse() override;
    void layoutSubviews() override;
    void setEditing(bool editing, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    // After every layout; nothing here.
    virtual void layoutSubviewsFrame() {}
    // The name within the room left of the shown buttons, the time and size line under it. A row
    // narrower than kCompactWidth (the tablet's list column) is laid out compactly: the texts start
    // right after the icon, the name takes one line, and the time and the size each take a line of
    // their own, all within the row's height. A wider row has the time and the size side by side,
    // each whole. In any row the heart takes the download button's place at the row's end when that
    // button draws nothing (placeHeart).
    void placeTextLines();
    static constexpr double kDetailTop = 33;
    static constexpr double kSizeWidth = 70;
    static constexpr double kSizeGap = 6;
    static constexpr double kCompactWidth = 300;
    static constexpr double kCompactTextGap = 6;
    static constexpr double kCompactNameHeight = 18;
    static constexpr double kCompactDetailHeight = 17;

    void setCustomSelected(bool selected);
    bool customSelected() const { return customSelected_; }
    void setSingleSelect(bool selected);
    bool singleSelected() const { return singleSelected_; }
    void setSingleSelectEnable(bool enable);
    // Adds the single-select button ("单选") at the frame of the content view, off until a list
    // turns it on, a tap toggling the row's single selection.
    void addSingleSelectButton(const platform::Rect& frame, unsigned autoresizing);
    bool disableSingelSelect() const { return disableSingelSelect_; }
    void clickSingleSelect();
    // The selection lists call it when they wrap the row in a tick container.
    void processEnableMutilSelect(bool multiple) override;

    // Subviews, in the layout's order.
    std::shared_ptr<RemoteImageView> iconView;
    LabelPtr nameLabel;
    LabelPtr prepTimeLabel;
    LabelPtr fileSizeLabel;
    std::shared_ptr<UICircleProgressView> progressView;
    LabelPtr shareLabel;
    ButtonPtr startFavorite;
    std::shared_ptr<FBProgressView> dlProgressView;
    std::shared_ptr<platform::ui::ImageView> playingImgView;
    std::shared_ptr<platform::ui::ImageView> lineImgView;
    ButtonPtr downButton;
    ButtonPtr selectButton;
    bool isFile = false;
    std::int64_t fileId = 0;
    std::shared_ptr<platform::ui::View> customBackground;
    double oriNameLabelTop = 0;
    double oriNameLabelHigh = 0;
    // The time label's width in the layout (system folders widen it to the row).
    double oriTimeLabelWidth = 0;
    // A system folder's description: the time label is as wide as the row at each layout.
    bool timeLabelSpansRow = false;
    ButtonPtr heartedIconButton;
    LabelPtr shareType;
    LabelPtr shareStatus;
    std::function<void(bool)> onSingelSelect;
    // The time label's left edge from its anchor (the layout's constraint).
    double constraintsForTimeLeftEdge = 20;
    std::weak_ptr<platform::ui::Button> singleSelBtn;
    std::weak_ptr<platform::ui::View> bottomLine;

private:
    // Tablets, while editing: the parts under the selection colour stay clear.
    void clearUnderSelection();
    void placeCompactTextLines(double limit);
    // The download button shares the heart's action (both star the row) and draws no picture of
    // its own: it lies over the heart, which moves into its place at the row's end, leaving its
    // room to the texts; a download button given a picture puts the heart back beside it.
    void placeHeart();

    // How far the heart was moved right onto the download button (0: where the layout put it).
    double heartShift_ = 0;

    bool customSelected_ = false;
    bool singleSelected_ = false;
    bool disableSingelSelect_ = false;
};

// The older starred list's row: the same parts up to the select button, with a separator line.
class ShareFileCell_StarFile : public platform::ui::TableViewCell {
public:
    explicit ShareFileCell_StarFile(std::string reuseIdentifier = "ShareFileCell_StarFile");
    ~ShareFileCell_StarFile() override;

    void awakeFromNib();
    void prepareForReuse() override;
    void layoutSubviews() override;
    virtual void layoutSubviewsFrame() {}
    void setEditing(bool editing, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void setCustomSelected(bool selected);
    bool customSelected() const { return customSelected_; }

    std::shared_ptr<RemoteImageView> iconView;
    std::shared_ptr<platform::ui::Label> nameLabel;
    std::shared_ptr<platform::ui::Label> prepTimeLabel;
    std::shared_ptr<platform::ui::Label> fileSizeLabel;
    std::shared_ptr<UICircleProgressView> progressView;
    std::shared_ptr<platform::ui::Label> shareLabel;
    std::shared_ptr<platform::ui::Button> startFavorite;
    std::shared_ptr<FBProgressView> dlProgressView;
    std::shared_ptr<platform::ui::ImageView> playingImgView;
    std::shared_ptr<platform::ui::ImageView> lineImgView;
    std::shared_ptr<platform::ui::Button> downButton;
    std::shared_ptr<platform::ui::Button> selectButton;
    bool isFile = false;
    std::shared_ptr<platform::ui::View> customBackground;
    double oriNameLabelTop = 0;
    double oriNameLabelHigh = 0;
    std::shared_ptr<platform::ui::View> separatorLine;

private:
    // Tablets, while editing: the parts under the selection colour stay clear.
    void clearUnderSelection();

    bool customSelected_ = false;
};

// A plain row whose image and text sit 10 points further right.
class FileMangerCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void layoutSubviews() override;
};

// A strip of tool buttons that scrolls sideways, with a marker at each side that has more buttons.
class FileManageToolView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
public:
    // Builds nothing (the strip comes only from a layout).
    explicit FileManageToolView(const platform::Rect& frame);
    // The layout's creation: the strip and both markers.
    static std::shared_ptr<FileManageToolView> initWithCoder(const platform::Rect& frame);

    void setToolViewButtonItems(const std::shared_ptr<platform::ui::View>& buttons);
    void toDecideBtnHidden();
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

    std::shared_ptr<platform::ui::ScrollView> toolScrollView;
    std::shared_ptr<platform::ui::Button> leftBtn;
    std::shared_ptr<platform::ui::Button> rightBtn;
};
