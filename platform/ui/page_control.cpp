/*
 * Keeps a page count and a current page and mirrors them in the subviews, where subview i is the
 * dot of page i. The setters end in updateDotViews(), which matches and recolours the dots and
 * asks for layout; layoutSubviews() then places them by dotCenter(), which the tap handling uses
 * too. A change from code sends no action, a tap does.
 */
#include "platform/ui/page_control.h"

#include <algorithm>

#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(PageControl, "UIPageControl", "UIControl");

PageControl::PageControl() : PageControl(Rect{}) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

PageControl::~PageControl() = default;

void PageControl::setNumberOfPages(std::int64_t pages) {
    CV_ASSERT_MAIN_THREAD();
    pages_ = std::max<std::int64_t>(0, pages);
    // Runs after the count is stored. From 5 pages with index 4 current, setting 3 gives index 2.
    // The inner max stops the upper bound at 0 for no pages, since std::clamp must not get a bound
    // of -1.
    current_ = std::clamp<std::int64_t>(current_, 0, std::max<std::int64_t>(0, pages_ - 1));
    updateDotViews();
}

void PageControl::setCurrentPage(std::int64_t page) {
    CV_ASSERT_MAIN_THREAD();
    current_ = std::clamp<std::int64_t>(page, 0, std::max<std::int64_t>(0, pages_ - 1));
    updateDotViews();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateDotViews();
}

void PageControl::setPageIndicatorTintColor(Color color) {
    pageTint_ = color;
    updateDotViews();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
    currentTint_ = color;
    updateDotViews();
}

Size PageControl::sizeForNumberOfPages(std::int64_t pages) {
    return {static_cast<double>(std::max<std::int64_t>(0, pages)) * kDotSpacing, kHeight};
}

Point PageControl::dotCenter(std::int64_t page) const {
    const Rect b = bounds();
    // In a width of 320 with 3 pages: 160 - 24 + 8 = 144, so the dots stand at 144, 160 and 176.
    const double start = b.midX() - (static_cast<double>(pages_) * kDotSpacing) / 2 + kDotSpacing / 2;
    return {start + static_cast<double>(page) * kDotSpacing, b.midY()};
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || !isTouchInside() || pages_ == 0) return;
    const double x = touch->locationInView(this).x;
    const std::int64_t page = x < dotCenter(current_).x ? current_ - 1 : current_ + 1;
    // A step past either end stops here, so no value-changed goes out without a change.
    if (page < 0 || page >= pages_) return;
    // Set before the action is sent, so a target reading currentPage() gets the new page.
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void PageControl::updateDotViews() {
    while (static_cast<std::int64_t>(subviews().size()) > pages_) subviews().back()->removeFromSuperview();
    // Dots come and go at the end, so the others keep their page. Every subview counts as a dot
    // here; adding one of another kind would break the match.
    while (static_cast<std::int64_t>(subviews().size()) < pages_) {
        auto dot = std::make_shared<View>(Rect{0, 0, kDotSize, kDotSize});
        dot->layer()->setCornerRadius(kDotSize / 2);
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
    }
    const bool hidden = hidesForSinglePage_ && pages_ == 1;
    for (std::size_t page = 0; page < subviews().size(); ++page) {
        const auto& dot = subviews()[page];
        dot->setBackgroundColor(static_cast<std::int64_t>(page) == current_ ? currentTint_ : pageTint_);
        dot->setHidden(hidden);
    }
    setNeedsLayout();
}

void PageControl::layoutSubviews() {
    Control::layoutSubviews();
    for (std::size_t page = 0; page < subviews().size(); ++page) {
        const Point center = dotCenter(static_cast<std::int64_t>(page));
        subviews()[page]->setFrame({center.x - kDotSize / 2, center.y - kDotSize / 2, kDotSize, kDotSize});
    }
}

std::string PageControl::displayedState() const {
    const std::string state = Control::displayedState();
    // The index counts from 0, the text from 1; without pages it reads "page 0 of 0".
    const std::string page = "page " + std::to_string(pages_ == 0 ? 0 : current_ + 1) + " of " + std::to_string(pages_);
    return (state.empty() ? "" : state + ", ") + page;
}

}   // namespace platform::ui
