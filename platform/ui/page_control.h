// Page controls: a row of dots, one per page, the current one brighter. The dots are subviews, one
// per page in order, laid out in a centred row. A tap left of the current
// dot goes one page back, right of it one page on, and sends value-changed. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"

namespace platform::ui {

class PageControl : public Control {
public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 16;   // centre to centre
    static constexpr double kHeight = 37;

    PageControl();
    explicit PageControl(const Rect& frame);
    ~PageControl() override;

    std::int64_t numberOfPages() const { return pages_; }
    // Negative counts as 0; the current page is kept within the pages.
    void setNumberOfPages(std::int64_t pages);
    std::int64_t currentPage() const { return current_; }
    virtual void setCurrentPage(std::int64_t page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);

    Color pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(Color color);
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(Color color);

    static Size sizeForNumberOfPages(std::int64_t pages);
    Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(pages_); }
    void endTracking(const Touch* touch, const Event* event) override;
    void layoutSubviews() override;

    // "page N of M" (from 1), after the control's states.
    std::string displayedState() const override;

private:
    // The centre of a page's dot.
    Point dotCenter(std::int64_t page) const;
    // Matches the dot subviews to the pages and colours them.
    void updateDotViews();

    std::int64_t pages_ = 0, current_ = 0;
    bool hidesForSinglePage_ = false;
    Color pageTint_ = Color::white(1, 0.35);
    Color currentTint_ = Color::white();
};

}   // namespace platform::ui
