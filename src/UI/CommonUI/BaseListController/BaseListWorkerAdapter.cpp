#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"

#include <stdexcept>

#include "platform/ui/table_view_cell.h"

CV_REGISTER_CLASS(BaseListWorkerAdapter, "BaseListWorkerAdapter", "UIViewController");
CV_REGISTER_CLASS(AUListWorkerAdapter, "AUListWorkerAdapter", "BaseListWorkerAdapter");

using platform::ui::TableView;
using platform::ui::TableViewCell;

BaseListWorkerAdapter::BaseListWorkerAdapter() = default;

BaseListWorkerAdapter::~BaseListWorkerAdapter() = default;

void BaseListWorkerAdapter::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    initTableView();
}

void BaseListWorkerAdapter::initTableView() {
    if (dataTableView_) return;
    auto table = std::make_shared<TableView>(platform::Rect(0, 0, 320, 480), TableView::Style::Plain);
    const auto self = std::dynamic_pointer_cast<BaseListWorkerAdapter>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setAutoresizingMask(2 | 16);   // flexible width and height
    dataTableView_ = std::move(table);
}

std::shared_ptr<TableView> BaseListWorkerAdapter::getDataTableView() {
    initTableView();
    return dataTableView_;
}

void BaseListWorkerAdapter::setOrignalListWorker(const std::shared_ptr<ListWorker>& listWorker) {
    listWorker_ = listWorker;
}

std::int64_t BaseListWorkerAdapter::numberOfSectionsInTableView(TableView&) {
    const auto worker = listWorker_.lock();
    return worker ? worker->getSectionCount() : 0;
}

std::int64_t BaseListWorkerAdapter::tableViewNumberOfRowsInSection(TableView&, std::int64_t section) {
    const auto worker = listWorker_.lock();
    return worker ? worker->getCountInSection(section) : 0;
}

std::shared_ptr<TableViewCell> BaseListWorkerAdapter::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                     const IndexPath& indexPath) {
    const auto worker = listWorker_.lock();
    const auto reuseID = worker ? worker->getItemId(indexPath) : std::nullopt;
    // A row without an identifier is a programming error: a type without an item worker, or a
    // worker without an identifier.
    if (!reuseID)
        throw std::logic_error("UI/CommonUI/BaseListController/BaseListWorkerAdapter: reuseID missing for row " +
                               std::to_string(indexPath.row) + " in section " + std::to_string(indexPath.section));
    auto cell = tableView.dequeueReusableCell(*reuseID);
    if (!cell) cell = worker->newItemView(indexPath);
    worker->updateItem(indexPath, cell);
    return cell;
}

std::optional<double> BaseListWorkerAdapter::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    const auto worker = listWorker_.lock();
    return worker ? worker->heightForItem(indexPath) : 0;
}

std::optional<double> BaseListWorkerAdapter::tableViewHeightForHeaderInSection(TableView&, std::int64_t section) {
    const auto worker = listWorker_.lock();
    return worker ? worker->heightForHeaderInSection(section) : 0;
}

std::optional<double> BaseListWorkerAdapter::tableViewHeightForFooterInSection(TableView&, std::int64_t section) {
    const auto worker = listWorker_.lock();
    return worker ? worker->heightForFooterInSection(section) : 0;
}

namespace {

// A section header or footer: reused by its identifier, else made; then filled. No identifier: none.
ViewPtr headerFooterView(TableView& tableView, const std::optional<std::string>& identifier,
                         const std::function<ViewPtr()>& make, const std::function<void(const ViewPtr&)>& fill) {
    if (!identifier || identifier->empty()) return nullptr;
    ViewPtr view = tableView.dequeueReusableHeaderFooterView(*identifier);
    if (!view) view = make();
    fill(view);
    return view;
}

}  // namespace

ViewPtr BaseListWorkerAdapter::tableViewViewForHeaderInSection(TableView& tableView, std::int64_t section) {
    const auto worker = listWorker_.lock();
    if (!worker) return nullptr;
    return headerFooterView(
        tableView, worker->getHeaderIdInSection(section), [&] { return worker->newHeaderViewInSection(section); },
        [&](const ViewPtr& view) { worker->updateSectionHeaderView(section, view); });
}

ViewPtr BaseListWorkerAdapter::tableViewViewForFooterInSection(TableView& tableView, std::int64_t section) {
    const auto worker = listWorker_.lock();
    if (!worker) return nullptr;
    return headerFooterView(
        tableView, worker->getFooterIdInSection(section), [&] { return worker->newFooterViewInSection(section); },
        [&](const ViewPtr& view) { worker->updateSectionFooterView(section, view); });
}

void BaseListWorkerAdapter::tableViewWillDisplayCell(TableView&, TableViewCell& cell, const IndexPath&) {
    const platform::EdgeInsets insets{0.1, 0, 0, 0};
    cell.setSeparatorInset(insets);
    cell.setLayoutMargins(insets);
}

void BaseListWorkerAdapter::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (const auto worker = listWorker_.lock()) worker->didSelectItem(tableView.cellForRowAtIndexPath(indexPath), indexPath);
}

void BaseListWorkerAdapter::scrollViewDidScroll(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidScroll(scrollView);
}

void BaseListWorkerAdapter::scrollViewDidZoom(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidZoom(scrollView);
}

void BaseListWorkerAdapter::scrollViewWillBeginDragging(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewWillBeginDragging(scrollView);
}

void BaseListWorkerAdapter::scrollViewWillEndDragging(ScrollView& scrollView, platform::Point velocity,
                                                      platform::Point& targetContentOffset) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewWillEndDragging(scrollView, velocity, targetContentOffset);
}

void BaseListWorkerAdapter::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void BaseListWorkerAdapter::scrollViewWillBeginDecelerating(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewWillBeginDecelerating(scrollView);
}

void BaseListWorkerAdapter::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidEndDecelerating(scrollView);
}

void BaseListWorkerAdapter::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidEndScrollingAnimation(scrollView);
}

ViewPtr BaseListWorkerAdapter::viewForZoomingInScrollView(ScrollView& scrollView) {
    const auto out = outScrollViewDelegate_.lock();
    return out ? out->viewForZoomingInScrollView(scrollView) : nullptr;
}

void BaseListWorkerAdapter::scrollViewWillBeginZooming(ScrollView& scrollView, platform::ui::View* view) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewWillBeginZooming(scrollView, view);
}

void BaseListWorkerAdapter::scrollViewDidEndZooming(ScrollView& scrollView, platform::ui::View* view, double scale) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidEndZooming(scrollView, view, scale);
}

bool BaseListWorkerAdapter::scrollViewShouldScrollToTop(ScrollView& scrollView) {
    const auto out = outScrollViewDelegate_.lock();
    return out ? out->scrollViewShouldScrollToTop(scrollView) : true;
}

void BaseListWorkerAdapter::scrollViewDidScrollToTop(ScrollView& scrollView) {
    if (const auto out = outScrollViewDelegate_.lock()) out->scrollViewDidScrollToTop(scrollView);
}

void AUListWorkerAdapter::setOrignalListWorker(const std::shared_ptr<ListWorker>& listWorker) {
    BaseListWorkerAdapter::setOrignalListWorker(listWorker);
    if (const auto base = std::dynamic_pointer_cast<BaseListWorker>(listWorker))
        base->setDataSourceDelegate(std::dynamic_pointer_cast<AUListWorkerAdapter>(shared_from_this()));
}

void AUListWorkerAdapter::dataSourceUpdated() { getDataTableView()->reloadData(); }
