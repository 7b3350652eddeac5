/*
 * Builds a segmented control over a list of items and shows the chosen item's page in a content
 * view. Setup filters the items, creates the control, makes the page controllers children of the
 * parent and puts the first page on stage. A tap comes back through segmentAction, which lets the
 * target item refuse, animates the two page views and moves curItemIndex_ only when the animation
 * ends. Badge changes reach the segment labels through observers. One index therefore means the
 * same place in items_, in the labels and in the control.
 */
#include "UI/CommonUI/controls/CLSegmentedViewController.h"

#include "kesto/KestoLayout.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/ui/label.h"

using platform::Rect;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

// Common end of the three factories. The count is set before the item is handed out, so no
// observer sees this first change.
std::shared_ptr<CLSegmentedItem> makeItem(std::string title, std::shared_ptr<ViewController> controller,
                                          std::int64_t badge, CLSegmentedItem::ToViewControllerBlock callback) {
    auto item = std::make_shared<CLSegmentedItem>(std::move(title), std::move(controller));
    item->toViewControllerBlock = std::move(callback);
    item->setBadgeNum(badge);
    return item;
}

// Stands in when the caller gives no callback. segmentAction reads a null callback as a yes too.
const CLSegmentedItem::ToViewControllerBlock kAlwaysYes = [](std::int64_t, std::int64_t, const auto&, const auto&) {
    return true;
};

}  // namespace

std::shared_ptr<CLSegmentedItem> CLSegmentedItem::makeItemWithTitle(std::string title,
                                                                    std::shared_ptr<ViewController> controller,
                                                                    std::int64_t badgeNum) {
    return makeItem(std::move(title), std::move(controller), badgeNum, kAlwaysYes);
}

std::shared_ptr<CLSegmentedItem> CLSegmentedItem::makeItemWithTitle(std::string title,
                                                                    std::shared_ptr<ViewController> controller,
                                                                    std::int64_t badgeNum, ToViewControllerBlock callback) {
    return makeItem(std::move(title), std::move(controller), badgeNum, std::move(callback));
}

std::shared_ptr<CLSegmentedItem> CLSegmentedItem::makeItemWithTitle(std::string title,
                                                                    std::shared_ptr<ViewController> controller,
                                                                    ToViewControllerBlock callback) {
    return makeItem(std::move(title), std::move(controller), 0, std::move(callback));
}

// With badgeTitleType 0 a count of 0 gives the plain title; with type 2 the same count gives
// "Title(0)".
std::string CLSegmentedItem::titleWithBadge() const {
    const std::int64_t badge = badgeNum();
    const bool shows = badgeTitleType == 2 || (badgeTitleType == 0 && badge != 0);
    if (!shows) return title_;
    // The limit itself still shows in full: with maxBadgeNum 99, a count of 99 gives "(99)" and
    // 100 gives "(99+)".
    if (maxBadgeNum > 0 && badge > maxBadgeNum) return title_ + "(" + std::to_string(maxBadgeNum) + "+)";
    return title_ + "(" + std::to_string(badge) + ")";
}

// --- Container ---

std::shared_ptr<CLSegmentedViewController> CLSegmentedViewController::initWithParentViewController(
    const std::shared_ptr<ViewController>& parent, const Rect& controlFrame, std::shared_ptr<View> contentView,
    const std::vector<std::shared_ptr<platform::Object>>& items, std::int64_t selected) {
    // setUp calls shared_from_this(), which needs an owning shared_ptr, so it runs after
    // make_shared and not in the constructor.
    auto container = std::make_shared<CLSegmentedViewController>();
    container->setUp(parent, controlFrame, std::move(contentView), items, selected);
    return container;
}

std::shared_ptr<CLSegmentedViewController> CLSegmentedViewController::initWithParentViewController(
    const std::shared_ptr<ViewController>& parent, const std::shared_ptr<View>& controlContainer,
    std::shared_ptr<View> contentView, const std::vector<std::shared_ptr<platform::Object>>& items,
    std::int64_t selected) {
    auto container = initWithParentViewController(parent, controlContainer ? controlContainer->bounds() : Rect{},
                                                  std::move(contentView), items, selected);
    if (controlContainer) {
        // Pinned to the container's four edges.
        const auto& control = container->controlView_;
        // The constraints below tie the control to this container, so the control joins it first.
        controlContainer->addSubview(control);
        control->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        using A = KestoLayoutAttribute;
        for (const A attribute : {A::Leading, A::Trailing, A::Top, A::Bottom}) {
            auto constraint = KestoLayout::pin(control, attribute, controlContainer, attribute, 0);
            constraint.identifier = "controlView";
            KestoLayout::add(*controlContainer, constraint);
        }
        KestoLayout::update(*controlContainer);
    }
    return container;
}

