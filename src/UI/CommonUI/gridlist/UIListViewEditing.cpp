// Selection by touch and by program, whole-grid and single-cell edit mode, delete buttons and the
// gestures that switch the modes.
#include <algorithm>
#include <limits>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/gridlist/UIListView.h"
#include "platform/ui/touch.h"

using platform::Color;
using platform::Rect;
using platform::ui::BasicAnimation;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::LongPressGestureRecognizer;
using platform::ui::PanGestureRecognizer;
using platform::ui::Touches;
using platform::ui::TouchPhase;

namespace {

bool gridListContains(const std::vector<std::uint64_t>& indexes, std::uint64_t index) {
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

}  // namespace

// Matches by identity and turns a raw view pointer into an owning one. Callers also use a null
// result as the sign that the view is not a cell on show.
std::shared_ptr<UIListViewCell> UIListView::shownCellFor(const platform::ui::View* view) const {
    for (const auto& entry : visibleCells_)
        if (entry.second.get() == view) return entry.second;
    return nullptr;
}

void UIListView::rememberLatestSelected(std::uint64_t index) {
    // An index without a path leaves the previous row and column in place.
    if (auto path = indexPathForIndex(index)) {
        latestSelectRow_ = static_cast<std::uint64_t>(path->row);
        latestSelectColum_ = listIndexPathColumn(*path);
    }
}

// ---- selection by program

void UIListView::selectCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, bool animated,
                                       std::int32_t position) {
    // This check has to come first, because the code below dereferences the optional without
    // testing it again.
    if (!isValid(indexPath)) return;
    auto n = cellIndexOf(*indexPath);
    if (allowsMultiSelection_) {
        // The list holds each index at most once and in order of selection.
        // indexPathForSelectedCell relies on the front entry and the fallback after a deselection
        // on the back one.
        if (!gridListContains(selectedIndexes_, n)) selectedIndexes_.push_back(n);
        if (auto cell = cellAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    } else {
        selectedIndexes_.assign(1, n);
    }
    latestSelectRow_ = static_cast<std::uint64_t>(indexPath->row);
    latestSelectColum_ = listIndexPathColumn(*indexPath);
    scrollToCellAtIndexPath(indexPath, position, animated);
}

// Deselection by program updates the cell and the list without asking or telling the delegate,
// unlike the touch path through processSelections.
void UIListView::deselectCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, bool animated) {
    if (!isValid(indexPath)) return;
    auto n = cellIndexOf(*indexPath);
    if (auto cell = cellAtIndexPath(*indexPath)) cell->setSelected(false, animated);
    std::erase(selectedIndexes_, n);
    // pendingSelectionIndex_ outlives the selection it caused, so it must be dropped when that
    // cell is deselected. With 2, 5 and 7 selected and 7 pending, deselecting 7 leaves 2 and 5 and
    // makes 5 the latest selected.
    if (pendingSelectionIndex_ == n) {
        pendingSelectionIndex_.reset();
        if (!selectedIndexes_.empty()) rememberLatestSelected(selectedIndexes_.back());
    }
}

std::optional<ListIndexPath> UIListView::indexPathForSelectedCell() const {
    if (selectedIndexes_.empty()) return std::nullopt;
    return indexPathForIndex(selectedIndexes_.front());
}

std::optional<std::vector<ListIndexPath>> UIListView::indexPathsForSelectedCells() const {
    if (selectedIndexes_.empty()) return std::nullopt;
    std::vector<ListIndexPath> paths;
    // Indexes that no longer map to a path are skipped, so the result can be shorter than the
    // selection, or even empty rather than null.
    for (auto index : selectedIndexes_)
        if (auto path = indexPathForIndex(index)) paths.push_back(*path);
    return paths;
}

// ---- selection by touch

void UIListView::selectCell(const std::shared_ptr<UIListViewCell>& cell) {
    // A touch counts as a selection only if the cell is still highlighted at its end. touchesBegan
    // sets that flag, or it remains from an earlier selection.
    if (!cell || !cell->isSelected()) return;
    processSelectionForCell(cell);
}

