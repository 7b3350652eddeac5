/*
 * Fills a popover menu from row dictionaries and turns a tap into one delegate call. whichItem
 * decides both which cell class a row gets and which delegate method reports the choice. In the
 * sort menu, a tap on the row and a tap on its button both end in sortWithTag, which works out the
 * next sort type from the delegate's current one. The other kinds close the popover and then
 * report the row's tag or index. The view is built on demand by loadView, which needs the
 * controller to be owned by a shared_ptr.
 */
#include "UI/CommonUI/controls/PopoverTableViewController.h"

#include <algorithm>

#include "CmnLib/UIUtil.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/popover_controller.h"

CV_REGISTER_CLASS(PopoverTableViewController, "PopoverTableViewController", "UITableViewController");
CV_REGISTER_CLASS(PopoverTableCell, "PopoverTableCell", "UITableViewCell");
CV_REGISTER_CLASS(PopoverSortFileCell, "PopoverSortFileCell", "UITableViewCell");
CV_REGISTER_CLASS(UIDefinePopoverBackgroundView, "UIDefinePopoverBackgroundView", "UIPopoverBackgroundView");

using platform::Rect;
using platform::Value;

namespace {

// Starting width of a row; the cells adapt to the real width through layoutSubviews or their
// autoresizing masks.
constexpr double kPopoverCellWidth = 200;

CV_REGISTER_NIB(PopoverTableCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<PopoverTableCell>()};
});

CV_REGISTER_NIB(PopoverSortFileCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<PopoverSortFileCell>()};
});

// The two sort types of a row tag: chosen once, then alternating.
struct PopoverSortPair {
    std::int64_t first, second;
};

// Tags 1 to 3 share out the sort types 1 to 6, each type in exactly one pair, so a current type
// belongs to one row only. Any other tag has no pair: its image is then "fileDes.png" and choosing
// it reports the current type unchanged.
std::optional<PopoverSortPair> popoverSortPair(std::int64_t tag) {
    switch (tag) {
        case 1: return PopoverSortPair{2, 5};
        case 2: return PopoverSortPair{3, 6};
        case 3: return PopoverSortPair{1, 4};
        default: return std::nullopt;
    }
}

std::shared_ptr<platform::ui::Label> popoverTitleLabel(const Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(15));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    return label;
}

}  // namespace

// The reuse identifier given here must be the one the table is asked for when dequeuing, or no
// cell of this class would be found for reuse. The white title colour is a default that the
// controller's popoverTbBaseColor replaces when it is set.
PopoverTableCell::PopoverTableCell() : TableViewCell(Style::Default, kReuseIdentifier) {
    setFrame({0, 0, kPopoverCellWidth, PopoverTableViewController::kRowHeight});
    // The rows stand on the popover's coloured panel.
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    centerImageView = std::make_shared<platform::ui::ImageView>(Rect(12, 10, 24, 24));
    centerImageView->setContentMode(platform::ui::ContentMode::Center);
    contentView()->addSubview(centerImageView);
    centerTitle = popoverTitleLabel(Rect(44, 0, kPopoverCellWidth - 56, PopoverTableViewController::kRowHeight));
    centerTitle->setTextColor(platform::Color::white());
    contentView()->addSubview(centerTitle);
}

// The picture at the left, the title in the rest of the row, whatever width the menu has.
void PopoverTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    // At the usual height of 44 the picture sits at (44 - 24) / 2 = 10, as in the constructor.
    centerImageView->setFrame({12, (bounds.height() - 24) / 2, 24, 24});
    // The 56 is 44 to the left of the title plus 12 to the right. A row 300 wide gives a title of
    // 244; the lower limit of 0 keeps rows narrower than 56 from getting a negative width.
    centerTitle->setFrame({44, 0, std::max(0.0, bounds.width() - 56), bounds.height()});
}

PopoverSortFileCell::PopoverSortFileCell() : TableViewCell(Style::Default, kNibName) {
    setFrame({0, 0, kPopoverCellWidth, PopoverTableViewController::kRowHeight});
    // At the starting width of 200 the title spans 12 to 144 and the button 148 to 192. As the row
    // widens, the title grows and the button keeps its distance from the right edge.
    centerTitle = popoverTitleLabel(Rect(12, 0, kPopoverCellWidth - 68, PopoverTableViewController::kRowHeight));
    contentView()->addSubview(centerTitle);
    sortBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                     Rect(kPopoverCellWidth - 52, 0, 44, PopoverTableViewController::kRowHeight));
    sortBtn->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    sortBtn->setAccessibilityLabel("sortBtn");
    contentView()->addSubview(sortBtn);
}

PopoverTableViewController::PopoverTableViewController(platform::ui::TableView::Style style) : style_(style) {}

PopoverTableViewController::~PopoverTableViewController() {
    dataArray.clear();
    hostPopoverCtr.reset();
    popoverTbBaseColor.reset();
}

// The table itself is the controller's view, with the controller as its data source and delegate.
// Its clear background lets the popover's panel show between and behind the rows.
void PopoverTableViewController::loadView() {
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, kPopoverCellWidth, kRowHeight), style_);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setBackgroundColor(platform::Color::clear());
    const auto self = std::static_pointer_cast<PopoverTableViewController>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    setView(tableView_);
}

// Loads the view first, since tableView_ is null until loadView has run.
const std::shared_ptr<platform::ui::TableView>& PopoverTableViewController::tableView() {
    loadViewIfNeeded();
    return tableView_;
}

unsigned PopoverTableViewController::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskPortrait;
}

// An empty list, unlike none, clears the menu. The table is not told to reload here.
void PopoverTableViewController::setTableCellData(std::optional<std::vector<Value>> rows) {
    if (rows) dataArray = std::move(*rows);
}

