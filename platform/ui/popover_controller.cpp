/*
 * Shows a content controller's view in a box over a window, with a shield behind it that catches
 * taps outside. Presenting converts the anchor to window coordinates, lets boxFrame() choose the
 * side and place, adds the views and runs the content's appearance transition. A tap on the shield
 * asks the delegate and, unless refused, dismisses and reports it; dismissal from code does
 * neither. box_ doubles as the shown state: it is set while presented and cleared as a dismissal
 * begins, before the fade ends, so delayed callbacks must check which box they belong to.
 */
#include "popover_controller.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/gesture.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

// Adds nothing to View; a type of its own, like the shield's below, lets the box be registered
// under its own class name.
class PopoverView final : public View {
public:
    using View::View;
};

class PopoverShieldView final : public View {
public:
    using View::View;
};

constexpr double kPopoverCornerRadius = 8;
// A centred box without an arrow stands as a modal panel: what is behind it is shaded as behind a
// form sheet.
constexpr double kCentredDimmingAlpha = 0.4;

// The view of a shown window that shows `item`: its custom view, or its button in a navigation bar
// or a toolbar.
std::shared_ptr<View> viewShowing(const BarButtonItem& item) {
    // A custom view counts only while it stands in a window; otherwise the bars are searched.
    if (const auto& custom = item.customView(); custom && custom->window()) return custom;
    // A std::function, because the lambda calls itself for the subviews. The search goes depth
    // first and stops at the first bar that shows the item.
    const std::function<std::shared_ptr<View>(View&)> search = [&](View& view) -> std::shared_ptr<View> {
        if (auto* bar = dynamic_cast<NavigationBar*>(&view))
            if (auto shown = bar->viewForItem(item)) return shown;
        if (auto* bar = dynamic_cast<Toolbar*>(&view))
            if (auto shown = bar->viewForItem(item)) return shown;
        for (const auto& subview : view.subviews())
            if (auto found = search(*subview)) return found;
        return nullptr;
    };
    const auto windows = Application::instance().windows();
    // The windows are listed back to front, so going backwards finds an item shown twice in the
    // front window.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto found = search(**it)) return found;
    return nullptr;
}

}  // namespace

CV_REGISTER_CLASS(PopoverController, "UIPopoverController", "NSObject");
CV_REGISTER_CLASS(PopoverView, "UIPopoverView", "UIView");
CV_REGISTER_CLASS(PopoverShieldView, "UIDismissalView", "UIView");

PopoverController::PopoverController(std::shared_ptr<ViewController> contentViewController)
    : content_(std::move(contentViewController)) {}

// The window holds these views too, so they would stay on screen if they were not taken off here.
// No appearance callback or delegate call is made.
PopoverController::~PopoverController() {
    if (shield_) shield_->removeFromSuperview();
    if (box_) box_->removeFromSuperview();
    if (arrowView_) arrowView_->removeFromSuperview();
}

void PopoverController::styleBox(View& box) {
    box.setBackgroundColor(Color::white());
    box.layer()->setCornerRadius(kPopoverCornerRadius);
    // A hairline edge and a soft shadow set the box off a white screen behind it.
    box.layer()->setBorderWidth(0.5);
    box.layer()->setBorderColor(Color::white(0, 0.2));
    box.layer()->setShadowColor(Color::black());
    box.layer()->setShadowOpacity(0.3);
    box.layer()->setShadowRadius(8);
    box.layer()->setShadowOffset({0, 2});
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> controller) {
    // Ignored while shown, as dismiss() ends the appearance of whichever controller content_
    // holds.
    if (!isPopoverVisible()) content_ = std::move(controller);
}

Size PopoverController::popoverContentSize() const {
    // The size set here wins, then the content's preferred size, then the default. A size counts
    // only with both sides above 0: after setting {300, 0} the preferred size is used.
    if (contentSize_.width > 0 && contentSize_.height > 0) return contentSize_;
    if (content_) {
        const Size preferred = content_->preferredContentSize();
        if (preferred.width > 0 && preferred.height > 0) return preferred;
    }
    return kDefaultContentSize;
}

