/*
 * Runs the group search from typed text to list rows and on to the page of a chosen group. A
 * search stores the text and asks GroupSpaceListManager for a page; the answer comes back as a
 * notification, which refills dataListSource. reloadData hands that source to the list worker,
 * which wraps each group as row data for the cells to draw. A tap on a row travels back through
 * the worker's weak delegate to the screen, which pushes the group's page. The screen and its
 * cells are laid out in code and registered under nib names, so those names must match wherever
 * they are used. Answers are handled on the main thread.
 */
#include "groupspace/screens/list/GroupSpacesSearchListWorkerViewController.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpacesSearchListWorkerViewController, "GroupSpacesSearchListWorkerViewController",
                  "CloudListWorkerViewController");
CV_REGISTER_CLASS(GroupSpacesSearchListWorker, "GroupSpacesSearchListWorker", "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceSearchItemWorker, "GroupSpaceSearchItemWorker", "NSObject");
CV_REGISTER_CLASS(GroupSpaceSearchItemWorkerData, "GroupSpaceSearchItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceSearchItemData, "GroupSpaceSearchItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(GroupSpaceSearchCell, "GroupSpaceSearchCell", "GroupSpaceMainViewSubCell");
CV_REGISTER_CLASS(GroupSpaceSearchCellData, "GroupSpaceSearchCellData", "ListBaseData");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

constexpr double kSearchBarTop = 20;      // below the status bar
// Must hold everything in the bar: with kSearchBarTop at 20, the frame runs from 24 to 60 and the
// buttons from 27 to 57. The list begins where this bar ends.
constexpr double kSearchToolsHeight = 64;

// True for a missing, empty or whitespace-only text. A false result therefore guarantees a value,
// which is why callers dereference the optional right after it.
bool searchBlank(const std::optional<std::string>& text) {
    return !text || platform::text::trimWhitespaceAndNewlines(*text).empty();
}

std::shared_ptr<Label> searchRowLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// Icon at the left, the name above the owner, the member count below them, a separator.
Nib::Objects buildSearchCell() {
    auto cell = std::make_shared<GroupSpaceSearchCell>();
    // 320 is only the width the layout is computed at; the autoresizing masks adapt it to the real
    // one. With a height of 65 and an icon of 44, the icon's top is 10.5.
    const double width = 320, height = GroupSpaceSearchItemWorker::kHeight, icon = 44;
    cell->setFrame({0, 0, width, height});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    const double top = (height - icon) / 2;
    cell->spaceImg = std::make_shared<RemoteImageView>(Rect(12, top, icon, icon));
    content->addSubview(cell->spaceImg);
    // 12 + 44 + 12 = 68, so the three stacked labels are 320 - 68 - 12 = 240 wide. The separator
    // starts at the same x.
    const double textX = 12 + icon + 12;
    cell->spaceName = searchRowLabel({textX, 6, width - textX - 12, 20}, 15, Color::rgb(51, 51, 51));
    cell->spaceCreator = searchRowLabel({textX, 26, width - textX - 12, 17}, 12, Color::rgb(153, 153, 153));
    cell->memberCountLabel = searchRowLabel({textX, 43, width - textX - 12, 17}, 12, Color::rgb(153, 153, 153));
    cell->groupMain = searchRowLabel({width - 80, 6, 68, 20}, 12, Color::rgb(153, 153, 153));
    cell->groupMain->setTextAlignment(platform::TextAlignment::Right);
    for (const auto& label : {cell->spaceName, cell->spaceCreator, cell->memberCountLabel, cell->groupMain}) {
        label->setAutoresizingMask(View::FlexibleWidth);
        content->addSubview(label);
    }
    // Has to follow the loop, which gave this label a flexible width like the others. Here it
    // keeps its 68 points and stays at the right edge instead.
    cell->groupMain->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->line = std::make_shared<View>(Rect(textX, height - 0.5, width - textX, 0.5));
    cell->line->setBackgroundColor(Color::rgb(226, 226, 226));
    cell->line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    content->addSubview(cell->line);
    // Comes after spaceImg is set, because awakeFromNib returns at once without it and would leave
    // the icon unrounded.
    cell->awakeFromNib();
    return {cell};
}

// A bar at the top with the framed search bar, the finish and cancel buttons; the list below.
Nib::Objects buildSearchScreen(const std::shared_ptr<platform::Object>& owner) {
    // Null when the owner is of another type; the views are then still built and returned, but no
    // outlet or action is connected. A subclass of the screen passes the cast too.
    const auto screen = std::dynamic_pointer_cast<GroupSpacesSearchListWorkerViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(244, 245, 247));
    auto tools = std::make_shared<View>(Rect(0, 0, 320, kSearchToolsHeight));
    tools->setBackgroundColor(Color::white());
    tools->setAutoresizingMask(View::FlexibleWidth);
    // Spans x from 10 to 210, followed by the buttons at 215 and 265. Only the frame stretches: on
    // a width of 375 it grows from 200 to 255 and both buttons move right by 55.
    auto frame = std::make_shared<View>(Rect(10, kSearchBarTop + 4, 200, 36));
    frame->setAutoresizingMask(View::FlexibleWidth);
    frame->layer()->setBorderWidth(1);
    frame->layer()->setBorderColor(Color::white(0.8));
    // The -4 is just a starting offset; setupSearchBar places the bar again from the actual
    // heights of frame and bar.
    auto bar = std::make_shared<platform::ui::SearchBar>(Rect(0, -4, 200, platform::ui::SearchBar::kHeight));
    bar->setAutoresizingMask(View::FlexibleWidth);
    bar->setAccessibilityLabel("搜索栏");
    frame->addSubview(bar);
    tools->addSubview(frame);
    auto finish = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(215, kSearchBarTop + 7, 45, 30));
    finish->setTitle("搜索");
    finish->setTitleColor(Util::defaultNavigationBtnColor());
    finish->setAutoresizingMask(View::FlexibleLeftMargin);
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(265, kSearchBarTop + 7, 45, 30));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::rgb(102, 102, 102));
    cancel->setAutoresizingMask(View::FlexibleLeftMargin);
    tools->addSubview(finish);
    tools->addSubview(cancel);
    auto line = std::make_shared<View>(Rect(0, kSearchToolsHeight - 0.5, 320, 0.5));
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    line->setAutoresizingMask(View::FlexibleWidth);
    tools->addSubview(line);
    root->addSubview(tools);
    if (screen) {
        screen->setView(root);
        screen->ToolsView = tools;
        screen->contentView = frame;
        screen->groupSearchBar = bar;
        screen->finishBtn = finish;
        screen->cancelBnt = cancel;
        // The screen owns the buttons and the buttons own these closures, so a strong capture
        // would form a cycle and the screen would never be freed.
        const std::weak_ptr<GroupSpacesSearchListWorkerViewController> weak = screen;
        finish->addAction("finishClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->finishClick();
        });
        cancel->addAction("cancel_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->cancel_Click();
        });
    }
    return Nib::Objects{root};
}

}  // namespace

