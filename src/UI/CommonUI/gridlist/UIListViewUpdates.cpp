// Batch insertion and deletion, and the grow, shrink and glide animations.
#include <algorithm>

#include "UI/CommonUI/gridlist/UIListView.h"

using platform::Rect;
using platform::ui::BasicAnimation;
using platform::ui::FillMode;
using platform::ui::TimingFunction;
using platform::ui::View;

namespace {

// Layer animations hold their delegate strongly; this relay keeps the grid weakly so that a
// running animation never keeps a grid alive.
class GridAnimationRelay final : public platform::ui::AnimationDelegate {
public:
    // The grid must already be owned by a shared_ptr when a relay is built for it, since
    // animationRelay starts from shared_from_this().
    explicit GridAnimationRelay(std::weak_ptr<UIListView> grid) : grid_(std::move(grid)) {}
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override {
        // The locked pointer keeps the grid alive for the length of the call; once the grid is
        // gone the notification is dropped.
        if (auto grid = grid_.lock()) grid->animationDidStop(animation, finished);
    }

private:
    std::weak_ptr<UIListView> grid_;
};

}  // namespace

std::shared_ptr<platform::ui::AnimationDelegate> UIListView::animationRelay() {
    return std::make_shared<GridAnimationRelay>(std::dynamic_pointer_cast<UIListView>(shared_from_this()));
}

// Queues the change and, outside an update bracket, applies it at once. While updateCount_ is
// above zero it only waits in itemOperations_, so several calls end up in one layout pass.
void UIListView::insertCells(const std::set<std::uint64_t>& indexes, bool animated) {
    itemOperations_.push_back(ItemOperation{ItemOperation::kInsert, indexes, animated});
    if (updateCount_ == 0) runUpdatePass(false);
}

void UIListView::deleteCells(const std::set<std::uint64_t>& indexes, bool animated) {
    itemOperations_.push_back(ItemOperation{ItemOperation::kDelete, indexes, animated});
    if (updateCount_ != 0) return;
    runUpdatePass(false);
    // Emptying the grid ends edit mode. During a bracket this is left to endUpdates, because the
    // count has not changed yet.
    if (numberOfCells_ == 0) editing_ = animating_ = false;
}

void UIListView::endUpdates() {
    // The test keeps an unmatched call from driving the count below zero; the pass below runs
    // either way.
    if (updateCount_ > 0) --updateCount_;
    runUpdatePass(true);
    if (numberOfCells_ == 0) editing_ = animating_ = false;
}

// Replays the operations on a list standing for the old cells, without touching the grid. For a
// surviving item, step is its new index minus oriIndex. With 5 items and a delete of {1, 3}, the
// survivors 0, 2 and 4 get steps 0, -1 and -2, so old item 4 ends at index 2.
std::vector<ItemInfo> UIListView::planItemInfos(std::uint64_t count, const std::vector<ItemOperation>& operations) {
    std::vector<ItemInfo> items;
    items.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) items.push_back(ItemInfo{false, 0, i});
    for (const auto& operation : operations) {
        if (operation.type == ItemOperation::kDelete) {
            // Highest index first, so that an erase does not shift the indexes still to be
            // deleted.
            for (auto d = operation.indexSet.rbegin(); d != operation.indexSet.rend(); ++d) {
                for (std::size_t k = *d + 1; k < items.size(); ++k) --items[k].step;
                if (*d < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(*d));
            }
        } else if (operation.type == ItemOperation::kInsert) {
            // Lowest index first, so each index means a place in the list as already grown:
            // inserting {1, 2} into three items leaves old item 1 at index 3.
            for (auto d : operation.indexSet) {
                // An insertion at or past the end moves no existing item, so the plan can ignore
                // it.
                if (d >= items.size()) continue;
                for (std::size_t k = d; k < items.size(); ++k) ++items[k].step;
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(d), ItemInfo{true, 0, d});
            }
        }
    }
    return items;
}