void PopoverController::setPopoverContentSize(Size size) {
    contentSize_ = size;
    // The origin stays; the content view follows the new size through its flexible width and
    // height.
    if (box_) box_->setFrame({box_->frame().origin, popoverContentSize()});
}

// Takes the first allowed side, in the order up, down, left, right, whose box fits within the
// margins. When none fits, the first allowed side is used and the box is pushed inside, where it
// may cover the anchor.
Rect PopoverController::boxFrame(const Rect& anchor, const Rect& bounds, unsigned allowed,
                                 PopoverArrowDirection* arrow) const {
    // Cutting the size to the window less both margins also keeps the upper bounds of the two
    // clamps from falling below kMargin, which std::clamp requires.
    const Size size{std::min(popoverContentSize().width, bounds.width() - 2 * kMargin),
                    std::min(popoverContentSize().height, bounds.height() - 2 * kMargin)};
    // If kMargin were 10, a box 200 wide in a window 320 wide would keep its x between 10 and 110;
    // an anchor centred at 300 asks for 200 and gets 110.
    const auto clampX = [&](double x) { return std::clamp(x, kMargin, bounds.width() - kMargin - size.width); };
    const auto clampY = [&](double y) { return std::clamp(y, kMargin, bounds.height() - kMargin - size.height); };
    if ((allowed & PopoverArrowDirectionAny) == 0) {
        *arrow = PopoverArrowDirectionNone;
        return {clampX(anchor.midX() - size.width / 2), clampY(anchor.midY() - size.height / 2), size.width,
                size.height};
    }
    struct Side {
        PopoverArrowDirection direction;
        Rect frame;
    };
    const double centredX = clampX(anchor.midX() - size.width / 2);
    const double centredY = clampY(anchor.midY() - size.height / 2);
    // A direction is where the arrow points, so an up arrow puts the box below the anchor. The
    // coordinate leading away from the anchor is left unclamped, so that the fit test can tell
    // whether that side has room.
    const Side sides[] = {
        {PopoverArrowDirectionUp, {{centredX, anchor.maxY() + kArrowLength}, size}},
        {PopoverArrowDirectionDown, {{centredX, anchor.minY() - kArrowLength - size.height}, size}},
        {PopoverArrowDirectionLeft, {{anchor.maxX() + kArrowLength, centredY}, size}},
        {PopoverArrowDirectionRight, {{anchor.minX() - kArrowLength - size.width, centredY}, size}},
    };
    const Rect inside = bounds.insetBy(kMargin, kMargin);
    const Side* first = nullptr;
    for (const auto& side : sides) {
        if (!(allowed & side.direction)) continue;
        // Stays null only if no side passes the mask, so the use after the loop relies on
        // PopoverArrowDirectionAny holding no bits but these four.
        if (!first) first = &side;
        if (inside.contains(side.frame)) {
            *arrow = side.direction;
            return side.frame;
        }
    }
    *arrow = first->direction;
    return {clampX(first->frame.minX()), clampY(first->frame.minY()), size.width, size.height};
}

