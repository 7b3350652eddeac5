#include "UI/CommonUI/gridlist/UIListView.h"

#include <algorithm>

using platform::EdgeInsets;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::ScrollView;
using platform::ui::View;

std::shared_ptr<UIListView> UIListView::create(const Rect& frame) {
    auto view = std::make_shared<UIListView>(frame);
    view->installScrollDelegate();
    return view;
}

UIListView::UIListView(const Rect& frame) : ScrollView(frame) {
    backgroundView_ = std::make_shared<View>(bounds());
    addSubview(backgroundView_);
}

UIListView::~UIListView() = default;

void UIListView::installScrollDelegate() {
    if (scrollDelegateInstalled_) return;
    scrollDelegateInstalled_ = true;
    ScrollView::setDelegate(std::dynamic_pointer_cast<UIListView>(shared_from_this()));
}

void UIListView::setDelegate(const std::shared_ptr<platform::ui::ScrollViewDelegate>& delegate) {
    if (delegate.get() != static_cast<platform::ui::ScrollViewDelegate*>(this)) outsideDelegate_ = delegate;
    if (delegate) installScrollDelegate();
}

void UIListView::setScrollInset(const EdgeInsets& inset) {
    scrollInset_ = inset;
    ScrollView::setContentInset(inset);
}

void UIListView::setContentInset(const EdgeInsets& inset) {
    ScrollView::setContentInset(EdgeInsets{inset.top + scrollInset_.top, inset.left + scrollInset_.left,
                                           inset.bottom + scrollInset_.bottom, inset.right + scrollInset_.right});
}

void UIListView::setLastRange(const CellRange* range) {
    if (!range) {
        lastRange_.reset();
        if (!bInitRange_) bInitRange_ = true;
        return;
    }
    if (bInitRange_)
        lastRange_ = *range;
    else
        bInitRange_ = true;
}

void UIListView::setFrame(const Rect& frame) {
    if (frame != this->frame()) shoudRelayout_ = true;
    ScrollView::setFrame(frame);
}

void UIListView::layoutSubviews() {
    ScrollView::layoutSubviews();
    installScrollDelegate();
    if (shoudRelayout_) {
        reloadData();
        shoudRelayout_ = false;
    }
}

// ---- counts, edges, content size

void UIListView::adjustCounts() {
    if (numberOfColumns_ >= 1) {
        numberOfRows_ = numberOfCells_ / numberOfColumns_ + (numberOfCells_ % numberOfColumns_ ? 1 : 0);
    } else if (numberOfRows_ >= 1) {
        numberOfColumns_ = numberOfCells_ / numberOfRows_ + (numberOfCells_ % numberOfRows_ ? 1 : 0);
    }
}

double UIListView::columnWidthAt(std::int64_t column) {
    if (auto delegate = listViewDelegate())
        if (auto width = delegate->widthForColumn(*this, column)) return *width;
    return columnWidth_;
}

double UIListView::rowHeightAt(std::int64_t row) {
    if (auto delegate = listViewDelegate())
        if (auto height = delegate->heightForRow(*this, row)) return *height;
    return rowHeight_;
}

void UIListView::rebuildEdges() {
    // Counts reach here as zero or more: negative answers of the data source are stored as 0.
    auto columns = static_cast<std::uint64_t>(std::max<std::int64_t>(numberOfColumns_, 0));
    auto rows = static_cast<std::uint64_t>(std::max<std::int64_t>(numberOfRows_, 0));
    colEdges_.assign(1, 0.0f);
    double sum = 0;
    for (std::uint64_t c = 0; c < columns; ++c) {
        sum += columnWidthAt(static_cast<std::int64_t>(c));
        colEdges_.push_back(static_cast<float>(sum));
    }
    rowEdges_.assign(1, 0.0f);
    sum = 0;
    for (std::uint64_t r = 0; r < rows; ++r) {
        sum += rowHeightAt(static_cast<std::int64_t>(r));
        rowEdges_.push_back(static_cast<float>(sum));
    }
    colEdgesAscending_ = std::is_sorted(colEdges_.begin(), colEdges_.end());
    rowEdgesAscending_ = std::is_sorted(rowEdges_.begin(), rowEdges_.end());
}