// Remembers where each shifted survivor stood, as new index, old rectangle and old index. It has
// to run before the operations are applied, while numberOfCells_ and the layout still describe the
// old state. New and unmoved items get no entry.
void UIListView::planFormerPositions() {
    const auto items = planItemInfos(static_cast<std::uint64_t>(numberOfCells_), itemOperations_);
    changeItemOriginalPositions_.clear();
    for (const auto& item : items) {
        if (item.newFlag || item.step == 0) continue;
        auto former = indexPathForIndex(item.oriIndex);
        changeItemOriginalPositions_.push_back(
            ItemPosition{static_cast<std::uint64_t>(static_cast<std::int64_t>(item.oriIndex) + item.step),
                         former ? rectForCellAtIndexPath(*former) : Rect(), item.oriIndex});
    }
}

void UIListView::runUpdatePass(bool adjust) {
    planFormerPositions();
    // With the count raised, an insertCells or deleteCells call arriving during the loop only
    // queues instead of starting a nested pass.
    ++updateCount_;
    // The loop walks a local list, so operations queued meanwhile cannot invalidate its iterators;
    // they stay for a later pass.
    auto operations = std::move(itemOperations_);
    itemOperations_.clear();
    for (const auto& operation : operations) {
        if (operation.type == ItemOperation::kDelete) {
            // Deletes run downwards and inserts upwards, exactly as in planItemInfos; a different
            // order here would make the recorded positions wrong.
            for (auto d = operation.indexSet.rbegin(); d != operation.indexSet.rend(); ++d)
                deleteCellAtIndex(*d, operation.animated);
        } else if (operation.type == ItemOperation::kInsert) {
            for (auto d : operation.indexSet) insertCellAtIndex(d, operation.animated);
        }
    }
    --updateCount_;
    if (adjust) adjustCounts();
    rebuildEdges();
    updateContentSize();
    // Every visible slot is laid out again: no last range is recorded, so renumbered cells move,
    // inserted indexes get cells and deleted slots do not stay empty.
    lastRange_.reset();
    visRange_ = visibleRange();
    interSectionRange_.reset();
    removeInVisibleCellsWithAnimate(true);
    displayVisibleCellsWithAnimate(true);
    // The old positions hold for this pass only, so layout outside a pass must not find them.
    changeItemOriginalPositions_.clear();
}

// Shifts the keys of the cells at or after from. A second map is filled because shifting in place
// by +1 would put cell 3 over cell 4 before that one had moved. For -1 the entry at from - 1 must
// already be gone, or two cells would compete for one key.
void UIListView::renumberVisibleCells(std::uint64_t from, std::int64_t delta) {
    std::map<std::uint64_t, std::shared_ptr<UIListViewCell>> renumbered;
    for (auto& [index, cell] : visibleCells_)
        renumbered[index >= from ? static_cast<std::uint64_t>(static_cast<std::int64_t>(index) + delta) : index] =
            std::move(cell);
    visibleCells_ = std::move(renumbered);
}

void UIListView::insertCellAtIndex(std::uint64_t index, bool animated) {
    // An index equal to the count is valid and appends; anything larger is ignored.
    if (index > static_cast<std::uint64_t>(numberOfCells_)) return;
    ++numberOfCells_;
    adjustCounts();
    if (animated) insertItemsAnimated_.push_back(index);
    renumberVisibleCells(index, 1);
    // Selection and the single-editing index follow their cells: with 2 and 5 selected, an
    // insertion at 3 gives 2 and 6.
    for (auto& selected : selectedIndexes_)
        if (selected >= index) ++selected;
    if (singleEditingIndex_ && *singleEditingIndex_ >= index) ++*singleEditingIndex_;
}

