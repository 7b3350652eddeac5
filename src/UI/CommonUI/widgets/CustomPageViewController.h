// A controller that shows its children side by side as the pages of a horizontally paging scroll
// view, tells its delegate when the current page changes, and freezes the pages while the side-menu
// container drags one of its menus. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

class SlidingMenuViewController;

class CustomPageViewDelegate {
public:
    virtual ~CustomPageViewDelegate() = default;
    virtual bool implementsPageJumped() const { return false; }
    virtual void pageJumped(std::uint64_t index) {}
};

class CustomPageViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    CustomPageViewController();
    ~CustomPageViewController() override;

    void viewDidLoad() override;
    // Children are pages in the order they were added; once the view is loaded each is laid out at once.
    void addChildViewController(const std::shared_ptr<platform::ui::ViewController>& child) override;
    void scrollViewAddChildViewController(const std::shared_ptr<platform::ui::ViewController>& child);
    platform::Size scrollViewContentSize() const;
    void jumpToIndex(std::uint64_t index, bool animated);
    // Tells the leaving and arriving pages and the delegate; the current index changes nothing.
    void setCurrentIndex(std::uint64_t index);
    std::uint64_t currentIndex() const { return currentIndex_; }
    // "#rrggbb" or "0Xrrggbb" (blanks around it allowed); anything else gives black.
    static platform::Color getColor(std::string_view text);

    void addSlidingObservers();
    void removeSlidingObservers();
    void observeValueForKeyPath(std::string_view keyPath);
    void setLeftDragging();
    void setRightDragging();
    void clearDragging();
    void disableScroll();
    // Hands a swipe beyond the first or last page to the container.
    void scrollHandlePan(platform::ui::PanGestureRecognizer& recognizer);

    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

    const std::shared_ptr<CustomPageViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<CustomPageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SlidingMenuViewController> slidingMenu() const { return slidingMenu_.lock(); }
    void setSlidingMenu(const std::shared_ptr<SlidingMenuViewController>& menu) { slidingMenu_ = menu; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
    void setPanGesture(std::shared_ptr<platform::ui::PanGestureRecognizer> pan) { panGesture_ = std::move(pan); }
    bool isLeftDragging() const { return isLeftDragging_; }
    bool isRightDragging() const { return isRightDragging_; }

private:
    std::uint64_t pageFromOffset() const;
    bool containerDragging() const;

    bool isLeftDragging_ = false;
    bool isRightDragging_ = false;
    std::shared_ptr<CustomPageViewDelegate> delegate_;
    std::weak_ptr<SlidingMenuViewController> slidingMenu_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::uint64_t currentIndex_ = 0;
    std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture_;
    std::vector<std::shared_ptr<platform::Observable<bool>::Token>> slidingTokens_;
};