// The order matters: the control needs the filtered items, the titles need the control, and the
// first page needs both items_ and contentView_.
void CLSegmentedViewController::setUp(const std::shared_ptr<ViewController>& parent, const Rect& controlFrame,
                                      std::shared_ptr<View> contentView,
                                      const std::vector<std::shared_ptr<platform::Object>>& items, std::int64_t selected) {
    parentController_ = parent;
    contentView_ = std::move(contentView);
    // Later indexes, `selected` included, count in the filtered list: from {item, other object,
    // item} the last one gets index 1.
    for (const auto& object : items)
        if (auto item = std::dynamic_pointer_cast<CLSegmentedItem>(object)) items_.push_back(std::move(item));

    std::vector<std::string> titles;
    for (const auto& item : items_) titles.push_back(item->title());
    // The container owns the control and the control keeps the handler, so a strong pointer here
    // would form a cycle.
    const std::weak_ptr<CLSegmentedViewController> weak =
        std::static_pointer_cast<CLSegmentedViewController>(shared_from_this());
    controlView_ = KestoSegmentedControl::makeSegmentedWithTitles(titles, controlFrame, selected, [weak](std::int64_t index) {
        if (const auto self = weak.lock()) self->segmentAction(index);
    });
    // The control alone is this controller's view; the pages live in contentView_, outside it.
    if (controlView_) setView(controlView_);
    // The control was built from plain titles; this adds the badges that are already set.
    updateTitle();

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        // Without a parent no child is added, and a page gets its frame when it is put on stage.
        if (const auto& controller = item->controller(); controller && parent) {
            parent->addChildViewController(controller);
            if (contentView_) controller->view()->setFrame(contentView_->bounds());
            controller->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        }
        // Weak, since the observer hangs on the item's own property and would otherwise keep that
        // item alive.
        const std::weak_ptr<CLSegmentedItem> weakItem = item;
        badgeTokens_.push_back(item->badgeNumProperty().observe([weak, weakItem, i](const std::int64_t&, const std::int64_t&) {
            const auto self = weak.lock();
            const auto changed = weakItem.lock();
            if (!self || !changed || !self->controlView_) return;
            const auto& labels = self->controlView_->segTittleLabels();
            // The captured i stays right because items_ does not change after setUp.
            if (i < labels.size()) labels[i]->setText(changed->titleWithBadge());
        }));
    }
    initSubViewWithIndex(selected);
}

CLSegmentedViewController::~CLSegmentedViewController() = default;

void CLSegmentedViewController::loadView() {
    if (controlView_) setView(controlView_);
    else ViewController::loadView();
}

std::int64_t CLSegmentedViewController::selectedIndex() const { return controlView_ ? controlView_->selectIndex() : 0; }

std::shared_ptr<CLSegmentedItem> CLSegmentedViewController::getItemWithIndex(std::uint64_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

// Null for an index out of range or an item without a controller. The sign is tested before the
// cast, which would turn -1 into a huge unsigned number.
std::shared_ptr<View> CLSegmentedViewController::pageView(std::int64_t index) const {
    const auto item = index >= 0 ? getItemWithIndex(static_cast<std::uint64_t>(index)) : nullptr;
    return item && item->controller() ? item->controller()->view() : nullptr;
}

void CLSegmentedViewController::updateTitle() {
    if (!controlView_) return;
    const auto& labels = controlView_->segTittleLabels();
    for (std::size_t i = 0; i < labels.size() && i < items_.size(); ++i) labels[i]->setText(items_[i]->titleWithBadge());
}

std::int64_t CLSegmentedViewController::indexForFirstItemHasController() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->controller()) return static_cast<std::int64_t>(i);
    return -1;
}

