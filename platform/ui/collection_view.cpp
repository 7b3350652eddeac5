/*
 * Shows a scrolling set of cells and supplementary views, holding views only for the elements the
 * layout reports for the visible bounds. Loading reads the section and item counts, lets the
 * layout prepare and sets the content size; tile then matches the views to the layout's elements,
 * sends the others to reuse pools and asks the data source for missing ones. Scrolling only tiles,
 * while batch updates carry views and selection over to their new index paths and then load the
 * counts again. Selection is kept by index path, not in the cells, so it outlasts them.
 */
#include "platform/ui/collection_view.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(CollectionReusableView, "UICollectionReusableView", "UIView");
CV_REGISTER_CLASS(CollectionViewCell, "UICollectionViewCell", "UICollectionReusableView");
CV_REGISTER_CLASS(CollectionView, "UICollectionView", "UIScrollView");

namespace {

// The pool and factory key of a reuse identifier for a kind of view (empty: cells).
std::string poolKey(const std::string& kind, const std::string& identifier) { return kind + '\n' + identifier; }

// A view waiting in `pool` (after its prepareForReuse), else what `make` gives (null when it has none).
template <class Make>
std::shared_ptr<CollectionReusableView> reuseOrMake(std::vector<std::shared_ptr<CollectionReusableView>>& pool,
                                                    const Make& make) {
    // The view put back last comes out first. It is prepared here and not when it is put away, so
    // a waiting view still has its old content and state.
    if (pool.empty()) return make();
    auto view = std::move(pool.back());
    pool.pop_back();
    view->prepareForReuse();
    return view;
}

}  // namespace

// --- Cells ---

CollectionViewCell::CollectionViewCell() : contentView_(std::make_shared<View>()) { addSubview(contentView_); }

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it under the content view and under a selected background that is already
    // showing.
    if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateBackground();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackground();
}

// The selected background is in the view tree only while the cell is selected or highlighted; the
// member keeps it alive in between. It goes directly under the content view, and so above the
// plain background.
void CollectionViewCell::updateBackground() {
    if (!selectedBackgroundView_) return;
    if (selected_ || highlighted_) {
        if (!selectedBackgroundView_->superview()) insertSubviewBelowSubview(selectedBackgroundView_, contentView_.get());
        selectedBackgroundView_->setFrame(bounds());
    } else {
        selectedBackgroundView_->removeFromSuperview();
    }
}

// Going through the setters also takes the selected background out of the tree. No selection is
// lost by this: tile sets the flag again from selected_ for the item the cell is given next.
void CollectionViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::layoutSubviews() {
    for (auto* view : {contentView_.get(), backgroundView_.get(), selectedBackgroundView_.get()})
        if (view) view->setFrame(bounds());
}

