// The file browser's tool-button and view switches: animation groups on the views' layers whose
// start and end switch visibility (and the tool button's enabled state).
#include <numbers>

#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/DownloadAnimationLayerViews.h"
#include "platform/ui/control.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

using platform::ui::Animation;
using platform::ui::AnimationGroup;
using platform::ui::BasicAnimation;
using platform::ui::KeyframeAnimation;

namespace {

// Swaps the tool button for the exit button and shows or hides the left and title views, either at
// once or through one animation group per view. The animated path stores the views in the cur...
// fields, then adds the groups with this controller as delegate. animationDidStart and
// animationDidStop look for the group they are given under the known keys of those stored views,
// and so learn which view to show or hide. An animated switchExitButton leaves the tool button
// disabled until an animated showLeftView ends or resetViewsState runs.
std::shared_ptr<BasicAnimation> browserBasic(const char* keyPath, double from, double to, double duration) {
    auto animation = std::make_shared<BasicAnimation>(keyPath);
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = duration;
    animation->timingFunction = platform::ui::TimingFunction::linear();
    return animation;
}

// Keeps the layer visible while its view is already marked hidden, and lets it vanish at the end.
std::shared_ptr<KeyframeAnimation> browserHiddenFrames(double duration) {
    // The steps are discrete: the layer reads false from time 0 and true only at time 1, the end
    // of the duration. animationDidStart marks the view hidden as soon as the group starts, so
    // without these frames the fade-out would not be seen.
    auto hidden = std::make_shared<KeyframeAnimation>("hidden");
    hidden->values = {false, true};
    hidden->keyTimes = {0, 1};
    hidden->calculationMode = KeyframeAnimation::CalculationMode::Discrete;
    hidden->duration = duration;
    return hidden;
}

void browserSetEnabled(const std::shared_ptr<platform::ui::View>& view, bool enabled) {
    // A null pointer or a view that is no control is left as it is.
    if (const auto control = std::dynamic_pointer_cast<platform::ui::Control>(view)) control->setEnabled(enabled);
}

}  // namespace

void FileBrowserController::switchToptoolButton(const ViewPtr& tool, const ViewPtr& exit, bool animated) {
    if (!tool || !exit) return;
    if (!animated) {
        tool->setHidden(true);
        exit->setHidden(false);
        processToptoolHide(false);
        return;
    }
    // The transfer entry goes at once, ahead of the buttons. On the animated way back it returns
    // only when the left view's show group stops.
    processToptoolHide(false);
    // The fields must be set before the groups are added, because the delegate calls reach the
    // views only through them.
    curTopToolButton = tool;
    curExitButton = exit;
    addAnimationForButton(tool, 0, kHideToolKey, true, false);
    addAnimationForButton(exit, 0, kShowExitKey, true, true);
}

void FileBrowserController::switchExitButton(const ViewPtr& exit, const ViewPtr& tool, bool animated) {
    if (!tool || !exit) return;
    if (!animated) {
        tool->setHidden(false);
        exit->setHidden(true);
        processToptoolHide(true);
        return;
    }
    curExitButton = exit;
    curTopToolButton = tool;
    // Both buttons wait 0.2 s and run for 0.125 s, so they are done at 0.325 s. The transfer entry
    // and the enabling of the tool button are left to animationDidStop, which handles both when
    // the kShowLeftKey group ends.
    addAnimationForButton(exit, 0.2, kHideExitKey, false, false);
    addAnimationForButton(tool, 0.2, kShowToolKey, false, true);
}

void FileBrowserController::showLeftView(const ViewPtr& left, const ViewPtr& title, bool animated) {
    if (!left || !title) return;
    if (!animated) {
        left->setHidden(false);
        title->setHidden(false);
        return;
    }
    curLeftView = left;
    curTitleView = title;
    // The left view finishes last, at 0.375 + 0.15 = 0.525 s against 0.425 s for the title. That
    // end is the signal animationDidStop waits for, so changing this delay also moves the moment
    // the tool button becomes usable.
    addShowAnimationForView(left, 0.375, kShowLeftKey, true);
    addShowAnimationForView(title, 0.275, kShowTitleKey, true);
}

void FileBrowserController::hideLeftView(const ViewPtr& left, const ViewPtr& title, bool animated) {
    if (!left || !title) return;
    if (!animated) {
        left->setHidden(true);
        title->setHidden(true);
        return;
    }
    curLeftView = left;
    curTitleView = title;
    addShowAnimationForView(left, 0.15, kHideLeftKey, false);
    addShowAnimationForView(title, 0.15, kHideTitleKey, false);
}

void FileBrowserController::startBrowserGroup(platform::ui::View& view, const std::shared_ptr<AnimationGroup>& group,
                                              double duration, double delay, const char* key) {
    group->duration = duration;
    group->beginTime = platform::ui::currentMediaTime() + delay;
    group->autoreverses = false;
    // The finished group has to stay under its key: animationDidStop recognises it by looking it
    // up there and then removes it itself.
    group->removedOnCompletion = false;
    group->setDelegate(self());
    view.layer()->addAnimation(group, key);
}

