// The grid list view: a scroll view showing the cells of a data source in rows and columns. Only
// cells whose slots are visible are subviews; the others wait in reuse queues keyed by their reuse
// identifier. Batch inserts and deletes renumber the shown cells and animate them (grow in, shrink
// away, glide between slots); touches select cells; edit mode wiggles cells under delete buttons.
// The data source, the list delegate and the outside scroll delegate are held weakly. Interface
// thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "UI/CommonUI/gridlist/UIListViewCell.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"

class UIListView : public platform::ui::ScrollView,
                   public platform::ui::ScrollViewDelegate,
                   public platform::ui::AnimationDelegate {
public:
    // Scroll positions of scrollToCellAtIndexPath().
    enum ScrollPosition : std::int32_t { ScrollPositionTop = 1, ScrollPositionMiddle = 2, ScrollPositionBottom = 3 };

    // Makes a grid that is its own platform scroll delegate.
    static std::shared_ptr<UIListView> create(const platform::Rect& frame);
    explicit UIListView(const platform::Rect& frame);
    ~UIListView() override;

    std::shared_ptr<UIListViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIListViewDataSource>& dataSource) { dataSource_ = dataSource; }
    std::shared_ptr<UIListViewDelegate> listViewDelegate() const { return listViewDelegate_.lock(); }
    void setListViewDelegate(const std::shared_ptr<UIListViewDelegate>& delegate) { listViewDelegate_ = delegate; }
    // The outside scroll delegate: every scroll event reaches the grid first and is forwarded.
    std::shared_ptr<platform::ui::ScrollViewDelegate> outsideDelegate() const { return outsideDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<platform::ui::ScrollViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double columnWidth() const { return columnWidth_; }
    void setColumnWidth(double width) { columnWidth_ = width; }
    const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<platform::ui::View> view) { backgroundView_ = std::move(view); }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultiSelection() const { return allowsMultiSelection_; }
    void setAllowsMultiSelection(bool allows) { allowsMultiSelection_ = allows; }
    bool allowsLongPressAnimation() const { return allowsLongPressAnimation_; }
    void setAllowsLongPressAnimation(bool allows) { allowsLongPressAnimation_ = allows; }
    bool allowsPanGuestureEdit() const { return allowsPanGuestureEdit_; }
    void setAllowsPanGuestureEdit(bool allows) { allowsPanGuestureEdit_ = allows; }
    bool isEditing() const { return editing_; }
    // Stores the flag only; setEditing(editing, animated) changes the mode.
    void setEditing(bool editing) { editing_ = editing; }
    const std::optional<std::string>& delImageName() const { return delImageName_; }
    void setDelImageName(std::optional<std::string> name) { delImageName_ = std::move(name); }
    platform::EdgeInsets scrollInset() const { return scrollInset_; }
    // Stores the inset and makes it the content inset.
    void setScrollInset(const platform::EdgeInsets& inset);
    // The given inset plus the scroll inset.
    void setContentInset(const platform::EdgeInsets& inset);
    // The view whose bounds limit the visible range; held weakly, as it is an ancestor of the list.
    std::shared_ptr<platform::ui::View> visibleRangeView() const { return visibleRangeView_.lock(); }
    void setVisibleRangeView(const std::shared_ptr<platform::ui::View>& view) { visibleRangeView_ = view; }
    const std::optional<CellRange>& lastRange() const { return lastRange_; }
    void setLastRange(const CellRange* range);
    const std::optional<CellRange>& interSectionRange() const { return interSectionRange_; }
    void setInterSectionRange(std::optional<CellRange> range) { interSectionRange_ = range; }
    bool bInitRange() const { return bInitRange_; }
    void setBInitRange(bool init) { bInitRange_ = init; }
    const CellRange& visRange() const { return visRange_; }
    std::optional<std::uint64_t> singleEditingIndex() const { return singleEditingIndex_; }

    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;

    // Data.
    void reloadData();
    void refreshVisibleCells();
    std::shared_ptr<UIListViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Geometry and look-up.
    std::int64_t numberOfColumns() const { return numberOfColumns_; }
    std::int64_t numberOfRows() const { return numberOfRows_; }
    std::int64_t numberOfCells() const { return numberOfCells_; }
    platform::Rect rectForCellAtIndexPath(const ListIndexPath& indexPath) const;
    std::optional<ListIndexPath> indexPathForCellAtPoint(platform::Point point);
    std::optional<ListIndexPath> indexPathForCell(const UIListViewCell* cell) const;
    std::optional<std::vector<ListIndexPath>> indexPathsForCellsInRect(const platform::Rect& rect);
    std::shared_ptr<UIListViewCell> cellAtIndexPath(const ListIndexPath& indexPath) const;
    std::vector<std::shared_ptr<UIListViewCell>> visibleCells() const;
    std::vector<ListIndexPath> indexPathsForVisibleCells() const;
    void scrollToCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, std::int32_t position, bool animated);
    void scrollToNearestSelectedCellAtScrollPosition(std::int32_t position, bool animated);
    // The rectangle scrollToCellAtIndexPath() brings into view.
    platform::Rect scrollRectForSlot(const platform::Rect& slot, std::int32_t position) const;
    // The cell's frame inside a slot, following its autoresizing mask.
    static platform::Rect cellFrameAtVisualRect(const platform::Rect& slot, const platform::ui::View* cell);
    CellRange visibleRange() const;
    bool IsRectVisible(const platform::Rect& rect) const;
    bool isIndexPathInVisibleRange(const ListIndexPath& indexPath) const;
    // Null when the index is not below the number of cells.
    std::optional<ListIndexPath> indexPathForIndex(std::uint64_t index) const;

    // Batch changes. Insert indexes are positions in the new data, delete indexes in the old.
    void insertCells(const std::set<std::uint64_t>& indexes, bool animated);
    void deleteCells(const std::set<std::uint64_t>& indexes, bool animated);
    // Accept their arguments and change nothing.
    void reloadCells(const std::set<std::uint64_t>& indexes, bool animated) {}
    void reloadCellAtIndex(std::uint64_t index) {}
    void beginUpdates() { ++updateCount_; }
    // Where each item of the data after the operations stood before them (the plan behind the
    // glides of a batch): one entry per item, in the new order.
    static std::vector<ItemInfo> planItemInfos(std::uint64_t count, const std::vector<ItemOperation>& operations);
    void endUpdates();

    // Selection by program; no delegate operation is sent.
    void selectCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, bool animated, std::int32_t position);
    void deselectCellAtIndexPath(const std::optional<ListIndexPath>& indexPath, bool animated);
    std::optional<ListIndexPath> indexPathForSelectedCell() const;
    std::optional<std::vector<ListIndexPath>> indexPathsForSelectedCells() const;
    const std::vector<std::uint64_t>& selectedIndexes() const { return selectedIndexes_; }

    // Edit mode.
    void setEditing(bool editing, bool animated);
    void cancelSingleEditing();
    const std::vector<std::shared_ptr<platform::ui::Button>>& deleteButtons() const { return deleteButtons_; }

    // Touches select cells, then pass on to the scroll view.
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesMoved(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesCancelled(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    // Scroll-view delegate: refreshes on scroll, forwards everything to the outside delegate.
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, platform::Point velocity,
                                   platform::Point& targetContentOffset) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) override;
    std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(platform::ui::ScrollView& scrollView, platform::ui::View* view) override;
    void scrollViewDidEndZooming(platform::ui::ScrollView& scrollView, platform::ui::View* view, double scale) override;
    bool scrollViewShouldScrollToTop(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidScrollToTop(platform::ui::ScrollView& scrollView) override;

    // Layer animation delegate: a cell whose shrink-away animation stopped is dropped.
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;

    // Animation names and keys.
    static constexpr const char* kMoveAnimationID = "MoveAnimationID";
    static constexpr const char* kMoveOutAnimationID = "MoveOutAnimationID";
    static constexpr const char* kScaleAnimationKey = "Key_ScaleAnimation";
    static constexpr const char* kScaleRemoveAnimationKey = "Key_ScaleAnimationRemove";
    static constexpr const char* kRotateAnimationKey = "Key_Rotateanimation";

private:
    void installScrollDelegate();
    void adjustCounts();
    void rebuildEdges();
    void updateContentSize();
    double columnWidthAt(std::int64_t column);
    double rowHeightAt(std::int64_t row);
    std::uint64_t cellIndexOf(const ListIndexPath& indexPath) const;
    bool isValid(const std::optional<ListIndexPath>& indexPath) const;
    // Records the last range, takes the given (or a new) visible range and runs both passes.
    void refreshWithAnimate(bool animated, std::optional<CellRange> range = std::nullopt);
    void removeInVisibleCellsWithAnimate(bool animated);
    void displayVisibleCellsWithAnimate(bool animated);
    void saveReuseCell(const std::shared_ptr<UIListViewCell>& cell);
    void unregisterCell(std::uint64_t index);
    void renumberVisibleCells(std::uint64_t from, std::int64_t delta);
    std::optional<ItemPosition> takeFormerPosition(std::uint64_t index);

    // Batches.
    void runUpdatePass(bool adjust);
    void planFormerPositions();
    void insertCellAtIndex(std::uint64_t index, bool animated);
    void deleteCellAtIndex(std::uint64_t index, bool animated);
    void startMoveAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, const platform::Rect& destFrame,
                                  bool moveOut, std::uint64_t index);
    void didStopMoveAnimation(const std::string& animationID, bool finished, std::uint64_t index);
    std::shared_ptr<platform::ui::AnimationDelegate> animationRelay();
    void startScaleAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, bool toRemove);
    void stopScaleAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell);

    // Selection.
    void selectCell(const std::shared_ptr<UIListViewCell>& cell);
    void processSelectionForCell(const std::shared_ptr<UIListViewCell>& cell);
    void processSelectionsForIndexPath(const ListIndexPath& indexPath);
    void processSelections();
    void deselectIndexPath(const ListIndexPath& indexPath, bool cusDidDeselect);
    void rememberLatestSelected(std::uint64_t index);

    // Edit mode.
    void startRotateAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell, bool shortPress);
    void stopRotateAnimationAtCell(const std::shared_ptr<UIListViewCell>& cell);
    void AddDeleteButtonToCell(const std::shared_ptr<UIListViewCell>& cell, bool shortPress);
    void RemoveDeleteButtonFromCell(const UIListViewCell* cell);
    void click_delete(platform::ui::Button& button);
    void cancel_delete();
    // Makes the grid, held weakly, the recognizer's target with one of its handlers.
    void targetGrid(platform::ui::GestureRecognizer& recognizer,
                    void (UIListView::*handler)(platform::ui::GestureRecognizer&));
    void AddLongPressRecognizerToCell(const std::shared_ptr<UIListViewCell>& cell);
    void AddPanGestureRecognizerToCell(const std::shared_ptr<UIListViewCell>& cell);
    void AddShortPress();
    void handleLongPress(platform::ui::GestureRecognizer& recognizer);
    void handlePanGesture(platform::ui::GestureRecognizer& recognizer);
    void handleShortPress(platform::ui::GestureRecognizer& recognizer);
    std::shared_ptr<UIListViewCell> shownCellFor(const platform::ui::View* view) const;

    std::weak_ptr<UIListViewDataSource> dataSource_;
    std::weak_ptr<UIListViewDelegate> listViewDelegate_;
    std::weak_ptr<platform::ui::ScrollViewDelegate> outsideDelegate_;
    double rowHeight_ = 50;
    double columnWidth_ = 50;
    std::shared_ptr<platform::ui::View> backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultiSelection_ = false;
    bool allowsLongPressAnimation_ = false;
    bool allowsPanGuestureEdit_ = false;
    std::optional<std::uint64_t> singleEditingIndex_;
    bool editing_ = false;
    bool animating_ = false;
    std::map<std::string, std::deque<std::shared_ptr<UIListViewCell>>> reusableTableCells_;
    std::map<std::uint64_t, std::shared_ptr<UIListViewCell>> visibleCells_;
    std::int64_t numberOfRows_ = 0;
    std::int64_t numberOfColumns_ = 0;
    std::int64_t numberOfCells_ = 0;
    std::vector<float> rowEdges_;
    std::vector<float> colEdges_;
    bool rowEdgesAscending_ = true;
    bool colEdgesAscending_ = true;
    bool shoudRelayout_ = true;
    std::vector<std::uint64_t> selectedIndexes_;
    std::optional<std::uint64_t> pendingSelectionIndex_;
    std::vector<std::uint64_t> pendingDeselectionIndexes_;
    std::uint64_t latestSelectRow_ = 0;
    std::uint64_t latestSelectColum_ = 0;
    std::int64_t updateCount_ = 0;
    std::vector<std::shared_ptr<UIListViewCell>> removeCells_;
    std::vector<std::shared_ptr<UIListViewCell>> removeCellsAnimated_;
    std::vector<std::uint64_t> insertItemsAnimated_;
    std::vector<ItemPosition> changeItemOriginalPositions_;
    std::vector<ItemOperation> itemOperations_;
    bool longPress_ = false;
    std::optional<std::string> delImageName_;
    std::vector<std::shared_ptr<platform::ui::Button>> deleteButtons_;
    CellRange visRange_;
    platform::EdgeInsets scrollInset_;
    std::optional<CellRange> lastRange_;
    bool bInitRange_ = false;
    std::weak_ptr<platform::ui::View> visibleRangeView_;
    std::optional<CellRange> interSectionRange_;
    bool scrollDelegateInstalled_ = false;
};
