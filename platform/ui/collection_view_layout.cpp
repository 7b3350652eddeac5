/*
 * Places a collection view's items in lines and finds which of them meet a rectangle.
 * prepareLayout() walks the sections once, carrying one running position along the scroll
 * direction, and stores item frames, line extents, headers, footers and the content size. The two
 * queries only read these stores, so they answer for the last prepare and find nothing before the
 * first. Both scroll directions share the code by working in main and cross lengths, turned into x
 * and y when a frame is made.
 */
#include "platform/ui/collection_view_layout.h"

#include <algorithm>

#include "platform/ui/collection_view.h"

namespace platform::ui {

void CollectionViewFlowLayout::prepareLayout(CollectionView& collectionView) {
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const Size bounds = collectionView.bounds().size;
    // Along the scroll direction ("main") and across it ("cross").
    const double crossExtent = vertical ? bounds.width : bounds.height;
    const double crossStart = vertical ? sectionInset.left : sectionInset.top;
    const double crossEnd = crossExtent - (vertical ? sectionInset.right : sectionInset.bottom);
    const auto rect = [vertical](double main, double cross, double mainLength, double crossLength) {
        return vertical ? Rect{cross, main, crossLength, mainLength} : Rect{main, cross, mainLength, crossLength};
    };
    const auto delegate = collectionView.delegate();
    items_.clear();
    lines_.clear();
    supplementary_.clear();
    double position = 0;
    const std::int64_t sections = collectionView.numberOfSections();
    for (std::int64_t s = 0; s < sections; ++s) {
        const double header = vertical ? headerReferenceSize.height : headerReferenceSize.width;
        if (header > 0) supplementary_.push_back({{s, 0}, rect(position, 0, header, crossExtent), kCollectionElementKindSectionHeader});
        position += header + (vertical ? sectionInset.top : sectionInset.left);
        auto& frames = items_.emplace_back();
        auto& lines = lines_.emplace_back();
        std::vector<Size> line;   // main and cross lengths of the items of the line being filled
        double cross = crossStart;
        const auto endLine = [&](bool last) {
            double thickness = 0;
            for (const Size& item : line) thickness = std::max(thickness, item.width);
            double at = crossStart;
            // Must come before the frames are added: frames.size() is then the index of the line's
            // first item.
            lines.push_back({position, position + thickness, frames.size()});
            for (const Size& item : line) {
                // Centres a smaller item in the line: with thickness 50 an item of main length 30
                // starts 10 further in.
                frames.push_back(rect(position + (thickness - item.width) / 2, at, item.width, item.height));
                at += item.height + minimumInteritemSpacing;
            }
            position += thickness + (last ? 0 : minimumLineSpacing);
            line.clear();
            cross = crossStart;
        };
        const std::int64_t count = collectionView.numberOfItemsInSection(s);
        for (std::int64_t i = 0; i < count; ++i) {
            const Size size = (delegate ? delegate->collectionViewLayoutSizeForItemAtIndexPath(collectionView, {s, i}) : std::nullopt)
                                  .value_or(itemSize);
            // From here width holds the main length and height the cross length: a vertical layout
            // keeps an item 30 wide and 50 high as {50, 30}.
            const Size item = vertical ? Size{size.height, size.width} : size;   // main, cross
            // With a cross extent of 320, no insets, items of 50 and spacing 10, five items bring
            // cross to 300, and 300 + 50 starts a new line. An item too long for any line still
            // gets one of its own, because an empty line is never ended.
            if (!line.empty() && cross + item.height > crossEnd) endLine(false);
            line.push_back(item);
            cross += item.height + minimumInteritemSpacing;
        }
        // An empty section gets no line, but keeps its insets, header, footer and its entry in
        // items_, so indexes still match section numbers.
        if (!line.empty()) endLine(true);
        position += vertical ? sectionInset.bottom : sectionInset.right;
        const double footer = vertical ? footerReferenceSize.height : footerReferenceSize.width;
        if (footer > 0) supplementary_.push_back({{s, 0}, rect(position, 0, footer, crossExtent), kCollectionElementKindSectionFooter});
        position += footer;
    }
    contentSize_ = vertical ? Size{crossExtent, position} : Size{position, crossExtent};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const double from = vertical ? rect.minY() : rect.minX();
    const double to = vertical ? rect.maxY() : rect.maxX();
    std::vector<CollectionViewLayoutAttributes> found;
    for (std::size_t s = 0; s < items_.size(); ++s) {
        // The lines that reach into the rectangle along the scroll direction, found by halving.
        const auto& lines = lines_[s];
        auto line = std::partition_point(lines.begin(), lines.end(), [from](const Line& l) { return l.end <= from; });
        for (; line != lines.end() && line->start < to; ++line) {
            const std::size_t end = line + 1 == lines.end() ? items_[s].size() : (line + 1)->first;
            for (std::size_t i = line->first; i < end; ++i)
                if (items_[s][i].intersects(rect))
                    found.push_back({{static_cast<std::int64_t>(s), static_cast<std::int64_t>(i)}, items_[s][i], {}});
        }
    }
    for (const auto& view : supplementary_)
        if (view.frame.intersects(rect)) found.push_back(view);
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
    // Negative values are ruled out before the casts to size_t, which would turn them into huge
    // indexes.
    if (p.section < 0 || p.section >= static_cast<std::int64_t>(items_.size()) || p.row < 0 ||
        p.row >= static_cast<std::int64_t>(items_[static_cast<std::size_t>(p.section)].size()))
        return std::nullopt;
    return CollectionViewLayoutAttributes{p, items_[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)], {}};
}

}  // namespace platform::ui