// The name has to equal GroupSpaceSearchItemWorker::cellNibName(), through which newItemView asks
// for the cell. This builder ignores its owner argument, while the screen's builder needs it to
// connect the outlets.
CV_REGISTER_NIB("GroupSpaceSearchCell", [](const auto&) { return buildSearchCell(); });
CV_REGISTER_NIB(GroupSpacesSearchListWorkerViewController::kNibName, buildSearchScreen);

// --- The cell

GroupSpaceSearchCell::GroupSpaceSearchCell() { setReuseIdentifier("GroupSpaceSearchCell"); }

// A radius of 18 on the 44-point icon gives strongly rounded corners, not a full circle, which
// would take 22. Clipping is needed for the image to follow that shape.
void GroupSpaceSearchCell::awakeFromNib() {
    if (!spaceImg) return;
    spaceImg->layer()->setCornerRadius(18);
    spaceImg->setClipsToBounds(true);
}

// Fills the cell from a search result. Data without a group leaves the cell as it is; the list
// worker creates no such rows, since it skips entries that aren't groups.
void GroupSpaceSearchCell::setSearchItemData(const GroupSpaceSearchItemWorkerData& data) {
    if (!data.spaceInf) return;
    const auto& group = *data.spaceInf;
    if (spaceImg) {
        // The placeholder goes in first, so a reused cell doesn't go on showing the previous
        // group's icon while the new one loads or when the group has no icon address.
        spaceImg->setImage(platform::Image::named("setting_user_icon.png"));
        if (!searchBlank(group.groupIconUrl)) spaceImg->loadImageFromURL(*group.groupIconUrl);
    }
    if (spaceName) spaceName->setText(group.groupName.value_or(""));
    // The owner by nickname, else by account.
    if (spaceCreator)
        spaceCreator->setText("群主:" + (searchBlank(group.nickname) ? group.userAccount.value_or("") : *group.nickname));
    if (memberCountLabel) memberCountLabel->setText("群成员:" + std::to_string(group.memberCount));
    // Set on every fill, not only for the last row, so that a cell reused from the end of the list
    // gets its separator back.
    if (line) line->setHidden(data.isLastCell);
}

