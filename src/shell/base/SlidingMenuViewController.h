// The phone frame's drawer: a container that holds a content controller on top and up to two menu
// controllers beneath it, one on each side. Sliding the content to the right uncovers the left
// menu, to the left the right menu; a pan anywhere on the container drags it, a tap on the pushed
// content brings it back, and code opens or closes a side with one call. Which side shows and which
// is dragged are four observable flags. Subclasses change the margins, the scale and the slide time
// through the overridable operations. Interface thread only.
#pragma once

#include <memory>

#include "platform/foundation/observable.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class View;
}

class SlidingMenuViewController : public platform::ui::ViewController {
public:
    SlidingMenuViewController();
    explicit SlidingMenuViewController(std::string nibName);
    ~SlidingMenuViewController() override;

    // Given before the view loads.
    std::shared_ptr<platform::ui::ViewController> leftMenuViewController;
    std::shared_ptr<platform::ui::ViewController> rightMenuViewController;
    std::shared_ptr<platform::ui::ViewController> contentViewController;

    // Observers hear every set, under the names "isLeftShow", "isLeftDragging", "isRightShow" and
    // "isRightDragging". Only store through the show setters; the dragging flags change through
    // setIsLeftDragging()/setIsRightDragging(), which show or hide the side's menu.
    platform::Observable<bool> isLeftShow{false};
    platform::Observable<bool> isLeftDragging{false};
    platform::Observable<bool> isRightShow{false};
    platform::Observable<bool> isRightDragging{false};

    void viewDidLoad() override;

    // Geometry and timing.
    virtual double leftContentMargin() const { return 70.0; }
    virtual double rightContentMargin() const { return 70.0; }
    double contentMargin() const { return isLeftDragging.value() ? leftContentMargin() : rightContentMargin(); }
    virtual double contentAlertScale() const { return 0.15; }
    virtual double animateMinAnimation() const { return 0.1; }

    // A value equal to the current one does nothing; otherwise shows or hides the side's menu view,
    // tells its controller it will appear or disappear and tells the content (contentAppear).
    virtual void setIsLeftDragging(bool dragging);
    virtual void setIsRightDragging(bool dragging);

    void showLeftMenu();
    void showRightMenu();
    void showContent();
    void showLeftMenuWithoutAnimation();
    void showRightMenuWithoutAnimation();
    // Slides the content to x at `speed` points per second, in at most animateMinAnimation().
    void animationToX(float x, float speed);
    void noAnimationToX(float x);
    double getScacle(const platform::Rect& contentFrame) const;
    virtual void handlePan(platform::ui::PanGestureRecognizer& recognizer);
    void handleTap(platform::ui::TapGestureRecognizer& recognizer);
    // Entry for a tab container that routes its own pans to the drawer.
    void tabViewControllerHandlePan(platform::ui::PanGestureRecognizer& recognizer) { handlePan(recognizer); }
    void contentAppear();

    const std::shared_ptr<platform::ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }
    // The sliding layer; its x origin is the drawer's position.
    const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }

protected:
    // Hooks: after every pan move, and right after a slide animation started.
    virtual void changeContentFrame(const platform::Rect& frame, double scale,
                                    platform::ui::PanGestureRecognizer& recognizer) {}
    virtual void willFinishAnimationToX(float x, double duration) {}
    double containerWidth() const;

private:
    void placeContent(float x);
    void finishSlide();
    void setDragging(platform::Observable<bool>& flag, const std::shared_ptr<platform::ui::ViewController>& menu,
                     bool dragging);

    std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapGesture_;
    std::shared_ptr<platform::ui::View> contentView_;
};
