// View controllers: a controller owns one view, made on first use, and is told when that view
// appears and disappears, lays out and rotates; controllers nest (children, a navigation stack,
// tabs, a split) and present others over the window. Transitions keep the model in step at once
// (links, stacks, views in place) and finish on the platform clock: the "did" callbacks and the
// completions come when the clock passes the transition's end, or on the next turn of the main
// loop when not animated. Held by shared_ptr (make_shared); main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/responder.h"
#include "platform/ui/window.h"

namespace platform::ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class SplitViewController;
class TabBarController;
class TabBarItem;
class View;
enum class InterfaceOrientation;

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

// How a presented controller covers its presenter, in the platform's numbering. The sheets show
// on tablets only (centred over a dimmed presenter, which stays shown); phones present them full
// screen.
enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2 };
// How a presented view comes in: sliding up from the bottom edge, or fading in.
enum class ModalTransitionStyle { CoverVertical = 0, CrossDissolve = 2 };

class ViewController : public Responder, public Window::RootController {
public:
    // The length of an animated presentation, dismissal, push or pop, in seconds.
    static constexpr double kTransitionDuration = 0.35;
    // The size of a form sheet, and the width of a page sheet, on a tablet.
    static constexpr Size kFormSheetSize{540, 620};
    static constexpr double kPageSheetWidth = 768;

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
    // Makes the view: with the interface description named nibName() when one is registered (it
    // sets the view as the owner's outlet, else its first top-level view is taken), else
    // makeControllerView(). Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Setting the title also titles the navigation item and the tab bar item.
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    // Made on first use; the bars of the containers show them.
    const std::shared_ptr<NavigationItem>& navigationItem();
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // What the navigation controller's toolbar shows while this controller is its top.
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // The life-cycle callbacks run through the hooks "UIViewController::<name>" (signature
    // void(ViewController&, args...)): loadView, viewDidLoad, the four appearance callbacks, the
    // two layout callbacks and didReceiveMemoryWarning; and "UIViewController::dealloc" (signature
    // void(std::uintptr_t identity, const std::string& className)), run first in the destructor of a
    // controller whose view was loaded, with the class name it had at load.
    // Appearance, in will/did pairs; a container passes them on to the children it shows.
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // Around the layout of a view made by makeControllerView() (the default view).
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // For containers that change what they show: begin tells this controller, and the children
    // it shows, the will-callback (once per change of state), end the did-callback of the
    // transition begun.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // False: the children are not told of this controller's appearance; it does so itself.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // Within the appearance callbacks of the transition that causes them.
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // Child controllers. Adding takes the child from its old parent; the child is told
    // willMoveToParentViewController() on adding, and didMoveToParentViewController(nullptr) on
    // removal (the container tells the rest, as the platform's do).
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    virtual void addChildViewController(const std::shared_ptr<ViewController>& child);
    virtual void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // The nearest container of the kind among the ancestors; null when none.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // Whether the navigation controller's edge swipe may take this controller off the top of the
    // stack; true at first.
    bool isInteractivePopEnabled() const { return interactivePopEnabled_; }
    void setInteractivePopEnabled(bool enabled) { interactivePopEnabled_ = enabled; }

    // Modal presentation. The controller at the top of this one's parent chain presents, and one
    // presentation at a time: asking again while one stands is ignored (as is presenting a
    // controller that is already presented or has a parent), and the completion does not run.
    // The presented view goes, in a "UITransitionView", above everything in the presenter's
    // window; full screen, once shown, the presenter's view leaves the window until the dismissal
    // and the presenter disappears; a sheet leaves the presenter shown.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its top ancestor) presents, with whatever that presents
    // in turn; on a presented controller without one of its own, dismisses that controller itself.
    // Nothing to dismiss: nothing happens and the completion does not run. A presentation not yet
    // ended (dismissed in the turn it began, or during its animation) ends with the dismissal: its
    // completion runs then, just before the dismissal's.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // What the top ancestor presents, and who presents this controller or its top ancestor.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    // Read when presented.
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    // The size the controller asks for in a form sheet or a popover; zero: the container's own.
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

    // How the view reaches under bars (RectEdge bits; all by default), opaque ones too when asked.
    // A change asks the parent's view for layout.
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges);
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);

    // Rotation. InterfaceOrientationMask bits: all on a tablet, all but upside down on a phone.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    // Read by setNeedsStatusBarAppearanceUpdate().
    virtual bool prefersStatusBarHidden() const { return false; }
    // The screen's status bar takes this controller's prefersStatusBarHidden() at once.
    void setNeedsStatusBarAppearanceUpdate();
    // When the screen turns, a window's root controller, its children and what it presents hear,
    // in this order: will rotate and will transition to the new size (duration of the turn), and
    // after the turn, did rotate (from the old orientation).
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration) {}
    virtual void viewWillTransitionToSize(Size size, double duration) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) {}

    // On the application's memory-warning notification.
    virtual void didReceiveMemoryWarning() {}

    // The superview of the view, else the parent, else the presenting controller.
    std::shared_ptr<Responder> nextResponder() const override;

    // As a window's root: the view fills the window and appears; rotations reach it.
    void didBecomeRootOfWindow(Window& window) override;
    void didResignRootOfWindow(Window& window) override;

    // The life-cycle operations a controller class may override, the ones the class registry
    // records per class ("viewDidLoad" ... "viewDidLayoutSubviews").
    static const std::vector<std::string_view>& lifeCycleOperations();

