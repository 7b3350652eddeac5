// Screen bases that let a container learn whether the user moves a child screen's list up or down:
// a KvoBaseController watches swipes on one scroll view and keeps two observable flags, and a
// KvoObseverController observes those flags on the KvoBaseController children it holds. Main thread
// only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/ui/gesture.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class ScrollView;
}

class KvoObseverController;

class KvoBaseController : public CloudBaseController, public platform::ui::GestureRecognizerDelegate {
public:
    using Flag = platform::Observable<bool, platform::ObserveMode::OnChange>;

    using CloudBaseController::CloudBaseController;
    ~KvoBaseController() override;

    void viewWillAppear(bool animated) override;
    // Tells a KvoObseverController parent that this child is about to leave, then leaves.
    void removeFromParentViewController() override;

    // The scroll view whose swipes are tracked; none here.
    virtual std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() { return nullptr; }
    // Installs the two swipe recognizers, once (also when there is no scroll view).
    void addScrollObs();
    void scrollSwipeGesture(platform::ui::SwipeGestureRecognizer& gesture);
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::ui::GestureRecognizer&,
                                                        platform::ui::GestureRecognizer&) override {
        return true;
    }

    // Observable flags: at most one is on.
    Flag isScrollingUp{false};
    Flag isScrollingDown{false};
    const std::shared_ptr<platform::ui::SwipeGestureRecognizer>& scrollUpSwipe() const { return scrollUpSwipe_; }
    const std::shared_ptr<platform::ui::SwipeGestureRecognizer>& scrollDownSwipe() const { return scrollDownSwipe_; }
    bool bAddScrollObs() const { return bAddScrollObs_; }

private:
    std::shared_ptr<platform::ui::SwipeGestureRecognizer> scrollUpSwipe_;
    std::shared_ptr<platform::ui::SwipeGestureRecognizer> scrollDownSwipe_;
    std::weak_ptr<platform::ui::ScrollView> observedScrollView_;
    bool bAddScrollObs_ = false;
};

class KvoObseverController : public CloudBaseController {
public:
    using CloudBaseController::CloudBaseController;
    ~KvoObseverController() override;

    // Observes a KvoBaseController child from the moment it is added.
    void addChildViewController(const std::shared_ptr<platform::ui::ViewController>& child) override;
    // Observes "isScrollingUp" and "isScrollingDown" of the child.
    void addObserverForChildController(const std::shared_ptr<KvoBaseController>& child);
    void removeObserverForChildController(const KvoBaseController& child);
    // A KvoBaseController child is about to leave.
    virtual void willRemoveKvoChildViewController(const KvoBaseController& child);
    // A child started moving its list up or down; nothing here.
    virtual void processScrollingUp() {}
    virtual void processScrollingDown() {}

private:
    std::map<const KvoBaseController*, std::vector<std::shared_ptr<KvoBaseController::Flag::Token>>> observations_;
};