std::int64_t PopoverTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(dataArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> PopoverTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    const auto self = shared_from_this();
    std::shared_ptr<platform::ui::TableViewCell> cell;
    std::shared_ptr<platform::ui::Label> title;
    std::shared_ptr<PopoverSortFileCell> sortCell;
    std::shared_ptr<PopoverTableCell> plainCell;
    if (whichItem == Sort) {
        // The cast gives null both when nothing can be reused and when the cell is of another
        // class; a new one is then made from the registered layout.
        sortCell = std::dynamic_pointer_cast<PopoverSortFileCell>(tableView.dequeueReusableCell(PopoverSortFileCell::kNibName));
        if (!sortCell) sortCell = platform::ui::Nib::instantiate<PopoverSortFileCell>(PopoverSortFileCell::kNibName, self);
        cell = sortCell;
        title = sortCell->centerTitle;
    } else {
        plainCell = std::dynamic_pointer_cast<PopoverTableCell>(tableView.dequeueReusableCell(PopoverTableCell::kReuseIdentifier));
        if (!plainCell) plainCell = platform::ui::Nib::instantiate<PopoverTableCell>(PopoverTableCell::kNibName, self);
        cell = plainCell;
        title = plainCell->centerTitle;
    }
    if (popoverTbBaseColor && title) title->setTextColor(*popoverTbBaseColor);

    const std::size_t row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the data or one that is not a dictionary gets its cell without title, tag or
    // image being set from data.
    if (row >= dataArray.size() || !dataArray[row].isDictionary()) return cell;
    const Value& data = dataArray[row];
    cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
    if (title) title->setText(data["textKey"].toText());
    if (sortCell) {
        const std::int64_t tag = data["tagKey"].toInt();
        sortCell->sortBtn->setTag(tag);
        sortCell->sortBtn->setImage(getCellSortImage(tag));
        const auto weak = std::weak_ptr(std::static_pointer_cast<PopoverTableViewController>(self));
        // The tag is read from the button at the time of the touch, not captured, so a reused cell
        // acts for the row it shows now. The handler holds the menu weakly because the menu owns
        // the table that holds these buttons.
        sortCell->sortBtn->addTarget(self, "sortAction:", platform::ui::ControlEvents::TouchUpInside,
                                     [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                         if (const auto menu = weak.lock()) menu->sortWithTag(sender.tag());
                                     });
    } else if (const auto image = data["imageKey"].asObject<PopoverRowImage>()) {
        plainCell->centerImageView->setImage(image->image);
    }
    return cell;
}

// With a current type of 2, tags 1, 2 and 3 give "fileAsc.png", "fileDes.png" and "fileDes.png";
// with 5, the second type of tag 1, all three give "fileDes.png".
platform::Image PopoverTableViewController::getCellSortImage(std::int64_t tag) {
    const auto delegate = popoverDelegate.lock();
    const auto current = delegate ? delegate->getSoryTypeDelegate() : std::nullopt;
    if (!current) return {};
    const auto pair = popoverSortPair(tag);
    return UIUtil::imageWithName(pair && *current == pair->first ? "fileAsc.png" : "fileDes.png");
}

void PopoverTableViewController::sortAction(const Value& sender) {
    // 0 has no sort pair, so a sender that is not a number leads to the current type being
    // reported again.
    sortWithTag(sender.isNumber() ? sender.toInt() : 0);
}

void PopoverTableViewController::sortAction(const platform::ui::Button& sender) { sortWithTag(sender.tag()); }

// Without a current sort type it returns at once, leaving the popover open and reporting nothing.
void PopoverTableViewController::sortWithTag(std::int64_t tag) {
    const auto delegate = popoverDelegate.lock();
    const auto current = delegate ? delegate->getSoryTypeDelegate() : std::nullopt;
    if (!current) return;
    std::int64_t next = *current;
    // For tag 1, with the pair 2 and 5, a current type of 2 gives 5, while 5 or a type of another
    // row such as 3 gives 2.
    if (const auto pair = popoverSortPair(tag)) next = *current == pair->first ? pair->second : pair->first;
    dismissHost();
    // The host may have let the delegate go while the popover closed.
    if (const auto still = popoverDelegate.lock()) still->sortActionDelegate(next);
}

void PopoverTableViewController::dismissHost() {
    if (hostPopoverCtr) hostPopoverCtr->dismissPopoverAnimated(true);
}

void PopoverTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                   const platform::ui::IndexPath& indexPath) {
    const std::size_t row = static_cast<std::size_t>(indexPath.row);
    const Value* data = row < dataArray.size() ? &dataArray[row] : nullptr;
    // Rows that are not dictionaries are never supplied by the hosts; a choice of one is ignored.
    if (!data || !data->isDictionary()) return;
    const Value tag = (*data)["tagKey"];
    switch (whichItem) {
        // sortWithTag closes the popover itself, so it is not dismissed here.
        case Sort: sortAction(tag); return;
        // This menu reports the position of the row, not its tag, so the order of the supplied
        // rows matters.
        case SortOrFilter:
            dismissHost();
            if (const auto delegate = popoverDelegate.lock()) delegate->fileOperTypeWithIndex(indexPath.row);
            return;
        case FileType:
        case MoreActions: {
            // Tag and kind are read before the popover closes, so changes made to the rows or to
            // whichItem during the closing cannot alter what is reported.
            const int value = static_cast<int>(tag.toInt());
            const int kind = whichItem;
            dismissHost();
            if (const auto delegate = popoverDelegate.lock()) {
                if (kind == FileType)
                    delegate->fileTypeActionWithTag(value);
                else
                    delegate->moreActionWithTag(value);
            }
            return;
        }
        // An unknown kind closes the popover and reports nothing.
        default: dismissHost(); return;
    }
}