// The second form uses the same labels with other wording: the creator comes before the fixed text
// and the count is a bare number. For 12 members it shows "12", where setSearchItemData shows
// "群成员:12".
void GroupSpaceSearchCell::setGroupSpaceSearchCellData(const GroupSpaceSearchCellData& data) {
    if (spaceImg) {
        spaceImg->setImage(platform::Image::named("setting_user_icon.png"));
        if (!searchBlank(data.groupIconLink)) spaceImg->loadImageFromURL(data.groupIconLink);
    }
    if (spaceName) spaceName->setText(data.groupName);
    if (spaceCreator) spaceCreator->setText(data.groupCreator + "创建的群");
    if (memberCountLabel) memberCountLabel->setText(std::to_string(data.memCount));
    if (line) line->setHidden(data.isLastCell);
}

CellPtr GroupSpaceSearchItemWorker::newItemView(const IndexPath&) { return Nib::instantiate<GroupSpaceSearchCell>(cellNibName()); }

// Both casts must succeed; a view or data object of another type, or a null one, is ignored and
// the view stays unchanged.
void GroupSpaceSearchItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceSearchCell>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceSearchItemWorkerData>(data);
    if (cell && model) cell->setSearchItemData(*model);
}

// --- The list worker

ItemWorkerMap GroupSpacesSearchListWorker::constructItemWorkerMap() {
    // The key must be the type that constructItemDataList wraps its rows in, as it is what pairs a
    // row with the worker that builds and fills its cell. A new kind of row needs its own entry
    // here.
    return {{BaseAutoTypeItemData::getDataType<GroupSpaceSearchItemData>(), std::make_shared<GroupSpaceSearchItemWorker>()}};
}

// Rebuilds the rows from sourceList(), keeping its order and skipping entries that aren't groups.
// For a source of group A, another object and group B, the section gets two rows and B is marked
// as last.
std::shared_ptr<ListWorkerData> GroupSpacesSearchListWorker::constructItemDataList() {
    auto section = std::make_shared<SectionWorkerData>();
    std::shared_ptr<GroupSpaceSearchItemWorkerData> last;
    for (const auto& entry : sourceList()) {
        auto group = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(entry);
        if (!group) continue;
        auto data = std::make_shared<GroupSpaceSearchItemWorkerData>();
        data->spaceInf = std::move(group);
        section->itemDataList.push_back(GroupSpaceSearchItemData::initWithItemWorkerData(data));
        // The move has to come after the row was created from data, since data is null afterwards.
        last = std::move(data);
    }
    // Marked after the loop because the final source entry may have been skipped; last is the
    // final row really added. It stays null for an empty result.
    if (last) last->isLastCell = true;
    auto list = std::make_shared<ListWorkerData>();
    // The section is added even when it has no rows, so an empty result is one empty section
    // rather than no section.
    list->sectionDataList.push_back(section);
    return list;
}