void PopoverController::presentPopoverFromRect(const Rect& rect, View& view, unsigned arrowDirections, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    const auto window = view.window();
    // A second presentation is dropped, not queued. As dismissal clears box_ at once, a new one
    // may begin while the old box still fades.
    if (!window || !content_ || box_) {
        std::fprintf(stderr, "PopoverController: a presentation is ignored: no window, no content or shown already\n");
        return;
    }
    // A null target means window coordinates, the space in which boxFrame() works and the views
    // are added.
    const Rect anchor = view.convertRectToView(rect, nullptr);
    shield_ = std::make_shared<PopoverShieldView>(window->bounds());
    shield_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto tap = std::make_shared<TapGestureRecognizer>();
    // Weak, because the popover holds the shield and the shield its recognizer; a strong capture
    // would close the circle.
    tap->addAction([weak = weak_from_this()](GestureRecognizer&) {
        if (const auto popover = weak.lock()) popover->tappedOutside();
    });
    shield_->addGestureRecognizer(tap);
    // Also fills arrow_, which the shading and the arrow view below depend on.
    box_ = std::make_shared<PopoverView>(boxFrame(anchor, window->bounds(), arrowDirections, &arrow_));
    if (arrow_ == PopoverArrowDirectionNone) shield_->setBackgroundColor(Color::black().withAlpha(kCentredDimmingAlpha));
    styleBox(*box_);
    box_->setClipsToBounds(true);
    arrowView_ = makeArrowView(box_->frame(), anchor, arrow_);
    const auto& contentView = content_->view();
    contentView->setFrame(box_->bounds());
    contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    box_->addSubview(contentView);
    // The order of adding is the stacking order: the box lies over the shield as its sibling, so a
    // tap in the box doesn't reach the shield's recognizer.
    window->addSubview(shield_);
    window->addSubview(box_);
    if (arrowView_) window->addSubview(arrowView_);
    contentView->setNeedsLayout();   // laid out where it now stands
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        box_->setAlpha(0);
        shield_->setAlpha(0);
        if (arrowView_) arrowView_->setAlpha(0);
        View::animate(kAnimationDuration, [box = box_, shield = shield_, arrow = arrowView_] {
            box->setAlpha(1);
            shield->setAlpha(1);
            if (arrow) arrow->setAlpha(1);
        });
    }
    RunLoop::main().postDelayed(animated ? kAnimationDuration : 0,
                                [weak = weak_from_this(), box = box_.get(), content = content_] {
                                    const auto popover = weak.lock();
                                    // A dismissal, or even a new presentation, may have come in
                                    // the meantime. The old box's address is only compared, never
                                    // followed, so just the presentation still showing ends its
                                    // transition here.
                                    if (popover && popover->box_.get() == box) content->endAppearanceTransition();
                                });
}

void PopoverController::presentPopoverFromBarButtonItem(const BarButtonItem& item, unsigned arrowDirections,
                                                        bool animated) {
    const auto view = viewShowing(item);
    if (!view) {
        std::fprintf(stderr, "PopoverController: the bar button item is not shown\n");
        return;
    }
    presentPopoverFromRect(view->bounds(), *view, arrowDirections, animated);
}

void PopoverController::dismissPopoverAnimated(bool animated) { dismiss(animated, false); }

void PopoverController::dismiss(bool animated, bool tellDelegate) {
    CV_ASSERT_MAIN_THREAD();
    if (!box_) return;
    // The members are emptied before any callback runs, so a nested dismissal returns at the guard
    // above; the local keeps the box alive for the fade.
    const auto box = std::exchange(box_, nullptr);
    const auto shield = std::exchange(shield_, nullptr);
    arrow_ = PopoverArrowDirectionUnknown;
    // Goes at once rather than with the fade, so it no longer catches touches meant for the
    // window.
    shield->removeFromSuperview();
    if (const auto arrow = std::exchange(arrowView_, nullptr)) arrow->removeFromSuperview();
    // Held separately, since content_ may be replaced during the fade and the transition must end
    // on the controller it began on.
    const auto content = content_;
    content->beginAppearanceTransition(false, animated);
    // Owns the box and the content, so the cleanup completes even if the popover is gone by then;
    // only the delegate call needs the popover.
    const auto finish = [box, content, tellDelegate, weak = weak_from_this()](bool) {
        box->removeFromSuperview();
        box->setAlpha(1);
        // If the content was presented again during the fade, its view already stands in a new box
        // and must stay there.
        if (content->isViewLoaded() && content->view()->superview() == box) content->view()->removeFromSuperview();
        content->endAppearanceTransition();
        const auto popover = weak.lock();
        if (!popover || !tellDelegate) return;
        if (const auto delegate = popover->delegate_.lock()) delegate->popoverControllerDidDismissPopover(*popover);
    };
    if (animated)
        View::animate(kAnimationDuration, [box] { box->setAlpha(0); }, finish);
    else
        finish(true);
}

void PopoverController::tappedOutside() {
    if (!box_) return;
    // The delegate may let go of the popover while answering; this reference lasts until dismiss()
    // has returned.
    const auto keep = shared_from_this();
    const auto delegate = delegate_.lock();
    // Having no delegate counts as consent.
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this)) return;
    dismiss(true, true);
}

}  // namespace platform::ui