// --- Collection view ---

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
    if (!layout_) throw std::invalid_argument("CollectionView: a layout is required");
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    if (!layout) throw std::invalid_argument("CollectionView: a layout is required");
    layout_ = std::move(layout);
    // Before the first load nothing needs placing, as loading will use the new layout. After it,
    // the selection stays, and so do the views of elements that remain visible, which get their
    // new frames from tile.
    if (loaded_) relayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource) {
    // Held weakly and locked for each use, so the caller has to keep the data source alive. With
    // loaded_ cleared, tile does nothing until the next layout pass or query reloads, which also
    // drops the selection.
    dataSource_ = dataSource;
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    // The scroll view is handed the same object for its own callbacks, so the two have to be set
    // together.
    ScrollView::setDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::registerCellClass(const std::string& reuseIdentifier, CellFactory factory) {
    cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementaryViewClass(const std::string& kind, const std::string& reuseIdentifier,
                                                    SupplementaryFactory factory) {
    // The kind has to be non-empty: an empty one means cells, both in the pool keys and in tile.
    supplementaryFactories_[poolKey(kind, reuseIdentifier)] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&) {
    // The cast relies on the pools of the empty kind holding only cells, which are what tile files
    // under that kind and later hands to enqueue with it.
    auto cell = std::static_pointer_cast<CollectionViewCell>(
        reuseOrMake(pool_[poolKey({}, reuseIdentifier)], [&]() -> std::shared_ptr<CollectionReusableView> {
            const auto factory = cellFactories_.find(reuseIdentifier);
            return factory == cellFactories_.end() ? nullptr : factory->second();
        }));
    if (!cell)
        throw std::logic_error("CollectionView: unable to dequeue a cell with identifier \"" + reuseIdentifier +
                               "\": register a class for it first");
    // enqueue finds the way back to the pool by this name, so it is set on new and reused cells
    // alike.
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& reuseIdentifier,
                                                                                         const IndexPath&) {
    const std::string key = poolKey(kind, reuseIdentifier);
    auto view = reuseOrMake(pool_[key], [&]() -> std::shared_ptr<CollectionReusableView> {
        const auto factory = supplementaryFactories_.find(key);
        return factory == supplementaryFactories_.end() ? nullptr : factory->second();
    });
    if (!view)
        throw std::logic_error("CollectionView: unable to dequeue a " + kind + " with identifier \"" + reuseIdentifier +
                               "\": register a class for it first");
    view->reuseIdentifier_ = reuseIdentifier;
    return view;
}

// A view without a reuse identifier goes to no pool and is simply let go. The kind has to be the
// one it was dequeued with, or it would wait in a pool where nobody looks for it.
void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) pool_[poolKey(kind, view->reuseIdentifier())].push_back(view);
}

// --- Loading and layout ---

void CollectionView::ensureLoaded() {
    if (!loaded_) reloadData();
}

// Reads the counts afresh, with negative ones taken as 0 and no data source as no sections. The
// order matters: the layout prepares from the counts, the content size comes from the prepared
// layout, and tile needs both. Views and selection are not cleared here; callers that want that do
// it first.
void CollectionView::relayout() {
    const auto dataSource = dataSource_.lock();
    const std::int64_t sections = dataSource ? std::max<std::int64_t>(0, dataSource->numberOfSectionsInCollectionView(*this)) : 0;
    items_.assign(static_cast<std::size_t>(sections), 0);
    for (std::int64_t s = 0; s < sections; ++s)
        items_[static_cast<std::size_t>(s)] = std::max<std::int64_t>(0, dataSource->collectionViewNumberOfItemsInSection(*this, s));
    // Set before the layout prepares: a layout that asks this view for its counts goes through
    // ensureLoaded, which would otherwise start another reload from inside this one.
    loaded_ = true;
    layout_->prepareLayout(*this);
    setContentSize(layout_->collectionViewContentSize());
    tile();
}

void CollectionView::reloadData() {
    CV_ASSERT_MAIN_THREAD();
    // The views go to the pools before relayout, so tile can hand them out again for the new data.
    // The selection goes too, since its index paths may now stand for other items.
    for (auto& [key, view] : visible_) enqueue(view, key.first);
    visible_.clear();
    selected_.clear();
    highlighted_.reset();
    relayout();
}

void CollectionView::layoutSubviews() {
    if (!loaded_) reloadData();
    else tile();
}

void CollectionView::contentOffsetDidChange() {
    // Scrolling changes neither counts nor layout, so matching the views to the new bounds is
    // enough.
    if (loaded_) tile();
}

