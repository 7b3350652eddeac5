/*
 * Connects a list worker, an adapter and the adapter's table into a screen, then adds paging and
 * pull-to-refresh. Loading viewDidLoad builds worker, adapter and table in that order, and the
 * later steps (header, footer, offset observation) work on that table or do nothing when there is
 * none. Scroll events either ask the subclass hook for the next page or move the refresh header. A
 * load runs between a hook that sets `reloading` and a call of doneLoadingTableViewData, which
 * clears it and decides through `hasNoMore` whether the footer stays. Appearing and disappearing
 * attach and detach the header's delegate and the notifications, while the offset observation
 * lasts until the controller leaves its parent.
 */
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CloudListParts.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "platform/foundation/date.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_bar.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(BaseListWorkerViewController, "BaseListWorkerViewController", "KvoBaseController");
CV_REGISTER_CLASS(CloudListWorkerViewController, "CloudListWorkerViewController", "BaseListWorkerViewController");

using platform::Rect;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::View;

BaseListWorkerViewController::~BaseListWorkerViewController() = default;

void BaseListWorkerViewController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    // The worker comes first because it is handed to the adapter below. An adapter set through
    // setListWorkerAdapter before the view loads is kept, and the creation hook is then not asked.
    selfListWorker_ = CreateListWorker();
    if (!listWorkerAdapter_) listWorkerAdapter_ = createListWorkerAdapter();
    if (!listWorkerAdapter_) return;
    listWorkerAdapter_->setOrignalListWorker(selfListWorker_);
    listWorkerAdapter_->setOutScrollViewDelegate(std::dynamic_pointer_cast<BaseListWorkerViewController>(shared_from_this()));
    const auto table = listWorkerAdapter_->getDataTableView();
    // Held weakly here, so the table lives only as long as the adapter or its superview keeps it.
    // Users of dataTableView() must therefore check for null.
    dataTableView_ = table;
    // A table made by the adapter fills the screen's view and lets what lies behind it (the
    // refresh header, the screen's background) show where the list is pulled away.
    if (!table->superview()) {
        table->setFrame(view()->bounds());
        table->setBackgroundColor(platform::Color::clear());
        view()->addSubview(table);
    }
}

void BaseListWorkerViewController::reloadData() {
    if (const auto table = dataTableView()) table->reloadData();
}

namespace {

// Inserts the rows added at the ends of sections and redraws the former last rows; or, when the
// change is not only that, reloads the table.
void insertRowsOrReload(TableView& table, bool onlyAdded, const std::vector<IndexPath>& redrawn,
                        const std::vector<IndexPath>& inserted) {
    if (!onlyAdded) {
        table.reloadData();
        return;
    }
    // Rows are only appended, so the numbers of the old rows mean the same before and after the
    // batch. With 3 rows growing to 5, row 2 is redrawn and rows 3 and 4 are inserted.
    table.beginUpdates();
    table.reloadRows(redrawn, TableView::RowAnimation::None);
    table.insertRows(inserted, TableView::RowAnimation::None);
    table.endUpdates();
}

}  // namespace

// `before` has to be a separate snapshot: if it shared its row lists with `after`, no growth would
// be found and the table would reload.
void BaseListWorkerViewController::reloadAppendedRows(const ListWorkerData* before, const ListWorkerData* after) {
    const auto table = dataTableView();
    if (!table) return;
    const auto appended = [&](std::vector<IndexPath>& redrawn, std::vector<IndexPath>& inserted) {
        // The table's own section count is compared as well, since inserting rows into a table
        // that has not yet taken up `before` would leave its counts inconsistent.
        if (!before || !after || before->sectionDataList.size() != after->sectionDataList.size() ||
            table->numberOfSections() != static_cast<std::int64_t>(after->sectionDataList.size()))
            return false;
        for (std::size_t s = 0; s < after->sectionDataList.size(); ++s) {
            const auto& was = before->sectionDataList[s];
            const auto& now = after->sectionDataList[s];
            if (!was || !now) return false;
            const auto section = static_cast<std::int64_t>(s);
            const auto& old = was->itemDataList;
            const auto& rows = now->itemDataList;
            // The size test must stay ahead of std::equal, which reads old.size() items from
            // `rows` and would run past the end of a shorter list. An item inserted in the middle
            // or replaced by a new object fails the comparison and leads to a reload.
            if (table->numberOfRowsInSection(section) != static_cast<std::int64_t>(old.size()) || rows.size() < old.size() ||
                was->headerData != now->headerData || was->footerData != now->footerData ||
                !std::equal(old.begin(), old.end(), rows.begin()))
                return false;
            if (rows.size() == old.size()) continue;
            // A section that was empty has no former last row. Going from 30 to 50 rows redraws
            // row 29 and inserts rows 30 to 49.
            if (!old.empty()) redrawn.push_back(IndexPath::forRow(static_cast<std::int64_t>(old.size()) - 1, section));
            for (std::size_t r = old.size(); r < rows.size(); ++r)
                inserted.push_back(IndexPath::forRow(static_cast<std::int64_t>(r), section));
        }
        // With no new row the answer is a reload, so changes inside the same item objects still
        // get drawn.
        return !inserted.empty();
    };
    std::vector<IndexPath> redrawn, inserted;
    // The lambda fills both vectors while the arguments are evaluated; they are passed by
    // reference, so the callee sees the filled lists. After a false answer they may be half
    // filled, but the reload path ignores them.
    insertRowsOrReload(*table, appended(redrawn, inserted), redrawn, inserted);
}

