// A screen base that mirrors the phone drawer's dragging state into a screen inside the drawer, so
// that the screen can stop its own scrolling while the drawer is dragged and hand horizontal pans
// of its scroll views to the drawer. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "platform/foundation/observable.h"
#include "platform/ui/gesture.h"

class SlidingMenuViewController;

class SlidingDragController : public KvoObseverController {
public:
    using KvoObseverController::KvoObseverController;
    ~SlidingDragController() override;

    void viewDidLoad() override;

    // Once: observes the drawer's four flags ("isLeftShow", "isLeftDragging", "isRightShow",
    // "isRightDragging"); nothing without a drawer.
    void addSlidingObservers();
    void removeSlidingObservers();
    // A change report of the drawer's flag `keyPath`.
    void observeValueForKeyPath(std::string_view keyPath);
    void setLeftDragging();
    void setRightDragging();
    void clearDragging();
    // A subclass stops its scroll view while the drawer is dragged; nothing here.
    virtual void disableScroll() {}
    // A pan of a scroll view: a horizontal move marks the side and hands the pan to the drawer.
    void scrollHandlePan(platform::ui::PanGestureRecognizer& recognizer);

    std::shared_ptr<SlidingMenuViewController> slidingMenu() const { return slidingMenu_.lock(); }
    void setSlidingMenu(const std::shared_ptr<SlidingMenuViewController>& menu) { slidingMenu_ = menu; }
    bool isLeftDragging() const { return isLeftDragging_; }
    bool isRightDragging() const { return isRightDragging_; }
    bool bAddObs() const { return bAddObs_; }
    std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture;

private:
    bool isLeftDragging_ = false;
    bool isRightDragging_ = false;
    bool bAddObs_ = false;
    std::weak_ptr<SlidingMenuViewController> slidingMenu_;
    std::vector<std::shared_ptr<platform::Observable<bool>::Token>> tokens_;
};
