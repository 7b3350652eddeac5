// Collection view layouts: where the items and supplementary views of a collection view go. The
// flow layout puts items in lines (rows when scrolling vertically, columns when scrolling
// horizontally), each line starting at the section's inset and its items the minimum inter-item
// spacing apart, centred across the line; lines the minimum line spacing apart; a header and a
// footer of the reference sizes around each section. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/index_path.h"

namespace platform::ui {

class CollectionView;

// The kinds of supplementary views the flow layout places.
inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    // Empty for a cell.
    std::string supplementaryKind;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    // Computes the layout from the collection view's data source (and delegate).
    virtual void prepareLayout(CollectionView& collectionView) = 0;
    virtual Size collectionViewContentSize() const = 0;
    // The cells and supplementary views whose frames meet the rectangle, in layout order.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const = 0;
};

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    // Across the scroll direction only the length counts (a header's height when vertical).
    Size headerReferenceSize;
    Size footerReferenceSize;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;

    void prepareLayout(CollectionView& collectionView) override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const override;

private:
    // A line of items: its extent along the scroll direction and its first item.
    struct Line {
        double start, end;
        std::size_t first;
    };
    // Per section, its items' frames and lines; the headers and footers with a length.
    std::vector<std::vector<Rect>> items_;
    std::vector<std::vector<Line>> lines_;
    std::vector<CollectionViewLayoutAttributes> supplementary_;
    Size contentSize_;
};

}  // namespace platform::ui
