// The base of every pop-up panel: a controller whose root view holds a dimming mask and, above it,
// the panel (info view), both outlets of its interface description. A layer is popped (placed in a
// view, optionally fading in) or pushed (the panel slides in from an edge while the mask fades
// in), and hidden with or without animation; every show and hide lasts 0.25 s on a linear curve.
// The show and hide operations run through the interceptors as "MaskLayerInfoViewController::<op>"
// so that the pop-up registry (PopViewManager) hears of them. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class TapGestureRecognizer;
class View;
}  // namespace platform::ui

class MaskLayerInfoViewController : public platform::ui::ViewController {
public:
    using View = platform::ui::View;
    using Block = std::function<void()>;

    static constexpr double kAnimationDuration = 0.25;
    // The key of the fade-in and fade-out animations on the root view's layer.
    static constexpr const char* kFadeAnimationKey = "FadeAnimationKey";

    // Edges a panel is pushed in from.
    enum Edge : int { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 3, EdgeBottom = 4 };

    // The views of a centred panel's interface description: a root of 320 × 568 points holding a
    // full-size mask of the colour and alpha and, above it, an empty panel of the size in its
    // middle, kept there as the root resizes.
    struct CentredLayerViews {
        std::shared_ptr<View> root, mask, panel;
    };
    static CentredLayerViews makeCentredLayerViews(platform::Color maskColor, double maskAlpha,
                                                   platform::Size panelSize);

    explicit MaskLayerInfoViewController(std::string nibName);
    ~MaskLayerInfoViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Pops the layer in place: the root view gets `frame` in `target`, the panel `infoFrame`.
    void popInView(const std::shared_ptr<View>& target, const platform::Rect& frame, const platform::Rect& infoFrame,
                   bool fadeAnimate);
    // Pops the layer with the panel centred, keeping its size.
    void popInCenterView(const std::shared_ptr<View>& target, const platform::Rect& frame, bool fadeAnimate);
    // Slides the panel from `oriInfoFrame` to `infoFrame` while the mask fades in; ignored while a
    // push or fade-in runs.
    void pushInViewOriInfoFrame(const std::shared_ptr<View>& target, const platform::Rect& frame,
                                const platform::Rect& infoFrame, const platform::Rect& oriInfoFrame);
    // Slides the panel to `infoFrame` from outside the edge (Edge; another number: no movement).
    void pushInViewTransition(const std::shared_ptr<View>& target, const platform::Rect& frame,
                              const platform::Rect& infoFrame, int transition);
    // Pushes into the application's overlay window (switching its interaction on): a full-height
    // panel docked to the left (1) or right (3) edge; any other edge gives a panel of zero size.
    void pushMaskWindowWithTransition(int transition);

    // Hides the layer: a popped one at once, a pushed one sliding back when animated. Either way
    // the overlay window's interaction goes off. Panels may extend it: every way of closing a
    // panel (its mask, the registry) comes here.
    virtual void dismissWithAnimate(bool animate);
    // Hides the layer (a popped one fading out when animated), then runs the block. The overlay
    // window's interaction goes off when the layer was in it.
    void dismissWithAnimateCompletion(bool animate, Block completion);
    // Takes the layer off the screen at once.
    void clear();

    // The panel's current size.
    platform::Size getInfoViewOriSize();
    // The fade-in of a popped layer: opacity from 0.1 to 1.0 in 0.25 s.
    void addFadeAnimationForView(const std::shared_ptr<View>& view, Block start, Block completion);
    // A tap on the mask: hides the layer with animation unless noDimissForMaskClick().
    virtual void clickMask();
    // Called on the first appearance.
    virtual void processFirstDidAppear() {}

    bool noDimissForMaskClick() const { return noDimissForMaskClick_; }
    void setNoDimissForMaskClick(bool noDismiss) { noDimissForMaskClick_ = noDismiss; }
    bool isPop() const { return isPop_; }
    bool isAnimating() const { return isAnimating_; }

    // The outlets.
    const std::shared_ptr<View>& infoView() const { return infoView_; }
    void setInfoView(std::shared_ptr<View> view) { infoView_ = std::move(view); }
    const std::shared_ptr<View>& maskView() const { return maskView_; }
    void setMaskView(std::shared_ptr<View> view) { maskView_ = std::move(view); }

protected:
    std::shared_ptr<MaskLayerInfoViewController> selfPtr() {
        return std::static_pointer_cast<MaskLayerInfoViewController>(shared_from_this());
    }

private:
    void popOut(Block completion);
    void moveBack(Block completion);
    void addMaskShortPress();
    void removeMakShortPress();
    // Whether the root view is in the application's overlay window.
    bool isInMaskWindow() const;

    bool noDimissForMaskClick_ = false;
    bool bShouldDimiss_ = false;
    bool isAnimating_ = false;
    bool isPop_ = false;
    bool firstLoad_ = false;
    std::shared_ptr<View> infoView_;
    std::shared_ptr<View> maskView_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> maskShortPressGesture_;
    double OriginalAlphaOfMaskView_ = 0;
    platform::Rect infBackDestFrame_;
};