void FileBrowserController::addAnimationForButton(const ViewPtr& view, double delay, const char* key, bool tool,
                                                  bool show) {
    // Here tool gives the direction of the switch, not the kind of view: true for both buttons on
    // the way to the exit button, false on the way back. Going there, the old button turns from 0
    // to -45 degrees and the new one from 45 to 0; coming back, the signs are swapped and the time
    // is halved.
    const double duration = tool ? 0.25 : 0.125;
    constexpr double quarter = std::numbers::pi / 4;
    double from = 0;
    double to = 0;
    if (tool && show) from = quarter;
    if (tool && !show) to = -quarter;
    if (!tool && show) from = -quarter;
    if (!tool && !show) to = quarter;
    auto group = std::make_shared<AnimationGroup>();
    if (!show) group->animations.push_back(browserHiddenFrames(duration));
    group->animations.push_back(browserBasic("transform.rotation.z", from, to, duration));
    group->animations.push_back(browserBasic("opacity", show ? 0.1 : 1.0, show ? 1.0 : 0.1, duration));
    group->animations.push_back(browserBasic("transform.scale", show ? 0.1 : 1.0, show ? 1.0 : 0.1, duration));
    startBrowserGroup(*view, group, duration, delay, key);
}

void FileBrowserController::addShowAnimationForView(const ViewPtr& view, double delay, const char* key, bool show) {
    const double duration = show ? 0.15 : 0.2;
    auto group = std::make_shared<AnimationGroup>();
    if (!show) group->animations.push_back(browserHiddenFrames(duration));
    group->animations.push_back(browserBasic("opacity", show ? 0.1 : 1.0, show ? 1.0 : 0.0, duration));
    group->animations.push_back(browserBasic("transform.scale", show ? 0.5 : 1.0, show ? 1.0 : 0.5, duration));
    startBrowserGroup(*view, group, duration, delay, key);
}

void FileBrowserController::animationDidStart(const std::shared_ptr<Animation>& animation) {
    struct Start {
        const ViewPtr& view;
        const char* key;
        bool hidden;
        bool disable;
    };
    const Start starts[] = {
        {curTopToolButton, kShowToolKey, false, true}, {curTopToolButton, kHideToolKey, true, false},
        {curExitButton, kShowExitKey, false, true},    {curExitButton, kHideExitKey, true, false},
        {curTitleView, kShowTitleKey, false, false},   {curTitleView, kHideTitleKey, true, false},
        {curLeftView, kShowLeftKey, false, false},     {curLeftView, kHideLeftKey, true, false},
    };
    for (const auto& start : starts) {
        // Groups are matched by identity, so one that is no longer held under its key changes
        // nothing. Visibility is switched here rather than when the group is added, so that a
        // delayed view keeps its look until its turn comes.
        if (!start.view || start.view->layer()->animationForKey(start.key) != animation) continue;
        start.view->setHidden(start.hidden);
        if (start.disable) browserSetEnabled(start.view, false);
        return;
    }
}

void FileBrowserController::animationDidStop(const std::shared_ptr<Animation>& animation, bool) {
    struct Stop {
        const ViewPtr& view;
        const char* key;
        bool hidden;
    };
    const Stop stops[] = {
        {curTopToolButton, kShowToolKey, false}, {curTopToolButton, kHideToolKey, true},
        {curExitButton, kShowExitKey, false},    {curExitButton, kHideExitKey, true},
        {curLeftView, kShowLeftKey, false},      {curLeftView, kHideLeftKey, true},
        {curTitleView, kShowTitleKey, false},    {curTitleView, kHideTitleKey, true},
    };
    for (const auto& stop : stops) {
        if (!stop.view || stop.view->layer()->animationForKey(stop.key) != animation) continue;
        const auto view = stop.view;   // the fields may change below
        // The final visibility is set again whether or not the group ran to its end, since the
        // finished flag is not read.
        view->layer()->removeAnimationForKey(stop.key);
        view->setHidden(stop.hidden);
        if (stop.key == kShowLeftKey) {
            browserSetEnabled(curTopToolButton, true);
            processToptoolHide(true);
        }
        return;
    }
}

void FileBrowserController::resetViewsState() {
    // Views that no animated switch has stored yet are null and are skipped.
    if (curTopToolButton) {
        curTopToolButton->setHidden(false);
        browserSetEnabled(curTopToolButton, true);
    }
    if (curExitButton) curExitButton->setHidden(true);
    if (curTitleView) curTitleView->setHidden(false);
    if (curLeftView) curLeftView->setHidden(false);
}

void FileBrowserController::processToptoolHide(bool show) {
    // Read the argument, not the name: true shows the entry. The controller's own view wins over
    // the one from the hook, and with neither nothing happens.
    const auto entry = transEntranceView ? transEntranceView : BrowserTransferHooks::transferEntranceAddedLast();
    if (entry) entry->setHidden(!show);
}