void UIListView::processSelectionForCell(const std::shared_ptr<UIListViewCell>& cell) {
    auto indexPath = indexPathForCell(cell.get());
    if (!indexPath) return;
    auto delegate = listViewDelegate();
    if (delegate && delegate->implementsWillSelectCell()) {
        // The delegate may name another cell. The replacement must be obtainable from
        // cellAtIndexPath, otherwise nothing is selected.
        indexPath = delegate->willSelectCellAtIndexPath(*this, *indexPath);
        if (!indexPath) return;
        auto target = cellAtIndexPath(*indexPath);
        if (!target) return;
        // Moves the highlight from the touched cell to the replacement before the selection lists
        // change.
        if (target != cell) {
            cell->setSelected(false, false);
            target->setSelected(true, false);
        }
    }
    processSelectionsForIndexPath(*indexPath);
}

// Turns one tap into pending changes that processSelections carries out. In single mode with 2
// selected, a tap on 7 queues 2 for deselection and 7 for selection, while a tap on 2 does
// nothing. In multiple mode with 2 and 5 selected, a tap on 5 queues only its deselection, and a
// tap on 7 only adds 7.
void UIListView::processSelectionsForIndexPath(const ListIndexPath& indexPath) {
    auto n = cellIndexOf(indexPath);
    if (gridListContains(selectedIndexes_, n)) {
        if (!allowsMultiSelection_) return;
        // Without this reset, processSelections would go on to select the index left over from an
        // earlier tap.
        pendingSelectionIndex_.reset();
        pendingDeselectionIndexes_.assign(1, n);
    } else {
        pendingSelectionIndex_ = n;
        if (allowsMultiSelection_)
            pendingDeselectionIndexes_.clear();
        else
            pendingDeselectionIndexes_ = selectedIndexes_;
    }
    processSelections();
}

void UIListView::processSelections() {
    auto delegate = listViewDelegate();
    // Loops over a copy, so a delegate callback that leads to another selection can change the
    // pending list without breaking this iteration.
    auto deselections = pendingDeselectionIndexes_;
    for (auto index : deselections) {
        auto path = indexPathForIndex(index);
        if (!path) continue;
        if (delegate && delegate->implementsWillDeselectCell()) {
            // The delegate can redirect the deselection to another path, or return null to skip
            // this one and go on with the rest.
            path = delegate->willDeselectCellAtIndexPath(*this, *path);
            if (!path) continue;
        }
        deselectIndexPath(*path, delegate && delegate->implementsDidDeselectCell());
    }
    // A tap that only deselects in multiple mode ends here.
    if (!pendingSelectionIndex_) return;
    auto n = *pendingSelectionIndex_;
    if (!allowsMultiSelection_)
        selectedIndexes_.assign(1, n);
    else if (!gridListContains(selectedIndexes_, n))
        selectedIndexes_.push_back(n);
    rememberLatestSelected(n);
    // Fetched again because the deselection callbacks above may have replaced or released the
    // delegate.
    delegate = listViewDelegate();
    if (delegate && delegate->implementsDidSelectCell())
        if (auto path = indexPathForIndex(n)) delegate->didSelectCellAtIndexPath(*this, *path);
}

void UIListView::deselectIndexPath(const ListIndexPath& indexPath, bool cusDidDeselect) {
    auto n = cellIndexOf(indexPath);
    // An index that is not selected is ignored, so the delegate gets no message for it. This
    // matters when willDeselect has redirected to some other cell.
    if (!gridListContains(selectedIndexes_, n)) return;
    if (auto cell = cellAtIndexPath(indexPath)) cell->setSelected(false, false);
    // The index is removed before the delegate is told, so a delegate that reads the selection in
    // its callback sees the new state.
    std::erase(selectedIndexes_, n);
    if (!cusDidDeselect) return;
    if (auto delegate = listViewDelegate()) delegate->didDeselectCellAtIndexPath(*this, indexPath);
}

