/*
 * Repaints the dots after a page change; the base stores the page first because updateDots()
 * compares each index with currentPage().
 */
#include "UI/CommonUI/widgets/ImagePageControl.h"

void ImagePageControl::setCurrentPage(std::int64_t page) {
    PageControl::setCurrentPage(page);
    updateDots();
}

void ImagePageControl::updateDots() {
    const auto& dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->layer()->setContents(static_cast<std::int64_t>(i) == currentPage() ? activeImage_ : inactiveImage_);
}