void UIListView::updateContentSize() {
    Size size{colEdges_.empty() ? 0.0 : static_cast<double>(colEdges_.back()),
              rowEdges_.empty() ? 0.0 : static_cast<double>(rowEdges_.back())};
    setContentSize(size);
    if (backgroundView_) {
        Point offset = contentOffset();
        backgroundView_->setFrame(Rect(bounds().x() - offset.x, bounds().y() - offset.y, size.width, size.height));
    }
}

// ---- geometry

std::uint64_t UIListView::cellIndexOf(const ListIndexPath& indexPath) const {
    return static_cast<std::uint64_t>(indexPath.row) * static_cast<std::uint64_t>(std::max<std::int64_t>(numberOfColumns_, 0)) +
           listIndexPathColumn(indexPath);
}

bool UIListView::isValid(const std::optional<ListIndexPath>& indexPath) const {
    return indexPath && indexPath->row >= 0 && indexPath->section >= 0 &&
           cellIndexOf(*indexPath) < static_cast<std::uint64_t>(numberOfCells_);
}

std::optional<ListIndexPath> UIListView::indexPathForIndex(std::uint64_t index) const {
    if (index >= static_cast<std::uint64_t>(numberOfCells_)) return std::nullopt;
    if (numberOfColumns_ <= 0) return indexPathForRowInColumn(0, index);
    auto columns = static_cast<std::uint64_t>(numberOfColumns_);
    return indexPathForRowInColumn(index / columns, index % columns);
}

Rect UIListView::rectForCellAtIndexPath(const ListIndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.section < 0) return Rect();
    auto row = static_cast<std::size_t>(indexPath.row);
    auto column = static_cast<std::size_t>(indexPath.section);
    if (!(row + 1 < rowEdges_.size()) || !(column + 1 < colEdges_.size())) return Rect();
    double x = colEdges_[column], y = rowEdges_[row];
    return Rect(x, y, static_cast<double>(colEdges_[column + 1]) - x, static_cast<double>(rowEdges_[row + 1]) - y);
}

