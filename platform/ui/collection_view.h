// Collection views: a scroll view of items in sections, placed by a layout. As in table views only
// the cells in view exist, reused by identifier through classes registered for them, and updates
// are checked against the data source's new counts (a mismatch throws std::logic_error and leaves
// the view as it was). Items are selected by touch. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/collection_view_layout.h"
#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

class CollectionView;

// A reusable view of a collection view: cells and supplementary views.
class CollectionReusableView : public View {
public:
    using View::View;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Before the view is handed out again.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

// The content view holds what the item shows; a selected or highlighted cell shows its selected
// background view, when it has one.
class CollectionViewCell : public CollectionReusableView {
public:
    CollectionViewCell();
    ~CollectionViewCell() override;

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Leaves selection and highlight; subclasses call it.
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void updateBackground();

    std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual std::int64_t collectionViewNumberOfItemsInSection(CollectionView& collectionView, std::int64_t section) = 0;
    // Must give a dequeued cell; null throws std::logic_error.
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                    const IndexPath& indexPath) = 0;
    // For the layout's supplementary views (headers and footers); null: none shown.
    virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        CollectionView&, const std::string& kind, const IndexPath&) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionViewWillDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    // The flow layout's size for an item; nullopt: its item size.
    virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {}; }
};

class CollectionView : public ScrollView {
public:
    // Where scrollToItem() puts the item, in the platform's bits.
    enum ScrollPosition : unsigned {
        ScrollPositionNone = 0,
        ScrollPositionTop = 1,
        ScrollPositionCenteredVertically = 2,
        ScrollPositionBottom = 4,
        ScrollPositionLeft = 8,
        ScrollPositionCenteredHorizontally = 16,
        ScrollPositionRight = 32,
    };
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    // Held weakly.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

    // Dequeueing takes a waiting view (after its prepareForReuse) or makes one of the registered
    // class; an identifier with no class throws std::logic_error.
    void registerCellClass(const std::string& reuseIdentifier, CellFactory factory);
    void registerSupplementaryViewClass(const std::string& kind, const std::string& reuseIdentifier,
                                        SupplementaryFactory factory);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             const IndexPath& indexPath);

    void reloadData();
    void reloadSections(const std::set<std::int64_t>& sections);
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    void insertSections(const std::set<std::int64_t>& sections);
    void deleteSections(const std::set<std::int64_t>& sections);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    // The changes made in `updates` are checked and shown together; `completion` runs on the next
    // turn of the main loop (finished true).
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool finished)> completion = {});

    std::int64_t numberOfSections();
    std::int64_t numberOfItemsInSection(std::int64_t section);
    // In index path order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned position, bool animated);

    // Selection by code tells the delegate nothing.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    using Key = std::pair<std::string, IndexPath>;   // supplementary kind (empty for cells) and place
    void ensureLoaded();
    void relayout();
    void tile();
    void enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind);
    void setSelected(const IndexPath& indexPath, bool selected);
    std::optional<IndexPath> itemOfTouch(const Touches& touches) const;
    void apply(const BatchUpdate& update);
    void record(const std::function<void(BatchUpdate&)>& change);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::vector<std::int64_t> items_;   // per section, as laid out
    bool loaded_ = false;
    bool tiling_ = false;
    std::map<Key, std::shared_ptr<CollectionReusableView>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> pool_;   // by kind + identifier
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;   // by kind + identifier
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    std::unique_ptr<BatchUpdate> pending_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
};

}  // namespace platform::ui
