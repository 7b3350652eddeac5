// Popover controllers: a content controller's view in a box beside a rect or a bar button item,
// over the rest of its window. A tap outside the box asks the delegate whether to dismiss, and
// then dismisses (and tells the delegate); dismissing in code tells it nothing. The content
// appears and disappears with the box. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/object.h"
#include "platform/graphics/geometry.h"

namespace platform::ui {

class BarButtonItem;
class PopoverController;
class View;
class ViewController;

// In the platform's bits: the direction the box's arrow points (at the rect).
enum PopoverArrowDirection : unsigned {
    // No arrow: the box stands centred on the rect.
    PopoverArrowDirectionNone = 0,
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
    PopoverArrowDirectionUnknown = ~0u,
};

// Operations a delegate leaves out allow the dismissal and do nothing.
class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController& popover) { return true; }
    // After a dismissal by a tap outside, once the box is gone.
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) {}
};

class PopoverController : public Object, public std::enable_shared_from_this<PopoverController> {
public:
    static constexpr Size kDefaultContentSize{320, 480};
    static constexpr double kArrowLength = 13;
    // The least distance from the box to the window's edges.
    static constexpr double kMargin = 10;
    static constexpr double kAnimationDuration = 0.2;

    explicit PopoverController(std::shared_ptr<ViewController> contentViewController);
    ~PopoverController() override;

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    // Ignored while the popover is visible.
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // The size set, else the content's preferred size, else kDefaultContentSize.
    Size popoverContentSize() const;
    void setPopoverContentSize(Size size);

    // Held weakly.
    std::shared_ptr<PopoverControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PopoverControllerDelegate>& delegate) { delegate_ = delegate; }

    bool isPopoverVisible() const { return box_ != nullptr; }
    // Where the arrow points while visible; PopoverArrowDirectionUnknown otherwise.
    PopoverArrowDirection popoverArrowDirection() const { return arrow_; }

    // Shows the box beside `rect` (in `view`'s coordinates), on the first side among the allowed
    // arrow directions (up, down, left, right, in this order) where it fits whole, else on the
    // first allowed side, cut to the window. With no direction allowed (0) the box has no arrow
    // and stands centred on the rect. Nothing happens when `view` is not in a window or the
    // popover is visible already.
    void presentPopoverFromRect(const Rect& rect, View& view, unsigned arrowDirections, bool animated);
    // Beside the view that shows the item in a navigation bar or toolbar of a shown window (or its
    // custom view); nothing happens when none does.
    void presentPopoverFromBarButtonItem(const BarButtonItem& item, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);

protected:
    // Paints the box before its content goes in: white with rounded corners here.
    virtual void styleBox(View& box);
    // A view standing beside the box while it is shown (both in window coordinates), or none: none
    // here.
    virtual std::shared_ptr<View> makeArrowView(const Rect& box, const Rect& anchor, PopoverArrowDirection direction) {
        return nullptr;
    }

private:
    void tappedOutside();
    void dismiss(bool animated, bool tellDelegate);
    // Where the box stands for an anchor rect in window bounds, and the arrow direction chosen.
    Rect boxFrame(const Rect& anchor, const Rect& bounds, unsigned allowed, PopoverArrowDirection* arrow) const;

    std::shared_ptr<ViewController> content_;
    Size contentSize_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    std::shared_ptr<View> shield_;   // the window-wide view behind the box that takes outside taps
    std::shared_ptr<View> box_;
    std::shared_ptr<View> arrowView_;
    PopoverArrowDirection arrow_ = PopoverArrowDirectionUnknown;
};

}  // namespace platform::ui