void UIListView::touchesBegan(const Touches& touches, const platform::ui::Event& event) {
    if (!touches.empty()) {
        const auto& touch = touches.front();
        auto cell = std::dynamic_pointer_cast<UIListViewCell>(touch->view());
        if (touch->phase() == TouchPhase::Began && allowsSelection_ && cell) {
            auto path = indexPathForCell(cell.get());
            // Gives immediate feedback under the finger. Only the cell's flag and colour change
            // here; selectedIndexes_ stays untouched until the touch ends. A cell that is already
            // selected is left alone.
            if (!path || !gridListContains(selectedIndexes_, cellIndexOf(*path))) cell->setSelected(true, false);
        }
    }
    ScrollView::touchesBegan(touches, event);
}

void UIListView::touchesMoved(const Touches& touches, const platform::ui::Event& event) {
    ScrollView::touchesMoved(touches, event);
}

void UIListView::touchesEnded(const Touches& touches, const platform::ui::Event& event) {
    if (!touches.empty()) {
        const auto& touch = touches.front();
        auto cell = std::dynamic_pointer_cast<UIListViewCell>(touch->view());
        if (touch->phase() == TouchPhase::Ended && allowsSelection_ && cell) selectCell(cell);
    }
    ScrollView::touchesEnded(touches, event);
}

void UIListView::touchesCancelled(const Touches& touches, const platform::ui::Event& event) {
    if (!touches.empty()) {
        const auto& touch = touches.front();
        auto cell = std::dynamic_pointer_cast<UIListViewCell>(touch->view());
        // Takes back the highlight from touchesBegan unless the cell is really selected. During a
        // long press it must stay, because handleLongPress calls selectCell at the end, and that
        // ignores a cell without the flag.
        if (touch->phase() == TouchPhase::Cancelled && allowsSelection_ && cell && !longPress_) {
            auto path = indexPathForCell(cell.get());
            if (!path || !gridListContains(selectedIndexes_, cellIndexOf(*path))) cell->setSelected(false, false);
        }
    }
    ScrollView::touchesCancelled(touches, event);
}

// ---- edit mode

void UIListView::setEditing(bool editing, bool animated) {
    // Single-cell editing must end first. Its cell still has the editing flag set, and
    // startRotateAnimationAtCell would skip it.
    cancelSingleEditing();
    editing_ = editing;
    animating_ = animated;
    for (const auto& cell : visibleCells()) {
        if (editing)
            startRotateAnimationAtCell(cell, false);
        else
            stopRotateAnimationAtCell(cell);
        // Set after the animation call for the same reason: once the flag is true,
        // startRotateAnimationAtCell returns without adding a button or animation.
        cell->setEditing(editing, animated);
    }
}

void UIListView::cancelSingleEditing() {
    if (!singleEditingIndex_) return;
    // The edited cell may have scrolled out of view. Then there is nothing to stop, but the index
    // is still cleared so that another cell can enter single editing.
    if (auto shown = visibleCells_.find(*singleEditingIndex_); shown != visibleCells_.end()) {
        shown->second->setEditing(false);
        stopRotateAnimationAtCell(shown->second);
    }
    singleEditingIndex_.reset();
}

// Expects a cell whose editing flag is still false, so callers set the flag afterwards. shortPress
// is passed on to the delete button and marks single-cell editing.
void UIListView::startRotateAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, bool shortPress) {
    if (!cell || cell->isEditing()) return;
    AddDeleteButtonToCell(cell, shortPress);
    auto animation = std::make_shared<BasicAnimation>("transform.rotation.z");
    // The cell swings between -0.01 and 0.01 radians. One sweep takes 0.15 seconds and reverses,
    // so a full cycle lasts 0.3 seconds.
    animation->fromValue = -0.01;
    animation->toValue = 0.01;
    animation->duration = 0.15;
    animation->timingFunction = platform::ui::TimingFunction::easeInEaseOut();
    animation->autoreverses = true;
    // Repeats practically without end; stopRotateAnimationAtCell stops it by removing the
    // animation under the same key.
    animation->repeatCount = std::numeric_limits<float>::max();
    animation->setDelegate(animationRelay());
    cell->layer()->setEdgeAntialiasingMask(15);
    cell->layer()->addAnimation(animation, kRotateAnimationKey);
}