// The base handles the tap first, then the delegate gets the row's data. The delegate is held
// weakly, so once it is gone the tap goes no further.
void GroupSpacesSearchListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    if (const auto delegate = spaceSearchDelegate.lock()) delegate->didSelectSearchItemData(getItem(indexPath), indexPath);
}

// --- The screen

GroupSpacesSearchListWorkerViewController::GroupSpacesSearchListWorkerViewController()
    : CloudListWorkerViewController(kNibName) {}

// Lets a subclass bring its own layout under another nib name. Code here checks the outlets for
// null before using them, so such a layout may leave some unset.
GroupSpacesSearchListWorkerViewController::GroupSpacesSearchListWorkerViewController(std::string nibName)
    : CloudListWorkerViewController(std::move(nibName)) {}

GroupSpacesSearchListWorkerViewController::~GroupSpacesSearchListWorkerViewController() { observers_.clear(); }

std::shared_ptr<GroupSpacesSearchListWorkerViewController> GroupSpacesSearchListWorkerViewController::initSearch() {
    return std::make_shared<GroupSpacesSearchListWorkerViewController>();
}

// The typed pointer is kept besides the returned one because reloadData needs updateSourceList.
// The worker refers back to the screen weakly, which avoids an ownership cycle. shared_from_this()
// requires that a shared_ptr already owns the screen, so this can't run from a constructor.
std::shared_ptr<ListWorker> GroupSpacesSearchListWorkerViewController::CreateListWorker() {
    groupSpacesSearchListWorker = std::make_shared<GroupSpacesSearchListWorker>();
    groupSpacesSearchListWorker->spaceSearchDelegate =
        std::dynamic_pointer_cast<GroupSpacesSearchListWorkerDelegate>(shared_from_this());
    return groupSpacesSearchListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> GroupSpacesSearchListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void GroupSpacesSearchListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    setRefreshHeaderviewHidden(true);
    if (const auto table = dataTableView()) {
        // The list fills what the bar leaves.
        const auto bounds = view()->bounds();
        // For a view 568 high and the bar of 64, the list starts at 64 and is 504 high. A layout
        // without a bar gives it the whole view.
        const double top = ToolsView ? ToolsView->frame().maxY() : 0;
        table->setFrame({0, top, bounds.width(), bounds.height() - top});
        table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        table->setSeparatorColor(Color::rgb(0, 0, 0, 0.1));
    }
    // Nothing has been searched yet, so a "no results" tip would be wrong here. From then on
    // reloadData decides whether it shows.
    if (const auto tip = emptyTipView()) tip->setHidden(true);
    setupSearchBar();
}

// Dresses the bar and fits it into its frame. It is virtual and takes its placeholder from the
// virtual getSearchTip, so a subclass can change just the text or the whole setup.
void GroupSpacesSearchListWorkerViewController::setupSearchBar() {
    if (!groupSearchBar) return;
    groupSearchBar->setDelegate(std::dynamic_pointer_cast<platform::ui::SearchBarDelegate>(shared_from_this()));
    groupSearchBar->setPlaceholder(getSearchTip());
    groupSearchBar->textField()->setTextColor(Color::white(0.2));
    groupSearchBar->setSearchIconImage(platform::Image::named("searchGroup.png"));
    groupSearchBar->setSearchTextPositionAdjustment({5, 0});
    groupSearchBar->setBarTintColor(Color::white());
    if (contentView) {
        // The bar's own field sits in the middle of its height, inside the frame.
        groupSearchBar->setFrame({0, (contentView->bounds().height() - platform::ui::SearchBar::kHeight) / 2,
                                  contentView->bounds().width(), platform::ui::SearchBar::kHeight});
        // The centring offset is negative when the bar is taller than the frame, and clipping cuts
        // off what sticks out above and below.
        contentView->setClipsToBounds(true);
        // Two percent of the bar's width at this moment: 4 for a width of 200. It isn't recomputed
        // if the width changes later.
        contentView->layer()->setCornerRadius(groupSearchBar->frame().width() * 0.02);
    }
}

void GroupSpacesSearchListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear",
              [&](bool a) { callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, a); }, animated);
    // The screen has its own bar at the top, so the navigation bar is hidden at each appearance,
    // also on return from a pushed page. viewWillDisappear undoes it.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    hideWaitProgress();
}

void GroupSpacesSearchListWorkerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewDidAppear",
              [&](bool a) { callSuper(typeid(CloudListWorkerViewController), "viewDidAppear", [&](bool a) { CloudListWorkerViewController::viewDidAppear(a); }, a); }, animated);
    // The keyboard comes up by itself only the first time. On return from a group's page the flag
    // is still set, so the results stay uncovered.
    if (alreadyAppear) return;
    alreadyAppear = true;
    if (groupSearchBar) groupSearchBar->textField()->becomeFirstResponder();
}

void GroupSpacesSearchListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear",
              [&](bool a) { callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void GroupSpacesSearchListWorkerViewController::addNotification() {
    // A second call while registered does nothing; with two observers each answer would be handled
    // twice.
    if (!observers_.empty()) return;
    const std::weak_ptr<GroupSpacesSearchListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpacesSearchListWorkerViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        SEARCHGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            // An answer on the main thread is handled at once. From any other thread it is posted
            // to the main run loop, as the handler changes views and dataListSource.
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) self->searchGroupspaceNotification(note);
                return;
            }
            // The notification is captured by value because it must outlive this callback. The
            // screen is captured weakly and checked again when the block runs, as it may be gone
            // by then.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->searchGroupspaceNotification(note);
            });
        }));
}

// Emptying the vector also resets the guard in addNotification, so the screen can register again
// later.
void GroupSpacesSearchListWorkerViewController::removeNotification() { observers_.clear(); }

// --- Editing

void GroupSpacesSearchListWorkerViewController::closeKeyboard() {
    if (groupSearchBar) groupSearchBar->resignFirstResponder();
}

bool GroupSpacesSearchListWorkerViewController::searchBarShouldBeginEditing(platform::ui::SearchBar&) {
    // Highlights the frame while editing; clickMaksButton and searchGroupspaceNotification set it
    // back to gray.
    if (contentView) contentView->layer()->setBorderColor(Util::defaultNavigationBtnColor());
    return true;
}

void GroupSpacesSearchListWorkerViewController::searchBarTextDidBeginEditing(platform::ui::SearchBar&) {
    addSearchMaskButton();
}

// Before the first search a faint white veil lies over the list; afterwards black at 30 percent
// dims the results. The switch follows the sending of a search, not its answer.
platform::Color GroupSpacesSearchListWorkerViewController::getMaskColor() const {
    return didSearch ? Color::rgb(0, 0, 0, 0.3) : Color::white(1, 0.3);
}

// Lays a button over the list while the bar is edited, so that a tap there ends editing instead of
// selecting a row. It covers just the table's frame, leaving the search bar and its buttons
// reachable.
void GroupSpacesSearchListWorkerViewController::addSearchMaskButton() {
    const auto table = dataTableView();
    if (!table) return;
    if (!overlayButton) {
        overlayButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, table->frame());
        overlayButton->setAccessibilityLabel("搜索遮罩");
        const std::weak_ptr<GroupSpacesSearchListWorkerViewController> weak =
            std::static_pointer_cast<GroupSpacesSearchListWorkerViewController>(shared_from_this());
        overlayButton->addAction("clickMaksButton:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->clickMaksButton();
        });
    }
    // Frame and colour are set on each call, not only at creation: the table may have been resized
    // and didSearch may have changed since. The superview check keeps the button from being added
    // twice.
    overlayButton->setFrame(table->frame());
    overlayButton->setBackgroundColor(getMaskColor());
    if (!overlayButton->superview()) view()->addSubview(overlayButton);
}

void GroupSpacesSearchListWorkerViewController::removeSearchMaskButton() {
    // Only takes the button off the view; overlayButton keeps it for the next edit.
    if (overlayButton) overlayButton->removeFromSuperview();
}

void GroupSpacesSearchListWorkerViewController::clickMaksButton() {
    closeKeyboard();
    if (contentView) contentView->layer()->setBorderColor(Color::white(0.8));
    removeSearchMaskButton();
}

