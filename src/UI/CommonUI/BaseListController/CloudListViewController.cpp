/*
 * Drives a table from a model of sections and rows, and adds pull-to-refresh, loading by page and
 * a progress overlay on top. reloadData replaces the model and makes the table ask again; the
 * table callbacks look rows up through sectionAt and itemAt, then hand them to hooks that choose
 * an identifier and fill the view. Edits change the model first and the table second. For loading,
 * the flags reloading and hasNoMore decide whether a scroll may start another page, and
 * doneLoadingTableViewData settles both when a load ends.
 */
#include "UI/CommonUI/BaseListController/CloudListViewController.h"

#include <algorithm>
#include <set>

#include "UI/CommonUI/BaseListController/CloudListParts.h"
#include "platform/foundation/date.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(ListBaseData, "ListBaseData", "NSObject");
CV_REGISTER_CLASS(BaseItemData, "BaseItemData", "NSObject");
CV_REGISTER_CLASS(BaseListViewController, "BaseListViewController", "KvoBaseController");
CV_REGISTER_CLASS(CloudListViewController, "CloudListViewController", "BaseListViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Nib;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

BaseListViewController::~BaseListViewController() = default;

void BaseListViewController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    // A table that is already set is left as it is, including its data source, delegate and parent
    // view.
    if (dataTableView) return;
    dataTableView = std::make_shared<TableView>(view()->bounds(), TableView::Style::Plain);
    const auto self = std::dynamic_pointer_cast<BaseListViewController>(shared_from_this());
    dataTableView->setDataSource(self);
    dataTableView->setDelegate(self);
    view()->addSubview(dataTableView);
    dataTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
}

// Returns null when there is no model or the index is out of range, so callers need no checks of
// their own. The pointer belongs to the model and must not be kept across reloadData, which
// replaces the model.
SectionData* BaseListViewController::sectionAt(std::int64_t section) const {
    if (!tableViewData || section < 0 || section >= static_cast<std::int64_t>(tableViewData->sectionDataList.size()))
        return nullptr;
    return tableViewData->sectionDataList[static_cast<std::size_t>(section)].get();
}

ObjectPtr BaseListViewController::itemAt(const IndexPath& indexPath) const {
    const auto* section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(section->cellDataList.size()))
        return nullptr;
    return section->cellDataList[static_cast<std::size_t>(indexPath.row)];
}

std::int64_t BaseListViewController::numberOfSectionsInTableView(TableView&) {
    return tableViewData ? static_cast<std::int64_t>(tableViewData->sectionDataList.size()) : 0;
}

std::int64_t BaseListViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t section) {
    const auto* data = sectionAt(section);
    return data ? static_cast<std::int64_t>(data->cellDataList.size()) : 0;
}

// A path outside the model gives a null item, which still goes to both hooks, so
// getCellIdentifierByItem and updateCell have to accept null.
std::shared_ptr<TableViewCell> BaseListViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
    const auto item = itemAt(indexPath);
    auto cell = tableViewCellForIdentifier(tableView, getCellIdentifierByItem(item));
    updateCell(cell, item);
    return cell;
}

std::optional<double> BaseListViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    const auto item = itemAt(indexPath);
    return item ? heightForCellItem(item) : 0;
}

// A section whose headerData is null still gets a view, and updateHeaderView receives the null.
// That happens after deleteItemAtIndexPaths has emptied a section.
std::shared_ptr<View> BaseListViewController::tableViewViewForHeaderInSection(TableView& tableView, std::int64_t section) {
    const auto* data = sectionAt(section);
    if (!data) return nullptr;
    auto view = tableViewHeaderFooterViewForIdentifier(tableView, getHeaderViewIdentifierBySectionData(*data));
    updateHeaderView(view, data->headerData);
    return view;
}

std::shared_ptr<View> BaseListViewController::tableViewViewForFooterInSection(TableView& tableView, std::int64_t section) {
    const auto* data = sectionAt(section);
    if (!data) return nullptr;
    auto view = tableViewHeaderFooterViewForIdentifier(tableView, getFooterViewIdentifierBySectionData(*data));
    updateFooterView(view, data->footerData);
    return view;
}

void BaseListViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    onDidSelectCellItem(itemAt(indexPath), tableView);
}

// The identifier serves both as reuse identifier and as the name to instantiate. A cell is
// recycled only if it carries that same string, as ButtonViewCell does with kNibName. Without an
// identifier a new clear, unselectable cell is made on each call.
std::shared_ptr<TableViewCell> BaseListViewController::tableViewCellForIdentifier(
    TableView& tableView, const std::optional<std::string>& identifier) {
    if (identifier && !identifier->empty()) {
        if (auto cell = tableView.dequeueReusableCell(*identifier)) return cell;
        return Nib::instantiate<TableViewCell>(*identifier, shared_from_this());
    }
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    return cell;
}

// Follows the same scheme as the cells, except that no owner is passed when the view is
// instantiated.
std::shared_ptr<View> BaseListViewController::tableViewHeaderFooterViewForIdentifier(
    TableView& tableView, const std::optional<std::string>& identifier) {
    if (identifier && !identifier->empty()) {
        if (auto view = tableView.dequeueReusableHeaderFooterView(*identifier)) return view;
        return Nib::instantiate<View>(*identifier);
    }
    auto view = std::make_shared<View>();
    view->setBackgroundColor(Color::clear());
    return view;
}

void BaseListViewController::reloadData() {
    // The new model has to be in place before the table reloads, because the table reads its
    // counts and rows back through this object. Without a table the model is still prepared.
    tableViewData = prePareTableViewData();
    if (dataTableView) dataTableView->reloadData();
}

// Finds the first match within a section, but the search goes on through later sections, so an
// item present in sections 0 and 2 is removed from section 2. An item that is not found changes
// nothing.
void BaseListViewController::deleteCellItem(const ObjectPtr& item) {
    if (!tableViewData) return;
    std::optional<IndexPath> found;
    const auto& sections = tableViewData->sectionDataList;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& rows = sections[s]->cellDataList;
        const auto it = std::find(rows.begin(), rows.end(), item);
        if (it != rows.end())
            found = IndexPath::forRow(static_cast<std::int64_t>(it - rows.begin()), static_cast<std::int64_t>(s));
    }
    if (found) deleteItemAtIndexPaths({*found});
}

void BaseListViewController::deleteItemAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    // Highest row first in each section, so that earlier removals do not move later ones.
    std::set<IndexPath> paths;
    // Paths without an item are dropped, and the set merges duplicates; the same path given twice
    // would otherwise erase two rows.
    for (const auto& path : indexPaths)
        if (itemAt(path)) paths.insert(path);
    // With rows 1 and 3 to delete, 3 goes first; erasing 1 first would shift the old row 3 to 2,
    // and the wrong row would go next.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        auto* section = sectionAt(it->section);
        section->cellDataList.erase(section->cellDataList.begin() + static_cast<std::ptrdiff_t>(it->row));
        // The emptied section itself stays in the model, so the indexes of the sections after it
        // do not move.
        if (section->cellDataList.empty()) section->headerData = nullptr;
    }
    // Runs after the model has shrunk, since a table view expects its data source to report the
    // reduced row counts when rows are deleted.
    if (dataTableView && !paths.empty())
        dataTableView->deleteRows({paths.begin(), paths.end()}, TableView::RowAnimation::Automatic);
}

void BaseListViewController::addCellItem(const ObjectPtr& item, std::int64_t section) { addCellItems({item}, section); }

// Appends to the section and redraws just that section; an unknown section is ignored.
void BaseListViewController::addCellItems(const std::vector<ObjectPtr>& items, std::int64_t section) {
    auto* data = sectionAt(section);
    if (!data) return;
    data->cellDataList.insert(data->cellDataList.end(), items.begin(), items.end());
    if (dataTableView) dataTableView->reloadSections({section}, TableView::RowAnimation::Automatic);
}

