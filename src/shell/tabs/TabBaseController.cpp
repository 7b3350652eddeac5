/*
 * Gives a screen a top bar with a slot for the top-left control. loadView() builds the bar only if
 * loading left the slot unset, viewDidLoad() then adjusts the bar's height, and viewWillAppear()
 * puts the control into the slot. A missing bar or slot is skipped.
 */
#include "shell/tabs/TabBaseController.h"

#include "platform/graphics/color.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "shell/tabs/TopLeftControl.h"

using platform::Rect;
using platform::ui::View;

namespace {
constexpr double kTabBaseBarHeight = 64;
constexpr double kTabBaseButtonSize = 44;
}  // namespace

TabBaseController::TabBaseController() = default;
TabBaseController::TabBaseController(std::string nibName) : SlidingDragController(std::move(nibName)) {}
TabBaseController::~TabBaseController() { removeNotify(); }

void TabBaseController::loadView() {
    SlidingDragController::loadView();
    // A nib may already have supplied leftView, which is why the base class loads first.
    if (leftView) return;
    const auto& root = view();
    auto bar = std::make_shared<View>(Rect(0, 0, root->bounds().width(), kTabBaseBarHeight));
    bar->setAutoresizingMask(View::FlexibleWidth);
    bar->setBackgroundColor(platform::Color::white());
    // The slot rests on the bar's lower edge: y is 64 - 44 = 20, so it spans 20 to 64.
    leftView = std::make_shared<View>(Rect(8, kTabBaseBarHeight - kTabBaseButtonSize, kTabBaseButtonSize,
                                           kTabBaseButtonSize));
    bar->addSubview(leftView);
    root->addSubview(bar);
    // Held weakly, so the root view must own the bar before the local pointer goes.
    topInfoView = bar;
}

void TabBaseController::viewDidLoad() {
    callSuper(typeid(SlidingDragController), "viewDidLoad", [&] { SlidingDragController::viewDidLoad(); });
    addNotify();
    if (auto bar = topInfoView.lock()) {
        Rect frame = bar->frame();
        frame.size.height -= getTopBarHeight();
        bar->setFrame(frame);
    }
}

void TabBaseController::viewWillAppear(bool animated) {
    callSuper(typeid(SlidingDragController), "viewWillAppear", [&](bool a) { SlidingDragController::viewWillAppear(a); }, animated);
    modifyLeftView();
}

void TabBaseController::removeSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) {
    if (child) child->removeFromParentViewController();
}

bool TabBaseController::isVisibleTabController() const {
    const auto parent = parentViewController();
    // The parent's last child counts as the visible one; without a parent the answer is false.
    return parent && !parent->childViewControllers().empty() && parent->childViewControllers().back().get() == this;
}

// Called at every appearance, not once at load, so the control is put back here even if it was
// placed elsewhere meanwhile.
void TabBaseController::modifyLeftView() {
    if (!leftView) return;
    const auto button = TopLeftControl::getTopLeftControl();
    button->setFrame(leftView->bounds());
    leftView->addSubview(button);
    button->setFrame(leftView->bounds());
}

void TabBaseController::removeNotify() { bAddNty = false; }