void UIListView::deleteCellAtIndex(std::uint64_t index, bool animated) {
    // The cell leaves the map but is kept in a removal list; an animated one stays there until
    // animationDidStop finds it.
    if (auto shown = visibleCells_.find(index); shown != visibleCells_.end()) {
        (animated ? removeCellsAnimated_ : removeCells_).push_back(shown->second);
        visibleCells_.erase(shown);
    }
    // Dropped before the shift, otherwise the deleted index would stay selected and name the cell
    // that moves into its place.
    std::erase(selectedIndexes_, index);
    renumberVisibleCells(index + 1, -1);
    for (auto& selected : selectedIndexes_)
        if (selected > index) --selected;
    if (singleEditingIndex_ == index)
        cancelSingleEditing();
    else if (singleEditingIndex_ && *singleEditingIndex_ > index)
        --*singleEditingIndex_;
    if (numberOfCells_ > 0) --numberOfCells_;
    adjustCounts();
}

// Glides the cell to destFrame within one second. The index travels as the animation's context and
// the ID tells a plain move from a move out, which is how didStopMoveAnimation knows what to clean
// up.
void UIListView::startMoveAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, const Rect& destFrame,
                                          bool moveOut, std::uint64_t index) {
    std::weak_ptr<UIListView> weakGrid = std::dynamic_pointer_cast<UIListView>(shared_from_this());
    View::beginAnimations(moveOut ? kMoveOutAnimationID : kMoveAnimationID, platform::Value(index));
    View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
    View::setAnimationDuration(1.0);
    View::setAnimationWillStart([](const std::string&, const platform::Value&) {});
    View::setAnimationDidStop([weakGrid](const std::string& id, bool finished, const platform::Value& context) {
        if (auto grid = weakGrid.lock())
            grid->didStopMoveAnimation(id, finished, static_cast<std::uint64_t>(context.toInt()));
    });
    // Set between begin and commit, so the frame change is animated rather than immediate.
    cell->setFrame(destFrame);
    View::commitAnimations();
}

// Only a move out needs work afterwards: the cell is detached, offered for reuse and unregistered.
// The finished flag is ignored, so an interrupted glide is cleaned up too.
void UIListView::didStopMoveAnimation(const std::string& animationID, bool /*finished*/, std::uint64_t index) {
    if (animationID != kMoveOutAnimationID) return;
    auto shown = visibleCells_.find(index);
    if (shown == visibleCells_.end()) return;
    auto cell = shown->second;
    cell->removeFromSuperview();
    saveReuseCell(cell);
    unregisterCell(index);
}

// Shrinks a leaving cell from 1 to 0 in 0.3 seconds, or grows a new one from 0 to 1 in 0.8.
void UIListView::startScaleAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, bool toRemove) {
    auto animation = std::make_shared<BasicAnimation>("transform.scale");
    animation->fromValue = toRemove ? 1.0 : 0.0;
    animation->toValue = toRemove ? 0.0 : 1.0;
    animation->duration = toRemove ? 0.3 : 0.8;
    animation->timingFunction = TimingFunction::easeInEaseOut();
    animation->fillMode = FillMode::Forwards;
    // The layer's own scale is never changed, so a removed animation would show the cell at full
    // size again. Keeping it attached also lets animationDidStop look it up by key.
    if (toRemove) animation->removedOnCompletion = false;
    animation->setDelegate(animationRelay());
    if (!toRemove) cell->layer()->setEdgeAntialiasingMask(0);
    cell->layer()->addAnimation(animation, toRemove ? kScaleRemoveAnimationKey : kScaleAnimationKey);
}

// Stops growth only; a shrink runs under its own key and goes on.
void UIListView::stopScaleAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell) {
    cell->layer()->removeAnimationForKey(kScaleAnimationKey);
}

// Finds the leaving cell whose layer holds this very animation, then detaches and recycles it. The
// end of a grow animation matches none and changes nothing.
void UIListView::animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool /*finished*/) {
    for (auto it = removeCellsAnimated_.begin(); it != removeCellsAnimated_.end(); ++it) {
        // A copy, because the erase below destroys the list's own pointer while the cell is still
        // needed.
        auto cell = *it;
        auto held = cell->layer()->animationForKey(kScaleRemoveAnimationKey);
        if (!held || held != animation) continue;
        cell->layer()->removeAnimationForKey(kScaleRemoveAnimationKey);
        cell->removeFromSuperview();
        removeCellsAnimated_.erase(it);
        saveReuseCell(cell);
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}