void GroupSpacesSearchListWorkerViewController::searchBarCancelButtonClicked(platform::ui::SearchBar&) { searchCacelClick(); }

void GroupSpacesSearchListWorkerViewController::searchCacelClick() {
    closeKeyboard();
    removeSearchMaskButton();
}

void GroupSpacesSearchListWorkerViewController::finishClick() {
    // With no text there is nothing to ask for, so the button just ends editing. Otherwise it
    // takes the same path as the keyboard's search key.
    if (!groupSearchBar || Util::isEmptyStr(groupSearchBar->text())) {
        searchCacelClick();
        return;
    }
    searchBarSearchButtonClicked(*groupSearchBar);
}

void GroupSpacesSearchListWorkerViewController::cancel_Click() {
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->popViewController(false);
    }
}

// --- Searching

void GroupSpacesSearchListWorkerViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
    // Stored before the request because refreshTableViewDataSource reads it. Later pages use this
    // copy too, so text typed afterwards has no effect on them until a new search is started.
    searchText = bar.text();
    closeKeyboard();
    removeSearchMaskButton();
    showWaitProgress("");
    refreshTableViewDataSource();
    didSearch = true;
}

// Starts the search over from the first page. The last argument tells the two requests apart:
// false here, true in moreloadTableViewDataSource. Neither waits for a result; it arrives in
// searchGroupspaceNotification.
void GroupSpacesSearchListWorkerViewController::refreshTableViewDataSource() {
    reloading = true;
    pageNum = 1;
    GroupSpaceListManager::instance().searchGroupSpaceWithPageSize(searchText, kPageSize, false);
}

void GroupSpacesSearchListWorkerViewController::moreloadTableViewDataSource() {
    reloading = true;
    // No page number goes with the request; only the flag says that a further page of the same
    // text is wanted.
    GroupSpaceListManager::instance().searchGroupSpaceWithPageSize(searchText, kPageSize, true);
}

// Takes the list in the notification as the full set of rows, replacing the old ones rather than
// appending. The page object is used only for its size: with 14 groups in the list and 4 in the
// page, 14 rows are set and 4 is reported as loaded.
void GroupSpacesSearchListWorkerViewController::searchGroupspaceNotification(const platform::Notification& note) {
    dataListSource.clear();
    if (const auto* list = note.userInfo.at(SEARCHGROUPLISTKEY).asArray())
        for (const auto& entry : *list)
            if (auto group = entry.asObject<CARespGetNewGroupSpaceInfo>()) dataListSource.push_back(std::move(group));
    const auto error = groupspace::errorOf(note.userInfo);
    // A missing error or one with code 0 counts as success. Any other code shows the toast in
    // place of the reload.
    if (error && error->code != 0) showFailToast("网络异常");
    else reloadData();
    if (contentView) contentView->layer()->setBorderColor(Color::white(0.8));
    const auto page = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespSearchGroupSpace>();
    // Reached after success and failure alike, so that loading is ended either way. A missing page
    // or group list counts as 0.
    doneLoadingTableViewData(page && page->groupSpaces ? static_cast<std::int64_t>(page->groupSpaces->size()) : 0);
}

void GroupSpacesSearchListWorkerViewController::reloadData() {
    // The worker must have the new source before the base class reloads, or the table would be
    // rebuilt from the old rows.
    if (groupSpacesSearchListWorker) groupSpacesSearchListWorker->updateSourceList(dataListSource);
    if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    CloudListWorkerViewController::reloadData();
}

void GroupSpacesSearchListWorkerViewController::didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) {
    // Clears the highlight before anything else, so the row doesn't stay selected when no page is
    // opened or when the user comes back.
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto row = std::dynamic_pointer_cast<GroupSpaceSearchItemWorkerData>(data);
    if (!row || !row->spaceInf) return;
    if (const auto navigation = navigationController())
        navigation->pushViewController(GroupSpaceSearchInfoController::initWithListSpaceInfo(row->spaceInf), true);
}