protected:
    // An override's call of its superclass's life-cycle operation: `body` calls the superclass's
    // operation (qualified, so not virtually) with the arguments it gets; the operation runs at the
    // level of the nearest class at or above `superclass` that owns it, through that level's
    // wrappers only (Interceptors::Scope::Level). Wrappers must call `next` before this returns.
    //     callSuper(typeid(CloudBaseController), "viewWillAppear",
    //               [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    template <class Body, class... A>
    void callSuper(const std::type_info& superclass, std::string_view operation, Body&& body, A... args) {
        const std::string_view name = ClassRegistry::instance().nameOf(superclass);
        if (name.empty()) {   // a class unknown to the registry: no level to run at
            body(args...);
            return;
        }
        std::string hook = "UIViewController::";
        hook.append(operation);
        Interceptors::runSuper<void(ViewController&, A...)>(
            name, hook, [&body](ViewController&, A... a) { body(a...); }, *this, args...);
    }

    // A view the size of the screen whose layout runs viewWillLayoutSubviews(), layoutContent()
    // and viewDidLayoutSubviews().
    std::shared_ptr<View> makeControllerView();
    // Containers place their children's views here.
    virtual void layoutContent() {}
    // Whether the view is on screen as the callbacks tell it (from will-appear to will-disappear).
    bool isShown() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    // The children that take part in this controller's appearance: those whose views are in its
    // view. Containers showing one child at a time narrow it.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // Runs `fn` when a transition ends: kTransitionDuration later on the clock when animated, else
    // on the next turn of the main loop; only while this controller lives.
    void afterTransition(bool animated, std::function<void(ViewController&)> fn);
    // For containers: marks a child as moving to or from this controller during its appearance.
    static void setMoving(ViewController& child, bool toParent, bool moving);

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    friend class ControllerView;
    std::shared_ptr<ViewController> self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }
    // The controller at the top of the parent chain (this one when it has no parent).
    std::shared_ptr<ViewController> topAncestor() const;
    template <class T>
    std::shared_ptr<T> ancestor() const;
    void parentNeedsLayout() const;
    // This controller, then its children and what it presents, depth first.
    void forEachInRotation(const std::function<void(ViewController&)>& fn);
    void observeRotation();
    // The frame of the presented view in the window, for the effective presentation style.
    Rect presentedFrame(const Rect& windowBounds) const;

    std::string nibName_;
    std::string title_;
    std::shared_ptr<View> view_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    ViewController* parent_ = nullptr;   // cleared when removed or when the parent dies
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // The presented controller's container in the window, and where this controller's view stood
    // in its superview while it presents full screen.
    std::shared_ptr<View> presentationContainer_;
    std::weak_ptr<View> hiddenViewSuperview_;
    std::size_t hiddenViewIndex_ = 0;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool interactivePopEnabled_ = true;
    bool presentedAsSheet_ = false;   // how this controller stands presented
    // The completion of this controller's presentation until that presentation ends.
    std::shared_ptr<std::function<void()>> presentationCompletion_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    Size preferredContentSize_;
    unsigned edgesForExtendedLayout_ = RectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    std::shared_ptr<NotificationCenter::Token> memoryWarningToken_;
    std::string loadedClassName_;   // className() when the view was loaded
    std::vector<std::shared_ptr<NotificationCenter::Token>> rotationTokens_;   // while a window's root
};

// Which class declares each life-cycle body a controller class runs (for ClassRegistry::ownOperations).
template <class T>
    requires std::is_base_of_v<ViewController, T>
OperationDeclarers classOperationDeclarers(const T*) {
    return {{"viewDidLoad", declaringClassOf(&T::viewDidLoad)},
            {"viewWillAppear", declaringClassOf(&T::viewWillAppear)},
            {"viewDidAppear", declaringClassOf(&T::viewDidAppear)},
            {"viewWillDisappear", declaringClassOf(&T::viewWillDisappear)},
            {"viewDidDisappear", declaringClassOf(&T::viewDidDisappear)},
            {"viewWillLayoutSubviews", declaringClassOf(&T::viewWillLayoutSubviews)},
            {"viewDidLayoutSubviews", declaringClassOf(&T::viewDidLayoutSubviews)}};
}

}  // namespace platform::ui