// Shows a page without animation or veto. An index that is out of range or has no controller falls
// back to the first item with one; if there is none, nothing changes.
void CLSegmentedViewController::initSubViewWithIndex(std::int64_t index) {
    if (!(index >= 0 && index < static_cast<std::int64_t>(items_.size()) && items_[index]->controller()))
        index = indexForFirstItemHasController();
    if (index < 0) return;
    // curItemIndex_ starts at 0 before any page is shown, so the superview test tells "page 0 is
    // on stage" from "nothing is yet".
    if (const auto current = pageView(curItemIndex_); current && current->superview()) {
        if (curItemIndex_ == index) return;
        current->removeFromSuperview();
    }
    curItemIndex_ = index;
    const auto view = pageView(index);
    if (contentView_) {
        view->setFrame(contentView_->bounds());
        contentView_->addSubview(view);
    }
}

// Resizes pages that are off stage as well as the one on show.
void CLSegmentedViewController::contentViewFrameChanged() {
    if (!contentView_) return;
    for (const auto& item : items_)
        if (const auto& controller = item->controller()) controller->view()->setFrame(contentView_->bounds());
}

// Runs a switch in this order: veto, starting state of the new page, animation, then the
// bookkeeping in the completion handler.
void CLSegmentedViewController::segmentAction(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(items_.size()) || index == curItemIndex_) return;
    const auto to = items_[index];
    const auto from = getItemWithIndex(static_cast<std::uint64_t>(curItemIndex_));
    // A target without a controller is refused like a veto, but only after its callback has been
    // asked.
    if ((to->toViewControllerBlock && !to->toViewControllerBlock(curItemIndex_, index, from, to)) || !to->controller()) {
        // The control has already moved to the tapped segment, so its selection is put back to the
        // page still on show.
        if (controlView_) controlView_->setSelectIndex(curItemIndex_);
        return;
    }
    const auto oldView = pageView(curItemIndex_);
    const auto newView = to->controller()->view();
    // The new page joins whatever view holds the old one; contentView_ serves when the old page is
    // in no view.
    std::shared_ptr<View> stage = oldView ? oldView->superview() : nullptr;
    if (!stage) stage = contentView_;
    if (!stage) return;
    const Rect b = stage->bounds();
    const double w = stage->frame().width(), h = stage->frame().height();

    std::function<void()> animations;
    double seconds = duration;
    switch (animationType) {
    case Slide: {
        const bool forward = index > curItemIndex_;
        // With a width of 320, going from 0 to 2 starts the new page at x = 320 and sends the old
        // one to -320; going back mirrors both.
        newView->setFrame({forward ? w : -w, 0, w, h});
        const Rect oldTarget{forward ? -w : w, 0, w, h};
        animations = [newView, oldView, b, oldTarget] {
            newView->setFrame(b);
            if (oldView) oldView->setFrame(oldTarget);
        };
        break;
    }
    case CrossFade:
        newView->setAlpha(0);
        newView->setFrame(b);
        animations = [newView, oldView] {
            newView->setAlpha(1);
            if (oldView) oldView->setAlpha(0);
        };
        break;
    case Custom:
        // A missing block or an empty result falls through to the instant switch.
        if (customAnimationBlock) animations = customAnimationBlock(curItemIndex_, index, from, to);
        if (animations) break;
        [[fallthrough]];
    default:
        newView->setFrame(b);
        // No movement to show, so `duration` is ignored.
        seconds = 0;
        break;
    }

    // Stops taps while both pages are on stage; the completion handler turns them on again.
    if (controlView_) controlView_->setUserInteractionEnabled(false);
    stage->addSubview(newView);
    const std::weak_ptr<CLSegmentedViewController> weak =
        std::static_pointer_cast<CLSegmentedViewController>(shared_from_this());
    // The instant switch passes an empty function, so it ends through the same handler as the
    // animated ones.
    View::animate(seconds, animations ? animations : [] {}, [weak, oldView, index](bool finished) {
        const auto self = weak.lock();
        if (!self) return;
        if (oldView) oldView->removeFromSuperview();
        self->curItemIndex_ = index;
        if (self->controlView_) self->controlView_->setUserInteractionEnabled(true);
        // Called last, so the callback finds curItemIndex() updated and the control enabled.
        if (self->completion) self->completion(finished);
    });
}

