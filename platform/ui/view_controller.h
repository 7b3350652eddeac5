// View controllers: a controller owns one view, made on first use, and is told when that view
// appears and disappears; controllers nest (children, a navigation stack) and present others over
// the whole window. Transitions keep the model in step at once (links, stacks, views in place) and
// finish on the platform clock: the "did" callbacks and the completions come when the clock passes
// the transition's end, or on the next turn of the main loop when not animated. Held by shared_ptr
// (make_shared); main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/responder.h"
#include "platform/ui/window.h"

namespace platform::ui {

class NavigationController;
class View;

// Which interface orientations a controller supports, in the platform's bits.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscape = (1u << 3) | (1u << 4),
    InterfaceOrientationMaskAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
    InterfaceOrientationMaskAllButUpsideDown = (1u << 1) | (1u << 3) | (1u << 4),
};

// Edges of a rectangle, in the platform's bits.
enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1,
    RectEdgeLeft = 2,
    RectEdgeBottom = 4,
    RectEdgeRight = 8,
    RectEdgeAll = 15,
};

class ViewController : public Responder, public Window::RootController {
public:
    // The length of an animated presentation, dismissal, push or pop, in seconds.
    static constexpr double kTransitionDuration = 0.35;

    ViewController();
    // A controller whose view the interface description of that name describes.
    explicit ViewController(std::string nibName);
    ~ViewController() override;

    const std::string& nibName() const { return nibName_; }

    // The view: the first access runs loadView(), then viewDidLoad().
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    void loadViewIfNeeded() { view(); }
    // Takes the view as the controller's own (null unloads it).
    void setView(std::shared_ptr<View> view);
    // Makes the view; here an empty view the size of the screen. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}

    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title) { title_ = std::move(title); }

    // Appearance, in will/did pairs; a container passes them on to the children it shows.
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // For containers that change what they show: begin tells this controller, and the children
    // it shows, the will-callback (once per change of state), end the did-callback of the
    // transition begun.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Child controllers. Adding takes the child from its old parent; the child is told
    // willMoveToParentViewController() on adding, and didMoveToParentViewController(nullptr) on
    // removal (the container tells the rest, as the platform's do).
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // The nearest navigation controller among the ancestors; null when none.
    std::shared_ptr<NavigationController> navigationController() const;

    // Modal presentation over the whole window. The controller at the top of this one's parent
    // chain presents, and one presentation at a time: asking again while one stands is ignored
    // (as is presenting a controller that is already presented or has a parent), and the completion
    // does not run. The presented view goes, in a "UITransitionView", above everything in the
    // presenter's window; once shown, the presenter's view leaves the window until the dismissal.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its top ancestor) presents, with whatever that presents
    // in turn; on a presented controller without one of its own, dismisses that controller itself.
    // Nothing to dismiss: nothing happens and the completion does not run.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // What the top ancestor presents, and who presents this controller or its top ancestor.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

    // How the view reaches under bars (RectEdge bits; all by default), opaque ones too when asked.
    // A change asks the parent's view for layout.
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges);
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);

    // InterfaceOrientationMask bits: all on a tablet, all but upside down on a phone.
    virtual unsigned supportedInterfaceOrientations() const;

    // The superview of the view, else the parent, else the presenting controller.
    std::shared_ptr<Responder> nextResponder() const override;

    // As a window's root: the view fills the window and appears.
    void didBecomeRootOfWindow(Window& window) override;
    void didResignRootOfWindow(Window& window) override;

protected:
    // Whether the view is on screen as the callbacks tell it (from will-appear to will-disappear).
    bool isShown() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    // The children that take part in this controller's appearance: those whose views are in its
    // view. Containers showing one child at a time narrow it.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // Runs `fn` when a transition ends: kTransitionDuration later on the clock when animated, else
    // on the next turn of the main loop; only while this controller lives.
    void afterTransition(bool animated, std::function<void(ViewController&)> fn);

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<ViewController> self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }
    // The controller at the top of the parent chain (this one when it has no parent).
    std::shared_ptr<ViewController> topAncestor() const;
    void parentNeedsLayout() const;

    std::string nibName_;
    std::string title_;
    std::shared_ptr<View> view_;
    ViewController* parent_ = nullptr;   // cleared when removed or when the parent dies
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // The presented controller's container in the window, and where this controller's view stood
    // in its superview while it presents.
    std::shared_ptr<View> presentationContainer_;
    std::weak_ptr<View> hiddenViewSuperview_;
    std::size_t hiddenViewIndex_ = 0;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    unsigned edgesForExtendedLayout_ = RectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars_ = false;
};

}  // namespace platform::ui