namespace {

// The first slot (from 0) whose far edge reaches the coordinate; null when none.
template <class SizeOf>
std::optional<std::uint64_t> gridSlotSearchAxis(double coordinate, std::int64_t count, SizeOf sizeOf) {
    double sum = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        sum += sizeOf(i);
        if (coordinate <= sum) return static_cast<std::uint64_t>(i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ListIndexPath> UIListView::indexPathForCellAtPoint(Point point) {
    if (point.x < 0 || point.y < 0) return std::nullopt;
    auto column = gridSlotSearchAxis(point.x, numberOfColumns_, [this](std::int64_t c) { return columnWidthAt(c); });
    if (!column) return std::nullopt;
    auto row = gridSlotSearchAxis(point.y, numberOfRows_, [this](std::int64_t r) { return rowHeightAt(r); });
    if (!row) return std::nullopt;
    auto indexPath = indexPathForRowInColumn(*row, *column);
    if (cellIndexOf(indexPath) >= static_cast<std::uint64_t>(numberOfCells_)) return std::nullopt;
    return indexPath;
}

std::optional<ListIndexPath> UIListView::indexPathForCell(const UIListViewCell* cell) const {
    for (const auto& [index, shown] : visibleCells_)
        if (shown.get() == cell) return indexPathForIndex(index);
    return std::nullopt;
}

std::optional<std::vector<ListIndexPath>> UIListView::indexPathsForCellsInRect(const Rect& rect) {
    Size content = contentSize();
    if (rect.x() < 0 || rect.y() < 0 || rect.x() + rect.width() > content.width ||
        rect.y() + rect.height() > content.height)
        return std::nullopt;
    auto slotAt = [this](double x, double y) -> std::optional<ListIndexPath> {
        auto column = gridSlotSearchAxis(x, numberOfColumns_, [this](std::int64_t c) { return columnWidthAt(c); });
        auto row = gridSlotSearchAxis(y, numberOfRows_, [this](std::int64_t r) { return rowHeightAt(r); });
        if (!column || !row || x < 0 || y < 0) return std::nullopt;
        return indexPathForRowInColumn(*row, *column);
    };
    auto first = slotAt(rect.x(), rect.y());
    auto last = slotAt(rect.x() + rect.width(), rect.y() + rect.height());
    if (!first || !last) return std::nullopt;
    std::vector<ListIndexPath> paths;
    for (auto row = first->row; row <= last->row; ++row)
        for (auto column = first->section; column <= last->section; ++column) {
            auto path = indexPathForRowInColumn(static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(column));
            if (cellIndexOf(path) < static_cast<std::uint64_t>(numberOfCells_)) paths.push_back(path);
        }
    if (paths.empty()) return std::nullopt;
    return paths;
}

std::shared_ptr<UIListViewCell> UIListView::cellAtIndexPath(const ListIndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.section < 0) return nullptr;
    auto found = visibleCells_.find(cellIndexOf(indexPath));
    return found == visibleCells_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<UIListViewCell>> UIListView::visibleCells() const {
    std::vector<std::shared_ptr<UIListViewCell>> cells;
    for (const auto& entry : visibleCells_) cells.push_back(entry.second);
    return cells;
}

std::vector<ListIndexPath> UIListView::indexPathsForVisibleCells() const {
    std::vector<ListIndexPath> paths;
    for (const auto& entry : visibleCells_)
        if (auto path = indexPathForIndex(entry.first)) paths.push_back(*path);
    return paths;
}

Rect UIListView::scrollRectForSlot(const Rect& s, std::int32_t position) const {
    Size c = contentSize();
    double w = bounds().width(), h = bounds().height();
    switch (position) {
    case ScrollPositionTop:
        return Rect(s.x(), s.y(), std::min(c.width - s.x(), w), std::min(c.height - s.y(), h));
    case ScrollPositionMiddle: {
        double x = std::max(0.0, s.x() + s.width() / 2 - w / 2);
        double y = std::max(0.0, s.y() + s.height() / 2 - h / 2);
        return Rect(x, y, std::min(s.x() + s.width() / 2 + w / 2 - x, w),
                    std::min(s.y() + s.height() / 2 + h / 2 - y, h));
    }
    case ScrollPositionBottom: {
        double x = std::max(0.0, s.x() + s.width() - w);
        double y = std::max(0.0, s.y() + s.height() - h);
        return Rect(x, y, s.x() + s.width() - x, s.y() + s.height() - y);
    }
    default:
        return Rect();
    }
}

void UIListView::scrollToCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, std::int32_t position,
                                         bool animated) {
    if (!isValid(indexPath) || position < ScrollPositionTop || position > ScrollPositionBottom) return;
    scrollRectToVisible(scrollRectForSlot(rectForCellAtIndexPath(*indexPath), position), animated);
}

void UIListView::scrollToNearestSelectedCellAtScrollPosition(std::int32_t position, bool animated) {
    if (selectedIndexes_.empty()) return;
    scrollToCellAtIndexPath(indexPathForRowInColumn(latestSelectRow_, latestSelectColum_), position, animated);
}

namespace {

// One axis of a cell's frame in its slot: origin and length from the slot's origin and length,
// the cell's length and the mask's flexible length, leading and trailing margins.
std::pair<double, double> gridCellAxisFrame(double origin, double slot, double cell, bool flexibleLength,
                                            bool flexibleLeading, bool flexibleTrailing) {
    double half = (slot - cell) / 2;
    if (flexibleLength) {
        if (flexibleLeading) return {origin + half, slot - half};
        if (flexibleTrailing) return {origin, cell + half};
        return {origin, slot};
    }
    if (flexibleLeading) return flexibleTrailing ? std::pair{origin + half, cell} : std::pair{origin + (slot - cell), cell};
    return {origin, cell};
}

}  // namespace

Rect UIListView::cellFrameAtVisualRect(const Rect& slot, const View* cell) {
    if (!cell) return slot;
    Size size = cell->frame().size;
    unsigned m = cell->autoresizingMask();
    if (m == AutoresizingNone)
        return Rect(slot.x() + (slot.width() - size.width) / 2, slot.y() + (slot.height() - size.height) / 2,
                    size.width, size.height);
    auto [x, width] = gridCellAxisFrame(slot.x(), slot.width(), size.width, m & FlexibleWidth,
                                        m & FlexibleLeftMargin, m & FlexibleRightMargin);
    auto [y, height] = gridCellAxisFrame(slot.y(), slot.height(), size.height, m & FlexibleHeight,
                                         m & FlexibleTopMargin, m & FlexibleBottomMargin);
    return Rect(x, y, width, height);
}

CellRange UIListView::visibleRange() const {
    CellRange range;
    Rect b = bounds();
    Point p1, p2;
    const auto rangeView = visibleRangeView_.lock();
    const View* v = rangeView.get();
    if (v) {
        Rect vb = v->bounds();
        p1 = v->convertPointToView(vb.origin, this);
        p2 = v->convertPointToView(Point{vb.x() + vb.width(), vb.y() + vb.height()}, this);
    }
    // The range starts at the last slot whose far edge is at or before the low limit (or at 0) and
    // ends at the last slot from there whose near edge is at or before the high limit. Edges that
    // never decrease are searched by halving, which finds the same slots as a scan from the start.
    auto scan = [](const std::vector<float>& edges, bool ascending, std::int64_t count, double lowLimit,
                   double highLimit, std::uint64_t& low, std::uint64_t& high) {
        if (count < 0 || edges.size() != static_cast<std::size_t>(count) + 1) return;
        auto n = static_cast<std::uint64_t>(count);
        if (!ascending) {
            for (std::uint64_t c = 0; c < n && static_cast<double>(edges[c + 1]) <= lowLimit; ++c) low = c;
            for (std::uint64_t c = low; c < n && static_cast<double>(edges[c]) <= highLimit; ++c) high = c;
            return;
        }
        auto atOrBefore = [](double limit, float edge) { return limit < static_cast<double>(edge); };
        auto first = edges.begin();
        auto k = static_cast<std::uint64_t>(std::upper_bound(first + 1, first + 1 + static_cast<std::ptrdiff_t>(n),
                                                             lowLimit, atOrBefore) - (first + 1));
        if (k > 0) low = k - 1;
        if (low >= n) return;
        auto m = static_cast<std::uint64_t>(std::upper_bound(first + static_cast<std::ptrdiff_t>(low),
                                                             first + static_cast<std::ptrdiff_t>(n), highLimit,
                                                             atOrBefore) - first);
        if (m > low) high = m - 1;
    };
    double left = b.x(), right = b.x() + b.width(), top = b.y(), bottom = b.y() + b.height();
    double leftLimit = left, rightLimit = right, topLimit = top, bottomLimit = bottom;
    if (v && v->frame().width() < b.width()) {
        if (left < p1.x && p1.x < right) leftLimit = p1.x;
        if (left < p2.x && p2.x < right) rightLimit = p2.x;
    }
    if (v && v->frame().height() < b.height()) {
        if (top < p1.y && p1.y < bottom) topLimit = p1.y;
        if (top < p2.y && p2.y < bottom) bottomLimit = p2.y;
    }
    scan(colEdges_, colEdgesAscending_, numberOfColumns_, leftLimit, rightLimit, range.left, range.right);
    scan(rowEdges_, rowEdgesAscending_, numberOfRows_, topLimit, bottomLimit, range.top, range.bottom);
    return range;
}

bool UIListView::IsRectVisible(const Rect& rect) const {
    Rect b = bounds();
    return !(rect.x() > b.x() + b.width() || rect.y() > b.y() + b.height() || rect.x() + rect.width() < b.x() ||
             rect.y() + rect.height() < b.y());
}

bool UIListView::isIndexPathInVisibleRange(const ListIndexPath& indexPath) const {
    return visibleRangeView_.expired() || visRange_.containIndexPath(indexPath);
}

// ---- data

std::shared_ptr<UIListViewCell> UIListView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto queue = reusableTableCells_.find(identifier);
    if (queue == reusableTableCells_.end() || queue->second.empty()) return nullptr;
    auto cell = queue->second.front();
    queue->second.pop_front();
    cell->prepareForReuse();
    return cell;
}

void UIListView::saveReuseCell(const std::shared_ptr<UIListViewCell>& cell) {
    if (cell->isEditing()) {
        stopRotateAnimationAtCell(cell);
        cell->setEditing(false, false);
    }
    cell->setSelected(false, false);
    if (!cell->reuseIdentifier().empty()) reusableTableCells_[cell->reuseIdentifier()].push_back(cell);
}

void UIListView::unregisterCell(std::uint64_t index) { visibleCells_.erase(index); }

void UIListView::reloadData() {
    auto oldCount = static_cast<std::uint64_t>(std::max<std::int64_t>(numberOfCells_, 0));
    if (auto source = dataSource()) {
        numberOfColumns_ = std::max<std::int64_t>(source->numberOfColumnsInListView(*this), 0);
        numberOfRows_ = std::max<std::int64_t>(source->numberOfRowsInListView(*this), 0);
        numberOfCells_ = std::max<std::int64_t>(source->numberOfCellsInListView(*this), 0);
    }
    adjustCounts();
    rebuildEdges();
    updateContentSize();
    cancelSingleEditing();
    for (std::uint64_t index = 0; index < oldCount; ++index) {
        if (!shoudRelayout_) std::erase(selectedIndexes_, index);
        auto shown = visibleCells_.find(index);
        if (shown != visibleCells_.end()) {
            auto cell = shown->second;
            cell->removeFromSuperview();
            saveReuseCell(cell);
            visibleCells_.erase(index);
        }
    }
    setLastRange(nullptr);
    visRange_ = visibleRange();
    interSectionRange_.reset();
    removeInVisibleCellsWithAnimate(false);
    displayVisibleCellsWithAnimate(false);
}

void UIListView::refreshWithAnimate(bool animated, std::optional<CellRange> range) {
    setLastRange(&visRange_);
    visRange_ = range ? *range : visibleRange();
    interSectionRange_ = lastRange_ ? visRange_.interSectionRangeWithRange(&*lastRange_) : std::nullopt;
    removeInVisibleCellsWithAnimate(animated);
    displayVisibleCellsWithAnimate(animated);
}

void UIListView::refreshVisibleCells() {
    const CellRange range = visibleRange();
    if (range == visRange_) return;
    refreshWithAnimate(false, range);
}

std::optional<ItemPosition> UIListView::takeFormerPosition(std::uint64_t index) {
    auto found = std::find_if(changeItemOriginalPositions_.begin(), changeItemOriginalPositions_.end(),
                              [index](const ItemPosition& position) { return position.index == index; });
    if (found == changeItemOriginalPositions_.end()) return std::nullopt;
    ItemPosition position = *found;
    changeItemOriginalPositions_.erase(found);
    return position;
}

void UIListView::removeInVisibleCellsWithAnimate(bool animated) {
    for (const auto& cell : removeCells_) {
        RemoveDeleteButtonFromCell(cell.get());
        cell->removeFromSuperview();
    }
    removeCells_.clear();
    for (const auto& cell : removeCellsAnimated_) startScaleAnimationAtCell(cell, true);

    std::vector<std::uint64_t> dropped;
    for (const auto& [index, cell] : visibleCells_) {
        auto path = indexPathForIndex(index);
        if (interSectionRange_ && interSectionRange_->containIndexPath(path)) continue;
        if (path && isIndexPathInVisibleRange(*path) && IsRectVisible(rectForCellAtIndexPath(*path))) continue;
        if (animated && path) {
            Rect frame = cellFrameAtVisualRect(rectForCellAtIndexPath(*path), cell.get());
            if (auto former = takeFormerPosition(index)) {
                cell->setFrame(cellFrameAtVisualRect(former->oriRect, cell.get()));
                startMoveAnimationAtCell(cell, frame, true, index);
            } else {
                cell->setFrame(frame);
            }
            continue;
        }
        dropped.push_back(index);
    }
    for (auto index : dropped) {
        auto cell = visibleCells_[index];
        cell->removeFromSuperview();
        saveReuseCell(cell);
        unregisterCell(index);
    }
}

void UIListView::displayVisibleCellsWithAnimate(bool animated) {
    auto source = dataSource();
    if (!source || visRange_.top > visRange_.bottom || numberOfColumns_ <= 0) return;
    auto columns = static_cast<std::uint64_t>(numberOfColumns_);
    for (std::uint64_t row = visRange_.top; row <= visRange_.bottom; ++row) {
        for (std::uint64_t column = visRange_.left; column <= visRange_.right; ++column) {
            auto path = indexPathForRowInColumn(row, column);
            std::uint64_t n = row * columns + column;
            if (interSectionRange_ && interSectionRange_->containIndexPath(path)) continue;
            if (column >= columns || n >= static_cast<std::uint64_t>(numberOfCells_)) continue;
            Rect slot = rectForCellAtIndexPath(path);
            if (!IsRectVisible(slot)) continue;

            if (auto shown = visibleCells_.find(n); shown != visibleCells_.end()) {
                Rect frame = cellFrameAtVisualRect(slot, shown->second.get());
                if (frame == shown->second->frame()) continue;
                if (shoudRelayout_)
                    shown->second->setFrame(frame);
                else
                    startMoveAnimationAtCell(shown->second, frame, false, n);
                continue;
            }

            auto cell = source->cellAtIndexPath(*this, path);
            if (!cell) continue;
            if (allowsLongPressAnimation_) AddLongPressRecognizerToCell(cell);
            if (allowsPanGuestureEdit_) AddPanGestureRecognizerToCell(cell);
            Rect frame = cellFrameAtVisualRect(slot, cell.get());
            bool glides = false;
            if (animated) {
                auto inserted = std::find(insertItemsAnimated_.begin(), insertItemsAnimated_.end(), n);
                if (inserted != insertItemsAnimated_.end()) {
                    insertItemsAnimated_.erase(inserted);
                    cell->setFrame(frame);
                    startScaleAnimationAtCell(cell, false);
                } else if (auto former = takeFormerPosition(n)) {
                    cell->setFrame(cellFrameAtVisualRect(former->oriRect, cell.get()));
                    glides = true;
                }
            }
            if (!glides) cell->setFrame(frame);
            if (std::find(selectedIndexes_.begin(), selectedIndexes_.end(), n) != selectedIndexes_.end())
                cell->setSelected(true, false);
            if (editing_) {
                startRotateAnimationAtCell(cell, false);
            } else {
                stopRotateAnimationAtCell(cell);
                if (singleEditingIndex_ == n) {
                    startRotateAnimationAtCell(cell, true);
                    AddShortPress();
                }
            }
            cell->setEditing(editing_, animating_);
            addSubview(cell);
            visibleCells_[n] = cell;
            if (glides) startMoveAnimationAtCell(cell, frame, false, n);
        }
    }
}

// ---- scroll-view delegate

void UIListView::scrollViewDidScroll(ScrollView& scrollView) {
    refreshVisibleCells();
    if (auto outside = outsideDelegate()) outside->scrollViewDidScroll(scrollView);
}
void UIListView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewWillBeginDragging(scrollView);
}
void UIListView::scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& target) {
    if (auto outside = outsideDelegate()) outside->scrollViewWillEndDragging(scrollView, velocity, target);
}
void UIListView::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidEndDragging(scrollView, willDecelerate);
}
void UIListView::scrollViewWillBeginDecelerating(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewWillBeginDecelerating(scrollView);
}
void UIListView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidEndDecelerating(scrollView);
}
void UIListView::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidEndScrollingAnimation(scrollView);
}
std::shared_ptr<View> UIListView::viewForZoomingInScrollView(ScrollView& scrollView) {
    auto outside = outsideDelegate();
    return outside ? outside->viewForZoomingInScrollView(scrollView) : nullptr;
}
void UIListView::scrollViewDidZoom(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidZoom(scrollView);
}
void UIListView::scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {
    if (auto outside = outsideDelegate()) outside->scrollViewWillBeginZooming(scrollView, view);
}
void UIListView::scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidEndZooming(scrollView, view, scale);
}
bool UIListView::scrollViewShouldScrollToTop(ScrollView& scrollView) {
    auto outside = outsideDelegate();
    return outside ? outside->scrollViewShouldScrollToTop(scrollView) : true;
}
void UIListView::scrollViewDidScrollToTop(ScrollView& scrollView) {
    if (auto outside = outsideDelegate()) outside->scrollViewDidScrollToTop(scrollView);
}