// Takes the table's present row counts as the state before, so no snapshot is needed. Only counts
// are compared: a replaced or reordered item goes unnoticed here, and the caller must rule that
// out.
void BaseListWorkerViewController::reloadRowsAddedAtEnds(const ListWorkerData* after) {
    const auto table = dataTableView();
    if (!table) return;
    std::vector<IndexPath> redrawn, inserted;
    bool grown = after && table->numberOfSections() == static_cast<std::int64_t>(after->sectionDataList.size());
    for (std::size_t s = 0; grown && s < after->sectionDataList.size(); ++s) {
        const auto section = static_cast<std::int64_t>(s);
        const auto& now = after->sectionDataList[s];
        const std::int64_t had = table->numberOfRowsInSection(section);
        // A null section counts as -1 rows, below any count the table can have, and so forces the
        // reload.
        const auto rows = now ? static_cast<std::int64_t>(now->itemDataList.size()) : -1;
        if (rows < had) {
            grown = false;
        } else if (rows > had) {
            if (had > 0) redrawn.push_back(IndexPath::forRow(had - 1, section));
            for (std::int64_t r = had; r < rows; ++r) inserted.push_back(IndexPath::forRow(r, section));
        }
    }
    insertRowsOrReload(*table, grown && !inserted.empty(), redrawn, inserted);
}

// --- CloudListWorkerViewController ---

CloudListWorkerViewController::~CloudListWorkerViewController() {
    offsetObservation_.reset();
    if (refreshHeaderView_) refreshHeaderView_->setDelegate(nullptr);
    if (waitProgHub) waitProgHub->removeFromSuperview();
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from a
// constructor or the destructor.
std::shared_ptr<PullRefreshHeaderDelegate> CloudListWorkerViewController::selfAsHeaderDelegate() {
    return std::dynamic_pointer_cast<CloudListWorkerViewController>(shared_from_this());
}

std::shared_ptr<ScrollView> CloudListWorkerViewController::refreshableScrollView() { return dataTableView(); }

void CloudListWorkerViewController::viewDidLoad() {
    callSuper(typeid(BaseListWorkerViewController), "viewDidLoad", [&] { BaseListWorkerViewController::viewDidLoad(); });
    // Must be set before the header is created, which reads it to decide on the coloured band;
    // addObserve reads it later too.
    refHeadBgClr = refreshHeaderBackgroudColor();
    createRefreshHeaderView();
    if (const auto spinner = progressInd()) view()->addSubview(spinner);
    view()->setBackgroundColor(platform::Color::rgb(248, 248, 248));
}

void CloudListWorkerViewController::createRefreshHeaderView() {
    const auto scrollView = refreshableScrollView();
    // Made once, and only when there is a scroll view to attach it to, which is why the base's
    // viewDidLoad has to run first.
    if (refreshHeaderView_ || !scrollView) return;
    refreshHeaderView_ = CloudListParts::makeRefreshHeader(*view(), *scrollView, getFirstCellHeight(), selfAsHeaderDelegate());
    if (!refHeadBgClr) return;
    const Rect header = refreshHeaderView_->frame();
    const auto host = refreshHeaderView_->superview();
    // The band starts with no height at the header's origin; the offset observer gives it its
    // height as the list is pulled.
    auto band = std::make_shared<View>(Rect(header.x(), header.y(), host->bounds().width(), 0));
    band->setAutoresizingMask(2);
    band->setBackgroundColor(*refHeadBgClr);
    host->addSubview(band);
    host->sendSubviewToBack(band.get());
    refreshHeaderBackgroundView_ = std::move(band);
}

void CloudListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(BaseListWorkerViewController), "viewWillAppear", [&](bool a) { BaseListWorkerViewController::viewWillAppear(a); }, animated);
    _addObserve();
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, platform::Image(),
        Util::defaultNavigationBarImage());
    _addNotification();
    // viewWillDisappear cleared the delegate, so each appearance sets it again.
    if (refreshHeaderView_) refreshHeaderView_->setDelegate(selfAsHeaderDelegate());
    navigationItem()->setRightBarButtonItems(createRightItems());
    // The flag is set only once a user is signed in, so an appearance without one leaves the first
    // load to a later appearance.
    if (!isDataLoaded && APIUtil::getUserInfo()) {
        isDataLoaded = true;
        showWaitProgress("");
        reloadTableViewDataSource(false);
    }
}

void CloudListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(BaseListWorkerViewController), "viewWillDisappear", [&](bool a) { BaseListWorkerViewController::viewWillDisappear(a); }, animated);
    _removeNotification();
    // Ends a load still running when the screen goes away, so `reloading` does not stay set and
    // block later loads. The number of entries held stands in for the delivered count: with a page
    // size of 30, 12 entries end paging and 45 keep it on. The header still has its delegate at
    // this point.
    if (reloading) doneLoadingTableViewData(static_cast<std::int64_t>(dataListSource.size()));
    if (refreshHeaderView_) refreshHeaderView_->setDelegate(nullptr);
}

void CloudListWorkerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    BaseListWorkerViewController::didMoveToParentViewController(parent);
    // A null parent means the controller was taken out of its container; only then does the offset
    // observation end, not on a mere disappearance.
    if (parent) return;
    navigationItem()->setRightBarButtonItems({});
    _removeObserve();
}

void CloudListWorkerViewController::addObserve() {
    const auto table = dataTableView();
    if (!refHeadBgClr || !table) return;
    // The callback captures the band weakly and not the controller, so the observation keeps
    // neither alive.
    const std::weak_ptr<View> band = refreshHeaderBackgroundView_;
    offsetObservation_ = table->observeContentOffset([band](platform::Point offset, platform::Point) {
        const auto view = band.lock();
        // Only a list pulled down past its top stretches the band: an offset of -60 gives a height
        // of 60, and 0 folds it away.
        if (!view || offset.y > 0) return;
        const Rect f = view->frame();
        view->setFrame({f.x(), f.y(), f.width(), -offset.y});
    });
}

void CloudListWorkerViewController::removeObserve() { offsetObservation_.reset(); }

void CloudListWorkerViewController::_addNotification() {
    // The flag pairs the hooks: repeated appearances add once, and a removal without a prior add
    // does nothing. _addObserve and _removeObserve work the same way.
    if (bAddNotify) return;
    bAddNotify = true;
    addNotification();
}

void CloudListWorkerViewController::_removeNotification() {
    if (!bAddNotify) return;
    bAddNotify = false;
    removeNotification();
}

void CloudListWorkerViewController::_addObserve() {
    if (addObs) return;
    addObs = true;
    addObserve();
}

void CloudListWorkerViewController::_removeObserve() {
    if (!addObs) return;
    addObs = false;
    removeObserve();
}

void CloudListWorkerViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (CloudListParts::isScrolledPastEnd(scrollView)) {
        // Scroll events keep arriving at the end of the list, so `reloading` is what stops the
        // same page from being requested again.
        if (!canLoadMore() || reloading || hasNoMore) return;
        moreloadTableViewDataSource();
        // The hook is expected to set `reloading` if it really started a load; the extra inset is
        // given only in that case.
        if (reloading) scrollView.setContentInset({0, 0, 20, 0});
        return;
    }
    if (!canRefreshHeader() || reloading || !refreshHeaderView_) return;
    refreshHeaderView_->pullRefreshScrollViewDidScroll(scrollView);
    refreshHeaderView_->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
}

void CloudListWorkerViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    // Unlike in scrollViewDidScroll, `reloading` is not tested here; the header can ask for it
    // through pullRefreshHeaderDataSourceIsLoading.
    if (canRefreshHeader() && refreshHeaderView_) refreshHeaderView_->pullRefreshScrollViewDidEndDragging(scrollView);
}

