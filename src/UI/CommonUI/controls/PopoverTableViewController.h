// A one-section menu table shown in an arrow popover on the file list screens. One class serves
// four menus, told apart by whichItem: 0 the file type filter, 1 the "more" actions, 2 the choice
// between sorting and filtering, 3 the sort menu. Rows are dictionaries with "textKey" (title),
// "imageKey" (a PopoverRowImage) and "tagKey" (number). A choice closes the hosting popover and
// is then reported to the delegate, which is held weakly and looked up before each call. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class PopoverController;
}  // namespace platform::ui

// What a row's "imageKey" holds.
class PopoverRowImage : public platform::Object {
public:
    explicit PopoverRowImage(platform::Image image) : image(std::move(image)) {}
    platform::Image image;
};

class popoverTableDelegate {
public:
    virtual ~popoverTableDelegate() = default;
    virtual void moreActionWithTag(int tag) {}
    virtual void fileTypeActionWithTag(int tag) {}
    virtual void sortActionDelegate(std::int64_t sortType) {}
    // The current sort type; none: this delegate does not answer it.
    virtual std::optional<std::int64_t> getSoryTypeDelegate() { return std::nullopt; }
    virtual void fileOperTypeWithIndex(std::int64_t index) {}
};

class PopoverTableCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "PopoverTableCell";
    static constexpr const char* kReuseIdentifier = "Cell";
    PopoverTableCell();
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::ImageView> centerImageView;
    std::shared_ptr<platform::ui::Label> centerTitle;
};

class PopoverSortFileCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "PopoverSortFileCell";
    PopoverSortFileCell();

    std::shared_ptr<platform::ui::Button> sortBtn;
    std::shared_ptr<platform::ui::Label> centerTitle;
};

class PopoverTableViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    enum Kind { FileType = 0, MoreActions = 1, SortOrFilter = 2, Sort = 3 };
    static constexpr double kRowHeight = 44;

    explicit PopoverTableViewController(platform::ui::TableView::Style style = platform::ui::TableView::Style::Plain);
    ~PopoverTableViewController() override;

    // Replaces the rows; none keeps them.
    void setTableCellData(std::optional<std::vector<platform::Value>> rows);
    const std::shared_ptr<platform::ui::TableView>& tableView();

    // The sort image of a row tag for the current sort type: "fileAsc.png" when it is the tag's
    // first type, else "fileDes.png"; none without a delegate that answers the sort type.
    platform::Image getCellSortImage(std::int64_t tag);
    // From a number (its value), a button (its tag) or anything else (0).
    void sortAction(const platform::Value& sender);
    void sortAction(const platform::ui::Button& sender);

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    int whichItem = FileType;
    std::weak_ptr<popoverTableDelegate> popoverDelegate;
    std::shared_ptr<platform::ui::PopoverController> hostPopoverCtr;
    std::optional<platform::Color> popoverTbBaseColor;
    std::vector<platform::Value> dataArray;

private:
    void sortWithTag(std::int64_t tag);
    void dismissHost();

    platform::ui::TableView::Style style_;
    std::shared_ptr<platform::ui::TableView> tableView_;
};

// A popover background without an arrow and without content insets.
class UIDefinePopoverBackgroundView : public platform::ui::View {
public:
    using View::View;

    static double arrowBase() { return 0; }
    static double arrowHeight() { return 0; }
    static platform::EdgeInsets contentViewInsets() { return {0, 0, 0, 0}; }
    static bool wantsDefaultContentAppearance() { return true; }

    unsigned arrowDirection = 0;
    double arrowOffset = 0;
};
