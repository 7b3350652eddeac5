// The kit's arrow popover: a rounded bubble with a triangular arrow pointing at a view or a point,
// holding any content view, over an overlay that closes it when tapped. It opens above or below
// its target, whichever has room, stays inside its container horizontally and grows from the arrow
// tip. It also offers a ready-made menu of icon-and-title rows reporting the chosen row. One shared
// popover serves the class operations. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Control;
class ImageView;
class Label;
}  // namespace platform::ui

enum KestoPopoverPosition : std::uint64_t { KestoPopoverPositionAbove = 1, KestoPopoverPositionBelow = 2 };

class PopTableViewCell : public platform::ui::TableViewCell {
public:
    explicit PopTableViewCell(const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& popCellImageView() const { return popCellImageView_; }
    const std::shared_ptr<platform::ui::Label>& popCellLabel() const { return popCellLabel_; }

private:
    std::shared_ptr<platform::ui::ImageView> popCellImageView_;
    std::shared_ptr<platform::ui::Label> popCellLabel_;
};

class KestoPopover : public platform::ui::View,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
public:
    using Callback = std::function<void(std::int64_t index)>;
    using Strings = std::vector<std::string>;

    // The shared popover, made on first use.
    static const std::shared_ptr<KestoPopover>& sharePopover();
    // The shared popover at the target, in the key window.
    static std::shared_ptr<KestoPopover> showAtView(const std::shared_ptr<platform::ui::View>& atView,
                                                    const std::shared_ptr<platform::ui::View>& contentView);
    // A menu table of 150 × 220 as the content.
    static std::shared_ptr<KestoPopover> showMoreWithTitles(const Strings& titles, const Strings& images,
                                                            const std::shared_ptr<platform::ui::View>& atView,
                                                            Callback callBack);
    // A content view of the caller's; a table view becomes the menu.
    static std::shared_ptr<KestoPopover> showMoreWithTitlesWithView(const Strings& titles, const Strings& images,
                                                                    const std::shared_ptr<platform::ui::View>& atView,
                                                                    const std::shared_ptr<platform::ui::View>& withView,
                                                                    Callback callBack);
    // Closes the shared popover.
    static void dismiss();

    KestoPopover();

    void showAtViewInView(const std::shared_ptr<platform::ui::View>& atView,
                          const std::shared_ptr<platform::ui::View>& contentView,
                          const std::shared_ptr<platform::ui::View>& inView);
    // Hint 0: the side with more room; 1: above; any other: below (when both sides fit).
    void showAtViewPopoverPostion(const std::shared_ptr<platform::ui::View>& atView, std::uint64_t hint,
                                  const std::shared_ptr<platform::ui::View>& contentView,
                                  const std::shared_ptr<platform::ui::View>& inView);
    // The arrow tip at `point` of the container.
    void showAtPoint(platform::Point point, std::uint64_t position, const std::shared_ptr<platform::ui::View>& contentView,
                     const std::shared_ptr<platform::ui::View>& inView);
    // Closes this popover; nothing when it is not shown.
    void hide();
    // For the next showing only.
    void setArrowVerticalOffset(double offset) { fixArrowOffset_Y_ = offset; }
    // The view stays clear; the colour fills the bubble.
    void setBackgroundColor(platform::Color color) override;
    // Non-empty lists replace the menu's.
    void setTableTitlesBy(const Strings& titles);
    void setTableImagesBy(const Strings& images);
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return 44;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    platform::Size arrowSize = {18, 10};
    double cornerRadius = 5;
    platform::Color contentColor = platform::Color::white();
    double animationIn = 0.4;
    double animationOut = 0.3;
    bool animationSpring = true;
    // 0: black at 50 %; 1: clear; other: no colour.
    std::uint64_t maskType = 0;
    double betweenAtViewAndArrowHeight = 10;
    double sideEdge = 10;
    platform::EdgeInsets contentInset;
    bool showSepLine = true;
    platform::Color sepLineColor = platform::Color::rgb(229, 229, 229);

    double fixArrowOffset_Y() const { return fixArrowOffset_Y_; }
    std::uint64_t popoverPosition() const { return popoverPosition_; }
    platform::Point arrowShowPoint() const { return arrowShowPoint_; }
    platform::Rect contentViewFrame() const { return contentViewFrame_; }
    std::shared_ptr<platform::ui::View> containerView() const { return containerView_.lock(); }
    std::shared_ptr<platform::ui::View> contentView() const { return contentView_.lock(); }
    const std::shared_ptr<platform::ui::Control>& blackOverlay() const { return blackOverlay_; }
    const Strings& tableTitles() const { return tableTitles_; }
    const Strings& tableImages() const { return tableImages_; }

private:
    void show();
    void setup();

    double fixArrowOffset_Y_ = 0;
    bool isiOS7_ = true;
    std::weak_ptr<platform::ui::View> containerView_;
    std::weak_ptr<platform::ui::View> contentView_;
    std::uint64_t popoverPosition_ = 0;
    platform::Point arrowShowPoint_;
    platform::Rect contentViewFrame_;
    std::shared_ptr<platform::ui::Control> blackOverlay_;
    Strings tableTitles_;
    Strings tableImages_;
    Callback callback_;
};