void CollectionView::tile() {
    // Callbacks made below may move the content offset and so come back here through
    // contentOffsetDidChange; the flag turns such a nested call away while visible_ is being
    // changed.
    if (tiling_ || !loaded_) return;
    tiling_ = true;
    const struct Done {
        bool& tiling;
        ~Done() { tiling = false; }
    } done{tiling_};   // also when the data source fails
    const auto elements = layout_->layoutAttributesForElementsInRect(bounds());
    // Views whose kind and index path are still wanted move over to this map, so what stays behind
    // in visible_ is what went out of sight.
    std::map<Key, std::shared_ptr<CollectionReusableView>> keep;
    for (const auto& element : elements)
        if (auto found = visible_.find({element.supplementaryKind, element.indexPath}); found != visible_.end())
            keep.insert(visible_.extract(found));
    // Done before the data source is asked for anything, so that a cell leaving at one edge can be
    // dequeued for the item entering at the other.
    for (auto& [key, view] : visible_) enqueue(view, key.first);
    visible_ = std::move(keep);
    const auto dataSource = dataSource_.lock();
    const auto delegate = delegate_.lock();
    for (const auto& element : elements) {
        const Key key{element.supplementaryKind, element.indexPath};
        // Makes an empty slot for an element without a view. The slot is erased again when no view
        // comes, including just before the throw below.
        auto& view = visible_[key];
        if (!view && dataSource) {
            if (element.supplementaryKind.empty()) {
                auto cell = dataSource->collectionViewCellForItemAtIndexPath(*this, element.indexPath);
                if (!cell) {
                    visible_.erase(key);
                    throw std::logic_error("CollectionView: the data source gave no cell for item " +
                                           std::to_string(element.indexPath.row) + " of section " +
                                           std::to_string(element.indexPath.section));
                }
                cell->setSelected(selected_.contains(element.indexPath));
                view = cell;
                // Cells go to the bottom and supplementary views to the top, so headers and the
                // like lie over cells whatever the order they arrive in.
                insertSubviewAtIndex(view, 0);
                // The delegate is called with the cell selected as needed and already inserted,
                // but before the element's frame is set on it below.
                if (delegate) delegate->collectionViewWillDisplayCell(*this, *cell, element.indexPath);
            } else {
                view = dataSource->collectionViewViewForSupplementaryElementOfKind(*this, element.supplementaryKind,
                                                                                 element.indexPath);
                if (view) addSubview(view);
            }
        }
        // Kept views get their frame as well, which is how a changed layout or an update moves
        // them.
        if (view) view->setFrame(element.frame);
        else visible_.erase(key);
    }
}

// --- Queries ---

std::int64_t CollectionView::numberOfSections() {
    ensureLoaded();
    return static_cast<std::int64_t>(items_.size());
}

std::int64_t CollectionView::numberOfItemsInSection(std::int64_t section) {
    ensureLoaded();
    // An unknown section has no items; it is not an error here.
    if (section < 0 || section >= static_cast<std::int64_t>(items_.size())) return 0;
    return items_[static_cast<std::size_t>(section)];
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    ensureLoaded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    // The map is sorted by kind and then index path, so the cells come in index path order, not in
    // the order they were made or by position on screen.
    for (const auto& [key, view] : visible_)
        if (key.first.empty()) cells.push_back(std::static_pointer_cast<CollectionViewCell>(view));
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLoaded();
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : visible_)
        if (key.first.empty()) paths.push_back(key.second);
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    ensureLoaded();
    // Finds only items that have a view now; one scrolled out of sight gives null even though it
    // exists.
    const auto found = visible_.find({std::string(), indexPath});
    return found == visible_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(found->second);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    // Does not load first, unlike the other queries: a cell that is not on show has no index path
    // to find.
    for (const auto& [key, view] : visible_)
        if (key.first.empty() && view.get() == &cell) return key.second;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLoaded();
    // The layout is asked for a rect of one point and may also return elements that only touch it,
    // so each frame is tested against the point itself. Where items overlap, the first one the
    // layout lists wins.
    for (const auto& element : layout_->layoutAttributesForElementsInRect({point.x, point.y, 1, 1}))
        if (element.supplementaryKind.empty() && element.frame.contains(point)) return element.indexPath;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) {
    ensureLoaded();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned position, bool animated) {
    // Throws for an item the layout does not know, where selectItemAtIndexPath just returns.
    const auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        throw std::out_of_range("CollectionView: no item " + std::to_string(indexPath.row) + " in section " +
                                std::to_string(indexPath.section));
    const Rect item = attributes->frame;
    const Size size = bounds().size;
    Point offset = contentOffset();
    // Each axis takes the first flag that matches and keeps its offset when none does. For an item
    // from 500 to 550 in a view 400 high, top gives 500, centred 525 - 200 = 325, and bottom 550 -
    // 400 = 150.
    if (position & ScrollPositionTop) offset.y = item.minY();
    else if (position & ScrollPositionCenteredVertically) offset.y = item.midY() - size.height / 2;
    else if (position & ScrollPositionBottom) offset.y = item.maxY() - size.height;
    if (position & ScrollPositionLeft) offset.x = item.minX();
    else if (position & ScrollPositionCenteredHorizontally) offset.x = item.midX() - size.width / 2;
    else if (position & ScrollPositionRight) offset.x = item.maxX() - size.width;
    if (position == ScrollPositionNone) {
        scrollRectToVisible(item, animated);
        return;
    }
    // Items near the ends cannot always be placed as asked: with a largest offset of 300, the 500
    // wanted for top becomes 300.
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)}, animated);
}