void UIListView::stopRotateAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell) {
    if (!cell) return;
    RemoveDeleteButtonFromCell(cell.get());
    cell->layer()->removeAnimationForKey(kRotateAnimationKey);
}

void UIListView::AddDeleteButtonToCell(const std::shared_ptr<UIListViewCell>& cell, bool shortPress) {
    // deleteButtons_ is one flat list for the whole grid, and a button's superview tells which
    // cell it belongs to. This keeps a cell from getting a second button.
    for (const auto& button : deleteButtons_)
        if (button->superview().get() == cell.get()) return;
    platform::Image picture;
    if (delImageName_) picture = UIUtil::imageWithName(*delImageName_);
    // The button is a square as wide as the picture, or 50 without one. The corner radius is half
    // the side, 25 in that case, which clips it to a circle.
    double side = picture ? picture.size().width : 50;
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, side, side));
    if (picture) button->setImage(picture);
    button->setAutoresizingMask(AutoresizingNone);
    button->setBackgroundColor(Color::clear());
    button->layer()->setCornerRadius(side / 2);
    button->setClipsToBounds(true);
    auto self = std::dynamic_pointer_cast<UIListView>(shared_from_this());
    // The grid owns its buttons through deleteButtons_, so a strong pointer captured in their
    // callbacks would form a cycle and keep the grid alive.
    std::weak_ptr<UIListView> weakGrid = self;
    button->addTarget(self, "click_delete:", ControlEvents::TouchUpInside,
                      [weakGrid](platform::ui::Control& sender, const platform::ui::Event*) {
                          if (auto grid = weakGrid.lock()) grid->click_delete(static_cast<Button&>(sender));
                      });
    deleteButtons_.push_back(button);
    if (shortPress) {
        // In single-cell editing, sliding off the button and lifting the finger outside it leaves
        // edit mode without deleting.
        button->addTarget(self, "cancel_delete:", ControlEvents::TouchUpOutside,
                          [weakGrid](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto grid = weakGrid.lock()) grid->cancel_delete();
                          });
        auto press = std::make_shared<LongPressGestureRecognizer>();
        press->setMinimumPressDuration(0.01);
        // Lets the button keep receiving its touches, so the click actions still fire.
        // handleShortPress ignores this recognizer, since its view is the button and not the grid.
        press->setCancelsTouchesInView(false);
        targetGrid(*press, &UIListView::handleShortPress);
        button->addGestureRecognizer(press);
    }
    cell->addSubview(button);
}

void UIListView::RemoveDeleteButtonFromCell(const UIListViewCell* cell) {
    for (auto it = deleteButtons_.begin(); it != deleteButtons_.end(); ++it) {
        if ((*it)->superview().get() != cell) continue;
        (*it)->removeFromSuperview();
        // Erasing invalidates the iterator, so the loop must end here. One match is enough, as a
        // cell has at most one button.
        deleteButtons_.erase(it);
        return;
    }
}

void UIListView::click_delete(Button& button) {
    auto cell = std::dynamic_pointer_cast<UIListViewCell>(button.superview());
    // Ignores a click when the button no longer sits on a cell that the grid is showing.
    if (!cell || !shownCellFor(cell.get())) return;
    auto source = dataSource();
    if (!source || !cell->isEditing()) return;
    // The path is looked up at the time of the click, not stored with the button, so it reflects
    // the cell's current position.
    if (auto path = indexPathForCell(cell.get())) source->commitEditingStyle(*this, 1, *path);
}

void UIListView::cancel_delete() { cancelSingleEditing(); }

