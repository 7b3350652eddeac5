#include "platform/ui/page_control.h"

#include <algorithm>

#include "platform/graphics/context.h"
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
    current_ = std::clamp<std::int64_t>(current_, 0, std::max<std::int64_t>(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(std::int64_t page) {
    CV_ASSERT_MAIN_THREAD();
    current_ = std::clamp<std::int64_t>(page, 0, std::max<std::int64_t>(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(Color color) {
    pageTint_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
    currentTint_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(std::int64_t pages) {
    return {static_cast<double>(std::max<std::int64_t>(0, pages)) * kDotSpacing, kHeight};
}

Point PageControl::dotCenter(std::int64_t page) const {
    const Rect b = bounds();
    const double start = b.midX() - (static_cast<double>(pages_) * kDotSpacing) / 2 + kDotSpacing / 2;
    return {start + static_cast<double>(page) * kDotSpacing, b.midY()};
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || !isTouchInside() || pages_ == 0) return;
    const double x = touch->locationInView(this).x;
    const std::int64_t page = x < dotCenter(current_).x ? current_ - 1 : current_ + 1;
    if (page < 0 || page >= pages_) return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void PageControl::draw(GraphicsContext& context, const Rect&) {
    if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1)) return;
    for (std::int64_t page = 0; page < pages_; ++page) {
        const Point center = dotCenter(page);
        context.setFillColor(page == current_ ? currentTint_ : pageTint_);
        context.fillEllipse({center.x - kDotSize / 2, center.y - kDotSize / 2, kDotSize, kDotSize});
    }
}

std::string PageControl::displayedState() const {
    const std::string state = Control::displayedState();
    const std::string page = "page " + std::to_string(pages_ == 0 ? 0 : current_ + 1) + " of " + std::to_string(pages_);
    return (state.empty() ? "" : state + ", ") + page;
}

}   // namespace platform::ui