void CloudListWorkerViewController::doneLoadingTableViewData(std::int64_t n) {
    hideWaitProgress();
    if (const auto spinner = progressInd(); spinner && spinner->isAnimating()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    if (reloading) {
        // Cleared before the header is told, so a header that asks its delegate meanwhile hears
        // that loading is over.
        reloading = false;
        if (refreshHeaderView_) {
            if (const auto scrollView = refreshableScrollView())
                refreshHeaderView_->pullRefreshScrollViewDataSourceDidFinishedLoading(*scrollView);
            refreshHeaderView_->refreshLastUpdatedDate();
        }
    }
    // A short page is taken as the last. With a page size of 30, 29 entries remove the footer,
    // while exactly 30 keep it even if nothing follows; the next load then delivers 0 and ends
    // paging.
    if (n < pageSize()) {
        hasNoMore = true;
        if (const auto table = dataTableView()) table->setTableFooterView(nullptr);
    } else {
        hasNoMore = false;
        setFooterView();
    }
}

void CloudListWorkerViewController::setFooterView() {
    const auto table = dataTableView();
    if (!table) return;
    // Built once, with the table's width at that moment, and kept so that setRefreshViewHidden can
    // put it back.
    if (!loadFooterView_) loadFooterView_ = CloudListParts::makeLoadFooterView(table->bounds().width());
    table->setTableFooterView(loadFooterView_);
}

std::shared_ptr<EmptyTipView> CloudListWorkerViewController::emptyTipView() {
    // Text and icon are asked from the hooks only when the tip is built; later changes in their
    // answers do not reach it. The tip starts hidden, and callers decide when to show it.
    if (emptyTipView_) return emptyTipView_;
    emptyTipView_ = EmptyTipView::initWithTipStrTipsIcon(getEmptyTipStr(), getEmptyTipsIcon());
    if (!emptyTipView_) return nullptr;
    const Rect b = view()->bounds();
    emptyTipView_->setCenter({b.width() / 2, b.height() / 2});
    emptyTipView_->setHidden(true);
    emptyTipView_->setAutoresizingMask(1 | 4 | 8 | 32);
    view()->addSubview(emptyTipView_);
    return emptyTipView_;
}

void CloudListWorkerViewController::setRefreshViewHidden(bool hidden) {
    if (refreshHeaderView_) {
        refreshHeaderView_->setHidden(hidden);
        refreshHeaderView_->setDelegate(hidden ? nullptr : selfAsHeaderDelegate());
    }
    const auto table = dataTableView();
    if (!table) return;
    // Showing again restores the footer only while more pages may exist; before the first
    // setFooterView there is none to restore.
    table->setTableFooterView(hidden || hasNoMore ? nullptr : loadFooterView_);
}

void CloudListWorkerViewController::setRefreshHeaderviewHidden(bool hidden) {
    if (!refreshHeaderView_) return;
    refreshHeaderView_->setHidden(hidden);
    refreshHeaderView_->setDelegate(hidden ? nullptr : selfAsHeaderDelegate());
}

std::optional<IndexPath> CloudListWorkerViewController::firstVisibleIndexPath() {
    const auto table = dataTableView();
    if (!table) return std::nullopt;
    const auto rows = table->indexPathsForVisibleRows();
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void CloudListWorkerViewController::scrollToRowAtIndexPath(const std::optional<IndexPath>& indexPath,
                                                           TableView::ScrollPosition position, bool animated) {
    const auto table = dataTableView();
    // A remembered position may no longer exist after a reload, so it is checked against the
    // table's present counts, the section before its rows. An empty result of
    // firstVisibleIndexPath can be passed straight in.
    if (!table || !indexPath || indexPath->section < 0 || indexPath->row < 0) return;
    if (indexPath->section >= table->numberOfSections()) return;
    if (indexPath->row >= table->numberOfRowsInSection(indexPath->section)) return;
    table->scrollToRowAtIndexPath(*indexPath, position, animated);
}

void CloudListWorkerViewController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    if (reloading) return;
    refreshTableViewDataSource();
    if (const auto tip = emptyTipView()) tip->setHidden(true);
}

std::optional<platform::Date> CloudListWorkerViewController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    // No load time is stored; the header gets the moment of asking, which doneLoadingTableViewData
    // prompts through refreshLastUpdatedDate.
    return platform::currentDate();
}

void CloudListWorkerViewController::hudWasHidden(platform::ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
    // Compared by address, so an older overlay that finishes late does not drop a newer one. The
    // reset may release the last reference, so `hud` must not be used after it.
    if (waitProgHub.get() == &hud) waitProgHub.reset();
}