// --- Selection ---

void CollectionView::setSelected(const IndexPath& indexPath, bool selected) {
    // The set is what counts; the cell is only brought in step if it is on show. An item out of
    // sight gets the flag from tile when its cell comes in.
    if (selected) selected_.insert(indexPath);
    else selected_.erase(indexPath);
    if (const auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(selected);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned position) {
    if (!layoutAttributesForItemAtIndexPath(indexPath)) return;
    if (!allowsMultipleSelection_)
        for (const auto& other : std::set<IndexPath>(selected_))
            if (other != indexPath) setSelected(other, false);
    setSelected(indexPath, true);
    if (position != ScrollPositionNone) scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) { setSelected(indexPath, false); }

std::optional<IndexPath> CollectionView::itemOfTouch(const Touches& touches) const {
    if (touches.empty()) return std::nullopt;
    // Climbs from the touched view, which may lie deep inside a cell, to the direct child of the
    // collection view and looks that up among the cells. A touch on a supplementary view or on the
    // bare background finds nothing.
    for (auto view = touches.front()->view(); view; view = view->superview())
        if (view->superview().get() == this)
            for (const auto& [key, shown] : visible_)
                if (key.first.empty() && shown == view) return key.second;
    return std::nullopt;
}

void CollectionView::touchesBegan(const Touches& touches, const Event& event) {
    ScrollView::touchesBegan(touches, event);
    // With selection turned off nothing is highlighted, and touchesEnded then has no item to
    // select.
    highlighted_ = allowsSelection_ ? itemOfTouch(touches) : std::nullopt;
    if (highlighted_)
        if (const auto cell = cellForItemAtIndexPath(*highlighted_)) cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const Touches& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    // Taken out of the member before any callback runs, so a delegate that reloads cannot leave an
    // old highlight behind; the rest works on the local copy.
    const auto item = std::exchange(highlighted_, std::nullopt);
    if (!item) return;
    if (const auto cell = cellForItemAtIndexPath(*item)) cell->setHighlighted(false);
    // Selects only if the touch's view still belongs to the cell of the item highlighted at the
    // start.
    if (item != itemOfTouch(touches)) return;
    const auto delegate = delegate_.lock();
    // With multiple selection, a tap on a selected item turns it off. With single selection, the
    // same tap goes on below and reports the item as selected once more.
    if (allowsMultipleSelection_ && selected_.contains(*item)) {
        setSelected(*item, false);
        if (delegate) delegate->collectionViewDidDeselectItemAtIndexPath(*this, *item);
        return;
    }
    // Asked before anything changes, so a refusal leaves the earlier selection as it was.
    if (delegate && !delegate->collectionViewShouldSelectItemAtIndexPath(*this, *item)) return;
    if (!allowsMultipleSelection_)
        for (const auto& other : std::set<IndexPath>(selected_))
            if (other != *item) {
                setSelected(other, false);
                if (delegate) delegate->collectionViewDidDeselectItemAtIndexPath(*this, other);
            }
    setSelected(*item, true);
    if (delegate) delegate->collectionViewDidSelectItemAtIndexPath(*this, *item);
}

void CollectionView::touchesCancelled(const Touches& touches, const Event& event) {
    ScrollView::touchesCancelled(touches, event);
    if (const auto item = std::exchange(highlighted_, std::nullopt))
        if (const auto cell = cellForItemAtIndexPath(*item)) cell->setHighlighted(false);
}

// --- Updates ---

void CollectionView::record(const std::function<void(BatchUpdate&)>& change) {
    // Within a batch the change is only noted down, and the outermost performBatchUpdates applies
    // everything at once; outside one, each change is an update of its own.
    if (pending_) {   // inside performBatchUpdates
        change(*pending_);
        return;
    }
    ensureLoaded();
    BatchUpdate update;
    change(update);
    apply(update);
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    // Has to come before the updates run: the counts read here are the old ones that apply
    // compares with what the data source reports afterwards, so the data should change inside the
    // block.
    ensureLoaded();
    // A nested call adds to the update already pending and leaves applying it to the outer call.
    const bool outer = !pending_;
    if (outer) pending_ = std::make_unique<BatchUpdate>();
    if (updates) updates();
    if (outer) {
        // Pending is emptied before applying, so a change requested by a callback during apply
        // becomes its own update instead of joining one already in use.
        const auto update = std::exchange(pending_, nullptr);
        apply(*update);
    }
    // Posted to the main run loop instead of called here, and always with true.
    if (completion) RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

void CollectionView::reloadSections(const std::set<std::int64_t>& sections) {
    record([&](BatchUpdate& u) { u.reloadedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    record([&](BatchUpdate& u) { u.reloadedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::insertSections(const std::set<std::int64_t>& sections) {
    record([&](BatchUpdate& u) { u.insertedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::deleteSections(const std::set<std::int64_t>& sections) {
    record([&](BatchUpdate& u) { u.deletedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths) {
    record([&](BatchUpdate& u) { u.insertedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths) {
    record([&](BatchUpdate& u) { u.deletedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void CollectionView::apply(const BatchUpdate& u) {
    const auto dataSource = dataSource_.lock();
    // Compares the counts of the last load with the present ones before any member is touched, so
    // a failed check leaves views and selection as they were.
    u.check(items_, dataSource ? dataSource->numberOfSectionsInCollectionView(*this) : 0,
            [&](std::int64_t s) { return dataSource->collectionViewNumberOfItemsInSection(*this, s); }, "CollectionView",
            "item");
    // Collected in a second map because old and new paths overlap: with item 0 deleted, the cell
    // of item 1 belongs under 0 while the old entry for 0 may still be there. Views whose path has
    // no successor go to the pools.
    std::map<Key, std::shared_ptr<CollectionReusableView>> moved;
    for (auto& [key, view] : visible_) {
        const auto to = key.first.empty() ? u.map(key.second) : std::nullopt;   // supplementary views are asked again
        if (to) moved[{key.first, *to}] = view;
        else enqueue(view, key.first);
    }
    // Selected items follow their data the same way, including those out of sight; a path that
    // maps to nothing drops out of the selection.
    std::set<IndexPath> selection;
    for (const auto& path : selected_)
        if (const auto to = u.map(path)) selection.insert(*to);
    visible_ = std::move(moved);
    selected_ = std::move(selection);
    // Comes last, since tile looks the views up by their new paths: those carried over are kept
    // and moved, and only the missing ones are asked of the data source.
    relayout();
}

}  // namespace platform::ui