void BaseListViewController::insertCellItems(const std::vector<ObjectPtr>& items, const IndexPath& indexPath) {
    auto* data = sectionAt(indexPath.section);
    if (!data) return;
    // Limits the row to a valid insertion point: in a section of 4 rows, row 10 becomes 4 and
    // appends, and row -1 becomes 0.
    const auto row = std::clamp<std::int64_t>(indexPath.row, 0, static_cast<std::int64_t>(data->cellDataList.size()));
    data->cellDataList.insert(data->cellDataList.begin() + static_cast<std::ptrdiff_t>(row), items.begin(), items.end());
    if (dataTableView) dataTableView->reloadSections({indexPath.section}, TableView::RowAnimation::Automatic);
}

// --- CloudListViewController ---

CloudListViewController::~CloudListViewController() {
    // The header and the overlay may be held by their parent views beyond this object, so the
    // header loses its delegate and the overlay is taken out of the window here.
    if (refreshHeaderView_) refreshHeaderView_->setDelegate(nullptr);
    if (waitProgHub) waitProgHub->removeFromSuperview();
}

void CloudListViewController::viewDidLoad() {
    // The base class has to run first: it creates the table that the header is placed beneath. The
    // spinner is added last and so lies above the table.
    callSuper(typeid(BaseListViewController), "viewDidLoad", [&] { BaseListViewController::viewDidLoad(); });
    createRefreshHeaderView();
    view()->addSubview(progressInd());
}

// Creates the spinner on first use, already animating and centred; in a view 320 wide its x is
// 150. Later calls return the same object.
const std::shared_ptr<platform::ui::ActivityIndicatorView>& CloudListViewController::progressInd() {
    if (!progressInd_) {
        const Rect b = view()->bounds();
        progressInd_ = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        progressInd_->setFrame({(b.width() - 20) / 2, (b.height() - 20) / 2, 20, 20});
        progressInd_->startAnimating();
        progressInd_->sizeToFit();
        progressInd_->setAutoresizingMask(1 | 4 | 8 | 32);
    }
    return progressInd_;
}

void CloudListViewController::createRefreshHeaderView() {
    const auto scrollView = refreshableScrollView();
    // Makes at most one header, and none while there is no scroll view to place it under.
    if (refreshHeaderView_ || !scrollView) return;
    refreshHeaderView_ = CloudListParts::makeRefreshHeader(
        *view(), *scrollView, getFirstCellHeight(), std::dynamic_pointer_cast<CloudListViewController>(shared_from_this()));
}

void CloudListViewController::viewWillAppear(bool animated) {
    callSuper(typeid(BaseListViewController), "viewWillAppear", [&](bool a) { BaseListViewController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, platform::Image(),
        Util::defaultNavigationBarImage());
    _addNotification();
    // viewWillDisappear takes the delegate away, so it has to be set again each time the screen
    // returns.
    if (refreshHeaderView_)
        refreshHeaderView_->setDelegate(std::dynamic_pointer_cast<CloudListViewController>(shared_from_this()));
    navigationItem()->setRightBarButtonItems(createRightItems());
    reloadTableViewDataSource(false);
}

void CloudListViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(BaseListViewController), "viewWillDisappear", [&](bool a) { BaseListViewController::viewWillDisappear(a); }, animated);
    _removeNotification();
    // Ends a load still marked as running, so that reloading does not stay set and block loads
    // after the screen returns. The number passed is the total of items held, not that of the last
    // page: with a page size of 20, 45 items leave further loading open. The header's delegate is
    // cleared only afterwards.
    if (reloading) doneLoadingTableViewData(static_cast<std::int64_t>(dataSource.size()));
    if (refreshHeaderView_) refreshHeaderView_->setDelegate(nullptr);
}

// The flag pairs this with _removeNotification: a second appearance without a disappearance
// between them does not call addNotification twice, and nothing is removed that was not added.
void CloudListViewController::_addNotification() {
    if (bAddNotify) return;
    bAddNotify = true;
    addNotification();
}