// Binds a member function as the recognizer's handler through a weak pointer, so a late gesture on
// a destroyed grid does nothing. shared_from_this requires the grid to be owned by a shared_ptr
// already, which rules out calls from its constructor.
void UIListView::targetGrid(GestureRecognizer& recognizer, void (UIListView::*handler)(GestureRecognizer&)) {
    std::weak_ptr<UIListView> weakGrid = std::dynamic_pointer_cast<UIListView>(shared_from_this());
    recognizer.addTarget(shared_from_this(), [weakGrid, handler](GestureRecognizer& sender) {
        if (auto grid = weakGrid.lock()) ((*grid).*handler)(sender);
    });
}

void UIListView::AddLongPressRecognizerToCell(const std::shared_ptr<UIListViewCell>& cell) {
    // Allows repeated calls for the same cell without stacking recognizers. The short press of a
    // delete button does not count, because it is attached to the button.
    for (const auto& recognizer : cell->gestureRecognizers())
        if (dynamic_cast<LongPressGestureRecognizer*>(recognizer.get())) return;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->setMinimumPressDuration(2.0);
    targetGrid(*press, &UIListView::handleLongPress);
    cell->addGestureRecognizer(press);
}

void UIListView::AddPanGestureRecognizerToCell(const std::shared_ptr<UIListViewCell>& cell) {
    for (const auto& recognizer : cell->gestureRecognizers())
        if (dynamic_cast<PanGestureRecognizer*>(recognizer.get())) return;
    auto pan = std::make_shared<PanGestureRecognizer>();
    // Two fingers are required, so a one-finger drag does not put the cell into edit mode.
    pan->setMinimumNumberOfTouches(2);
    pan->setCancelsTouchesInView(true);
    targetGrid(*pan, &UIListView::handlePanGesture);
    cell->addGestureRecognizer(pan);
}

// Attached to the grid itself while one cell is edited. The next press on the grid ends single
// editing, and handleShortPress removes the recognizer afterwards.
void UIListView::AddShortPress() {
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->setMinimumPressDuration(0.02);
    press->setCancelsTouchesInView(true);
    targetGrid(*press, &UIListView::handleShortPress);
    addGestureRecognizer(press);
}

void UIListView::handleLongPress(GestureRecognizer& recognizer) {
    if (recognizer.state() == GestureState::Began) {
        longPress_ = true;
        auto delegate = listViewDelegate();
        bool entering = !editing_;
        // The delegate hears of the change while editing_ still has its old value.
        if (delegate && delegate->implementsWillChangeEditing()) delegate->willChangeEditing(entering, *this);
        setEditing(entering, entering);
    } else if (recognizer.state() == GestureState::Ended) {
        longPress_ = false;
        auto cell = shownCellFor(recognizer.view());
        // The cell may have left visibleCells_ during the press, for example after the mode
        // change. The recognizer's own view is then used if it is a cell.
        if (!cell) cell = std::dynamic_pointer_cast<UIListViewCell>(
                          recognizer.view() ? recognizer.view()->shared_from_this() : nullptr);
        if (!cell) return;
        if (allowsSelection_) selectCell(cell);
        if (!allowsLongPressAnimation_) cell->removeGestureRecognizer(&recognizer);
    }
}

void UIListView::handlePanGesture(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Began) return;
    auto cell = shownCellFor(recognizer.view());
    // Only one cell can be in single editing at a time, and not while the whole grid is being
    // edited.
    if (!cell || singleEditingIndex_ || editing_) return;
    auto path = indexPathForCell(cell.get());
    if (!path) return;
    singleEditingIndex_ = cellIndexOf(*path);
    // Must run before setEditing, since a cell already marked as editing gets no button or
    // animation.
    startRotateAnimationAtCell(cell, true);
    cell->setEditing(true, true);
    AddShortPress();
}

void UIListView::handleShortPress(GestureRecognizer& recognizer) {
    // Filters out the recognizer on the delete button, which shares this handler; otherwise
    // pressing the button would end editing before the click arrives.
    if (recognizer.view() != this) return;
    if (recognizer.state() == GestureState::Began) {
        cancelSingleEditing();
    } else if (recognizer.state() == GestureState::Ended) {
        // The recognizer serves one press only; handlePanGesture adds a new one the next time a
        // cell enters single editing.
        removeGestureRecognizer(&recognizer);
    }
}
