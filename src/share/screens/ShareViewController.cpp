/*
 * Builds and runs a small share menu whose rows are matched by position: the name array, the image
 * array and the type numbers all follow the same order. The registered nib builder creates the
 * table and stores it on the controller. viewDidLoad then fills the names, sizes the popover
 * content and connects itself as data source and delegate. From there the table asks for cells,
 * which come from the second builder, and a tap turns the row into a type for the weakly held
 * listener.
 */
#include "share/screens/ShareViewController.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(ShareViewController, "ShareViewController", "UIViewController");
CV_REGISTER_CLASS(ShareMenuCell, "ShareMenuCell", "UITableViewCell");

using platform::Rect;
using platform::ui::View;

namespace {

// Same order as getCreateNameArray; a change to one needs the same change in the other, and in the
// row limit of the selection handler.
constexpr const char* kRowImages[] = {"share_weixin.png", "share_pengyouquan.png", "share_yixin.png", "share_yixinfriend.png"};
constexpr int kFirstType = 5;

CV_REGISTER_NIB("ShareViewController", [](const std::shared_ptr<platform::Object>& owner) {
    // With an owner of another type the cast gives null: the views are still built and returned,
    // but no controller is given them.
    const auto menu = std::dynamic_pointer_cast<ShareViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, ShareViewController::kWidth, ShareViewController::kRowHeight * 4));
    root->setBackgroundColor(platform::Color::white());
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(table);
    if (menu) {
        menu->contentView = root;
        menu->myTableView = table;
    }
    return platform::ui::Nib::Objects{root};
});

CV_REGISTER_NIB("ShareMenuCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<ShareMenuCell>();
    cell->setFrame(Rect(0, 0, ShareViewController::kWidth, ShareViewController::kRowHeight));
    cell->imgView = std::make_shared<platform::ui::ImageView>(Rect(12, 12, 36, 36));
    // The name starts 10 points after the image (12 + 36 + 10 = 58) and is 160 - 64 = 96 wide, so
    // it ends at 154 and leaves 6 points at the right edge.
    cell->lable_name = std::make_shared<platform::ui::Label>(Rect(58, 0, ShareViewController::kWidth - 64, ShareViewController::kRowHeight));
    cell->lable_name->setFont(platform::Font::system(15));
    cell->lable_name->setTextColor(platform::Color::white(0.2));
    cell->contentView()->addSubview(cell->imgView);
    cell->contentView()->addSubview(cell->lable_name);
    return platform::ui::Nib::Objects{cell};
});

}  // namespace

// The same name is passed when cells are dequeued, so the two must stay equal for rows to be
// reused.
ShareMenuCell::ShareMenuCell() : TableViewCell(Style::Default, kNibName) {}

ShareViewController::ShareViewController(std::string nibName) : ViewController(std::move(nibName)) {}

std::vector<std::string> ShareViewController::getCreateNameArray() { return {"微信", "微信朋友圈", "易信", "易信朋友圈"}; }

void ShareViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // 160 by 240, exactly four rows of 60. Scrolling is off, so a fifth row would be out of reach
    // unless this height and the root view's height grow with it.
    setPreferredContentSize({kWidth, kRowHeight * 4});
    // Filled before reloadData, since the row count is read from this array.
    shareNameArray = getCreateNameArray();
    if (!myTableView) return;
    myTableView->setScrollEnabled(false);
    // shared_from_this needs the controller to be owned by a shared_ptr already, so it has to be
    // created with make_shared or the like.
    const auto self = std::static_pointer_cast<ShareViewController>(shared_from_this());
    myTableView->setDataSource(self);
    myTableView->setDelegate(self);
    myTableView->reloadData();
}

std::int64_t ShareViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(shareNameArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> ShareViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ShareMenuCell>(tableView.dequeueReusableCell(ShareMenuCell::kNibName));
    if (!cell) {
        const auto objects = platform::ui::Nib::load(ShareMenuCell::kNibName);
        if (!objects.empty()) cell = std::dynamic_pointer_cast<ShareMenuCell>(objects.front());
    }
    // A plain cell stands in when the nib gives none, so the table never receives a null cell.
    if (!cell) return std::make_shared<platform::ui::TableViewCell>();
    // A negative row turns into a huge unsigned value and fails both range checks below, which
    // leaves the cell's text and image untouched.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < shareNameArray.size()) cell->lable_name->setText(shareNameArray[row]);
    if (row < std::size(kRowImages)) cell->imgView->setImage(platform::Image::named(kRowImages[row]));
    return cell;
}

void ShareViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    // Row 0 gives 5 and row 3 gives 8; a row outside 0 to 3 gives 0, which is still sent to the
    // listener.
    const int type = indexPath.row >= 0 && indexPath.row < 4 ? static_cast<int>(indexPath.row) + kFirstType : 0;
    // The locked pointer keeps the listener alive for the length of the call; if it is already
    // gone, the tap only clears the selection.
    if (const auto listener = delegate()) listener->selectMenuType(type);
    tableView.deselectRowAtIndexPath(indexPath, false);
}