void CloudListViewController::_removeNotification() {
    if (!bAddNotify) return;
    bAddNotify = false;
    removeNotification();
}

void CloudListViewController::reloadData() {
    BaseListViewController::reloadData();
    progressInd()->stopAnimating();
}

void CloudListViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // The highlight is cleared before the selection handler runs, without animation.
    tableView.deselectRowAtIndexPath(indexPath, false);
    BaseListViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
}

// Runs repeatedly during one drag, so reloading is what keeps a single pull past the end from
// starting several loads. Past the end the header is left alone, even when no load starts;
// elsewhere it follows the offset unless a load is running.
void CloudListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (CloudListParts::isScrolledPastEnd(scrollView)) {
        if (reloading || hasNoMore) return;
        moreloadTableViewDataSource();
        // Makes room for the footer of height 20, but only if the call above did start a load.
        if (reloading) scrollView.setContentInset({0, 0, 20, 0});
        return;
    }
    if (reloading || !refreshHeaderView_) return;
    refreshHeaderView_->pullRefreshScrollViewDidScroll(scrollView);
    refreshHeaderView_->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
}

void CloudListViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    // Passed on even during a load; pullRefreshHeaderDidTriggerRefresh ignores a trigger while
    // reloading is set.
    if (refreshHeaderView_) refreshHeaderView_->pullRefreshScrollViewDidEndDragging(scrollView);
}

// Takes the number of items to compare with the page size. With a page size of 20, 7 means the end
// was reached and removes the footer, while 20 keeps loading open; if nothing follows, the next
// call with 0 closes it. The header is reset only if a load was running, but the paging state is
// updated in either case.
void CloudListViewController::doneLoadingTableViewData(std::int64_t n) {
    if (progressInd()->isAnimating()) {
        progressInd()->stopAnimating();
        progressInd()->setHidden(true);
    }
    if (reloading) {
        reloading = false;
        if (refreshHeaderView_) {
            if (const auto scrollView = refreshableScrollView())
                refreshHeaderView_->pullRefreshScrollViewDataSourceDidFinishedLoading(*scrollView);
            refreshHeaderView_->refreshLastUpdatedDate();
        }
    }
    if (n < pageSize()) {
        hasNoMore = true;
        if (dataTableView) dataTableView->setTableFooterView(nullptr);
    } else {
        hasNoMore = false;
        setFooterView();
    }
}

void CloudListViewController::setFooterView() {
    if (!dataTableView) return;
    // Built anew on each call, because the footer's contents are placed for the table's width at
    // that moment.
    loadFooterView_ = CloudListParts::makeLoadFooterView(dataTableView->bounds().width());
    dataTableView->setTableFooterView(loadFooterView_);
}

void CloudListViewController::showWaitProgressWithTip(const std::string& tip) {
    // An earlier overlay is removed first, so that two do not lie over each other in the window.
    if (waitProgHub) waitProgHub->removeFromSuperview();
    waitProgHub = CloudListParts::showProgress(tip, std::dynamic_pointer_cast<CloudListViewController>(shared_from_this()));
}

// The overlay stays in waitProgHub while its text is shown for a second; hudWasHidden then
// releases it.
void CloudListViewController::hideWaitProgressWithTip(const std::string& tip) {
    if (waitProgHub) CloudListParts::hideProgressWithTip(*waitProgHub, tip);
}

void CloudListViewController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    if (!reloading) refreshTableViewDataSource();
}

std::optional<platform::Date> CloudListViewController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    // Gives the time of asking; no time of a past load is stored.
    return platform::currentDate();
}

void CloudListViewController::hudWasHidden(platform::ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
    // An overlay replaced by showWaitProgressWithTip may report here late, and the comparison
    // keeps it from clearing its successor. The reset comes last because it may destroy the hud
    // that the reference points to.
    if (waitProgHub.get() == &hud) waitProgHub.reset();
}
