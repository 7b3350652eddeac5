/*
 * Takes view controllers through loading, presentation, containment, navigation stacks, bar
 * layout, rotation and hooks, and checks which callbacks run and in what order. The controllers
 * write to one log shared with the test, and taking the log empties it, so each expected list
 * holds just the events since the last take. Transitions change the links and views at once but
 * end on the run loop, so a test must advance the clock or run the loop before it expects the
 * "did" entries. A "+" after an entry marks an animated change.
 */
#include "platform/ui/view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "logging_controller.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

using uitest::LoggingController;
using uitest::Log;

// Logs layout, rotation and memory warnings as "<name> <event>".
class EventController : public ViewController {
public:
    // Keeps a reference to the log, not a copy, so the log must outlive the controller.
    EventController(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    void viewWillLayoutSubviews() override { log_.push_back(name_ + " willLayout"); }
    void viewDidLayoutSubviews() override { log_.push_back(name_ + " didLayout"); }
    // Logs the orientation being turned to, as its enum number; didRotate logs the one being left.
    // Turning from portrait to landscape left gives "willRotate 4", then "didRotate 1".
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double) override {
        log_.push_back(name_ + " willRotate " + std::to_string(static_cast<int>(to)));
    }
    void viewWillTransitionToSize(Size size, double) override {
        // The sizes are cut to whole points, so that 568 by 320 reads "568x320" without decimals.
        log_.push_back(name_ + " toSize " + std::to_string(static_cast<int>(size.width)) + "x" +
                       std::to_string(static_cast<int>(size.height)));
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
        log_.push_back(name_ + " didRotate " + std::to_string(static_cast<int>(from)));
    }
    void didReceiveMemoryWarning() override { log_.push_back(name_ + " memory"); }

private:
    std::string name_;
    Log& log_;
};

class ViewControllerTest : public uitest::ControllerTest {};

TEST_F(ViewControllerTest, ViewLoadsOnFirstUseAndAnswersForIt) {
    auto controller = make("a");
    // Neither query may load the view, so both are made before the first call of view().
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(controller->viewIfLoaded(), nullptr);
    const auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    // view() has been called twice by now, yet one load is logged: the second call returns the
    // view already made.
    EXPECT_EQ(take(), (Log{"a loadView", "a didLoad"}));
    EXPECT_EQ(view->frame(), Screen::main().bounds());
    EXPECT_EQ(view->nextResponder(), controller);
    // Plain controllers answer with the UIKit class names, and Interceptors finds the classes to
    // hook by such names.
    EXPECT_EQ(ViewController().className(), "UIViewController");
    EXPECT_EQ(ViewController("Panel").nibName(), "Panel");
    EXPECT_EQ(NavigationController().className(), "UINavigationController");
}

TEST_F(ViewControllerTest, WindowRootFillsTheWindowAndAppears) {
    auto root = make("root");
    auto window = showWindow();
    window->setRootViewController(root);
    // Setting the root loads its view and runs both appearance callbacks inside the call, with no
    // turn of the loop.
    EXPECT_EQ(take(), (Log{"root loadView", "root didLoad", "root willAppear", "root didAppear"}));
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());
    // Events the view leaves unhandled go to its controller and from there to the window.
    EXPECT_EQ(root->nextResponder(), window);
    window->setRootViewController(nullptr);
    EXPECT_EQ(take(), (Log{"root willDisappear", "root didDisappear"}));
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, AnimatedPresentationFinishesWhenTheClockPassesItsEnd) {
    auto root = make("root");
    // showRoot leaves the log empty: the lists expected after it begin with what follows, not with
    // the root's own loading.
    auto window = showRoot(root);
    auto modal = make("modal");
    int completions = 0;
    root->presentViewController(modal, true, [&] { ++completions; });

    // The links and views are in place at once; the "did" callbacks wait for the clock.
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    // The modal passes events on to the container its view stands in, not to the controller that
    // presented it.
    EXPECT_EQ(modal->nextResponder(), modal->view()->superview());
    // During the transition the root's view and the modal's container both stand in the window.
    ASSERT_EQ(window->subviews().size(), 2u);
    const auto container = window->subviews().back();
    EXPECT_EQ(container->className(), "UITransitionView");
    EXPECT_EQ(modal->view()->superview(), container);
    EXPECT_EQ(take(), (Log{"modal loadView", "modal didLoad", "root willDisappear+", "modal willAppear+"}));

    // Stops 0.01 s short of the end, where nothing may have finished; the next 0.02 s pass it.
    advanceAndRun(ViewController::kTransitionDuration - 0.01);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(take().empty());
    advanceAndRun(0.02);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(take(), (Log{"modal didAppear+", "root didDisappear+"}));
    // The presenter's view has left the window.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{container});

    // Dismissed from the presented side: the links go at once, the presenter's view comes back.
    modal->dismissViewController(true, [&] { ++completions; });
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    // The presenter's view must be back before the transition runs, since it is what the leaving
    // modal uncovers. The container stays until the end.
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(take(), (Log{"modal willDisappear+", "root willAppear+"}));
    advanceAndRun(ViewController::kTransitionDuration + 0.01);
    EXPECT_EQ(completions, 2);
    // The one leaving is told first here. At the end of a presentation it is the one arriving, so
    // the two orders are not mirror images.
    EXPECT_EQ(take(), (Log{"modal didDisappear+", "root didAppear+"}));
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{root->view()});
}

TEST_F(ViewControllerTest, UnanimatedTransitionsFinishOnTheNextTurnOfTheLoop) {
    auto root = make("root");
    showRoot(root);
    auto modal = make("modal");
    bool presented = false;
    root->presentViewController(modal, false, [&] { presented = true; });
    // Even without animation the completion does not run inside the call, so callers may not count
    // on it when the call returns. One run of the loop is enough, with no move of the clock.
    EXPECT_FALSE(presented);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(presented);

    bool dismissed = false;
    // Dismissed from the presenter this time, where the animated test did it from the modal; both
    // work.
    root->dismissViewController(false, [&] { dismissed = true; });
    EXPECT_FALSE(dismissed);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(dismissed);
    // The log was not taken in between, so this is the whole round trip in one list.
    EXPECT_EQ(take(), (Log{"modal loadView", "modal didLoad", "root willDisappear", "modal willAppear",
                           "modal didAppear", "root didDisappear", "modal willDisappear", "root willAppear",
                           "modal didDisappear", "root didAppear"}));
}

TEST_F(ViewControllerTest, PresentationsThatCannotBeAreIgnored) {
    auto root = make("root");
    showRoot(root);
    auto first = make("first");
    auto second = make("second");
    root->presentViewController(first, false);
    int completions = 0;
    // A refused presentation drops its completion too, so code that waits for it would wait for
    // ever. The shared counter staying at 0 shows this for all three refusals.
    root->presentViewController(second, false, [&] { ++completions; });   // one stands
    root->presentViewController(nullptr, false, [&] { ++completions; });
    auto child = make("child");
    second->addChildViewController(child);
    second->presentViewController(child, false, [&] { ++completions; });   // has a parent
    advanceAndRun(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(root->presentedViewController(), first);
    // A refusal must leave no half-made link, or the second controller could not be presented
    // further down.
    EXPECT_EQ(second->presentingViewController(), nullptr);

    // A presented controller presents in turn; dismissing from the root takes both away.
    first->presentViewController(second, false);
    advanceAndRun(0);
    EXPECT_EQ(second->presentingViewController(), first);
    // The chain is root, first, second. Dismissing from the root clears every link in it and runs
    // the one completion once.
    root->dismissViewController(false, [&] { ++completions; });
    advanceAndRun(0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    // Nothing left to dismiss: nothing happens.
    root->dismissViewController(false, [&] { ++completions; });
    advanceAndRun(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewControllerTest, ChildrenKnowTheirParentAndTheirNavigationController) {
    auto parent = make("parent");
    auto child = make("child");
    parent->addChildViewController(child);
    parent->addChildViewController(child);   // once only
    // Adding a child logs "willMoveTo" and nothing more; no "didMoveTo" follows by itself. A
    // navigation controller logs both for the controllers it takes in.
    EXPECT_EQ(take(), (Log{"child willMoveTo"}));
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers(), (std::vector<std::shared_ptr<ViewController>>{child}));
    EXPECT_EQ(child->nextResponder(), parent);
    EXPECT_EQ(child->navigationController(), nullptr);

    auto navigation = std::make_shared<NavigationController>(parent);
    // The child is not in the stack itself: the lookup climbs through its parent to the navigation
    // controller.
    EXPECT_EQ(child->navigationController(), navigation);
    EXPECT_EQ(parent->navigationController(), navigation);

    child->removeFromParentViewController();
    // The first two entries come from the parent entering the navigation controller. Removing the
    // child logs "didLeave" alone, without the "willLeave" that a pop logs.
    EXPECT_EQ(take(), (Log{"parent willMoveTo", "parent didMoveTo", "child didLeave"}));
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());

    // A parent that goes leaves no dangling link.
    auto orphan = make("orphan");
    {
        // The parent dies at the end of the block while the child lives on, so the child's link
        // has to turn null by itself.
        auto shortLived = make("shortLived");
        shortLived->addChildViewController(orphan);
    }
    EXPECT_EQ(orphan->parentViewController(), nullptr);
}

TEST_F(ViewControllerTest, NavigationStackShowsItsTopWithAppearanceCallbacks) {
    auto a = make("a");
    auto navigation = std::make_shared<NavigationController>(a);
    showRoot(navigation);
    EXPECT_EQ(navigation->topViewController(), a);
    EXPECT_EQ(a->view()->superview(), navigation->view());

    auto b = make("b");
    navigation->pushViewController(b, true);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a, b}));
    EXPECT_EQ(b->navigationController(), navigation);
    // The new controller has its parent before its view loads, so code that runs on loading can
    // already ask for the navigation controller.
    EXPECT_EQ(take(), (Log{"b willMoveTo", "b didMoveTo", "b loadView", "b didLoad", "a willDisappear+",
                           "b willAppear+"}));
    advanceAndRun(ViewController::kTransitionDuration + 0.01);
    EXPECT_EQ(take(), (Log{"a didDisappear+", "b didAppear+"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), navigation->view());

    // If this push were not ignored, the stack would hold b twice and popToRootViewController
    // below would return it twice.
    navigation->pushViewController(b, false);   // in the stack already
    auto c = make("c");
    navigation->pushViewController(c, false);
    advanceAndRun(0);
    // Drops the entries of the push, so that the next list holds the pop alone.
    take();

    EXPECT_EQ(navigation->popViewController(false), c);
    advanceAndRun(0);
    // The popped controller has lost its parent before its view starts to disappear, so its
    // disappearance callbacks can no longer find the navigation controller through it.
    EXPECT_EQ(take(), (Log{"c willLeave", "c didLeave", "c willDisappear", "b willAppear", "c didDisappear",
                           "b didAppear"}));
    EXPECT_EQ(c->parentViewController(), nullptr);

    navigation->pushViewController(c, false);
    advanceAndRun(0);
    take();
    // The popped controllers come back in stack order, the lowest first.
    EXPECT_EQ(navigation->popToRootViewController(false), (std::vector<std::shared_ptr<ViewController>>{b, c}));
    advanceAndRun(0);
    // Only the old top and the new one are told of the change.
    EXPECT_EQ(take(), (Log{"b willLeave", "b didLeave", "c willLeave", "c didLeave", "c willDisappear",
                           "a willAppear", "c didDisappear", "a didAppear"}));
    // The root is never popped: popping gives null or an empty list, and the stack keeps its one
    // controller.
    EXPECT_EQ(navigation->popViewController(false), nullptr);
    EXPECT_TRUE(navigation->popToRootViewController(false).empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ViewControllerTest, SetViewControllersReplacesTheStack) {
    auto a = make("a");
    auto b = make("b");
    auto navigation = std::make_shared<NavigationController>(a);
    showRoot(navigation);
    take();
    // Null and the repeated b are skipped, so the stack becomes just b.
    navigation->setViewControllers({b, nullptr, b});
    advanceAndRun(0);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{b}));
    EXPECT_EQ(a->parentViewController(), nullptr);
    // The old stack leaves in full before the new one enters, and b loads its view only when it is
    // about to be shown.
    EXPECT_EQ(take(), (Log{"a willLeave", "a didLeave", "b willMoveTo", "b didMoveTo", "b loadView", "b didLoad",
                           "a willDisappear", "b willAppear", "a didDisappear", "b didAppear"}));

    // A stack changed while the controller is not shown changes its views without callbacks.
    auto hidden = std::make_shared<NavigationController>(make("x"));
    // Loads the navigation view without putting it in a window, so there are views to exchange but
    // nothing is on show.
    hidden->view();
    take();
    auto y = make("y");
    // Asks for animation, yet y's view is in place right after the call, with no move of the
    // clock.
    hidden->setViewControllers({y}, true);
    EXPECT_EQ(y->view()->superview(), hidden->view());
    EXPECT_EQ(take(), (Log{"x willLeave", "x didLeave", "y willMoveTo", "y didMoveTo", "y loadView", "y didLoad"}));
}

TEST_F(ViewControllerTest, ContentReachesUnderTheBarOnlyWhereItMay) {
    auto content = make("content");
    auto navigation = std::make_shared<NavigationController>(content);
    showRoot(navigation);
    const double width = Screen::main().bounds().width();
    const double height = Screen::main().bounds().height();
    const auto& bar = navigation->navigationBar();
    // The bar starts at 20, below the status bar. Its bottom edge at 64 is the top expected below
    // for content that may not reach under it.
    EXPECT_EQ(bar->frame(), Rect(0, 20, width, NavigationBar::kHeight));
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(content->view()->frame(), Rect(0, 0, width, height));   // under a translucent bar

    struct Case {
        bool translucent;
        unsigned edges;
        bool includesOpaqueBars;
        bool barHidden;
        double top;
    };
    // In order: an opaque bar pushes the content down; it does not if the content includes opaque
    // bars; content that extends to no edge stays below even a translucent bar; a hidden bar takes
    // no room.
    for (const Case& c : {Case{false, RectEdgeAll, false, false, 64}, Case{false, RectEdgeAll, true, false, 0},
                          Case{true, RectEdgeNone, true, false, 64}, Case{false, RectEdgeTop, false, true, 0}}) {
        bar->setTranslucent(c.translucent);
        content->setEdgesForExtendedLayout(c.edges);
        content->setExtendedLayoutIncludesOpaqueBars(c.includesOpaqueBars);
        navigation->setNavigationBarHidden(c.barHidden);
        // Runs the layout now; otherwise the frame read below could still be that of the previous
        // case.
        navigation->view()->layoutIfNeeded();
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.barHidden);
        // What the top gains the height loses, so the content still ends at the bottom of the
        // screen: 568 - 64 = 504 on the phone.
        EXPECT_EQ(content->view()->frame(), Rect(0, c.top, width, height - c.top))
            << c.translucent << " " << c.edges << " " << c.includesOpaqueBars << " " << c.barHidden;
    }

    const Image image = Image::fromColor(Color::white(), {8, 45});
    bar->setBackgroundImage(image, BarPosition::TopAttached, BarMetrics::Default);
    EXPECT_TRUE(bar->backgroundImage(BarPosition::TopAttached, BarMetrics::Default));
    // Images are kept per position, and one set for TopAttached does not stand in for Top. Setting
    // an empty image removes the entry.
    EXPECT_FALSE(bar->backgroundImage(BarPosition::Top, BarMetrics::Default));
    bar->setBackgroundImage({}, BarPosition::TopAttached, BarMetrics::Default);
    EXPECT_FALSE(bar->backgroundImage(BarPosition::TopAttached, BarMetrics::Default));
}

TEST_F(ViewControllerTest, SupportedOrientationsFollowTheDevice) {
    ViewController controller;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), InterfaceOrientationMaskAllButUpsideDown);
    // The same controller answers differently after the switch, so the mask is worked out from the
    // current device on each call and not stored.
    Screen::main().selectDevice("tablet");
    EXPECT_EQ(controller.supportedInterfaceOrientations(), InterfaceOrientationMaskAll);
    Screen::main().selectDevice("phone");
}

TEST_F(ViewControllerTest, RotationMemoryWarningsAndLayoutReachTheControllers) {
    auto root = std::make_shared<EventController>("root", log);
    auto child = std::make_shared<EventController>("child", log);
    auto modal = std::make_shared<EventController>("modal", log);
    root->addChildViewController(child);
    // Adding a child controller links the controllers alone; its view has to be added separately.
    root->view()->addSubview(child->view());
    showRoot(root);
    root->presentViewController(modal, false);
    advanceAndRun(0);
    // Never shown, but alive to the end of the test: the rotation must miss it, while the memory
    // warning must reach it.
    auto stray = std::make_shared<EventController>("stray", log);   // no window: hears no rotation
    log.clear();

    // The root of the window, its children and what it presents, will before did.
    Screen::main().setOrientation(InterfaceOrientation::LandscapeLeft);
    // Turning the screen also lays the views out. Those entries are dropped, so the list does not
    // depend on how many layouts the turn takes.
    std::erase_if(log, [](const std::string& entry) { return entry.find("Layout") != std::string::npos; });
    // Each controller gets its rotation and then its new size, parents before children and the
    // presented one last. No "did" comes before the last "will".
    EXPECT_EQ(take(), (Log{"root willRotate 4", "root toSize 568x320", "child willRotate 4", "child toSize 568x320",
                           "modal willRotate 4", "modal toSize 568x320", "root didRotate 1", "child didRotate 1",
                           "modal didRotate 1"}));

    // The warning goes to controllers whether or not they have a window, so the stray one hears it
    // too.
    Application::instance().receiveMemoryWarning();
    EXPECT_EQ(take(), (Log{"root memory", "child memory", "modal memory", "stray memory"}));

    // The default view runs the layout callbacks around its layout.
    stray->view()->setNeedsLayout();
    stray->view()->layoutIfNeeded();
    EXPECT_EQ(take(), (Log{"stray willLayout", "stray didLayout"}));

    // A window that drops its root stops its rotations.
    root->dismissViewController(false);
    advanceAndRun(0);
    Window* window = root->view()->window().get();
    ASSERT_NE(window, nullptr);
    window->setRootViewController(nullptr);
    log.clear();
    // The screen is still in landscape, so this is a real turn; an empty log means that none of
    // the controllers was told.
    Screen::main().setOrientation(InterfaceOrientation::Portrait);
    std::erase_if(log, [](const std::string& entry) { return entry.find("Layout") != std::string::npos; });
    EXPECT_TRUE(take().empty());
}

TEST_F(ViewControllerTest, TitleNamesTheNavigationAndTabBarItems) {
    ViewController controller;
    controller.setTitle("文件");
    EXPECT_EQ(controller.title(), "文件");
    // The title reaches both items without either having been asked for before.
    EXPECT_EQ(controller.navigationItem()->title(), "文件");
    EXPECT_EQ(controller.tabBarItem()->title, "文件");
    // An item set by hand replaces the one made from the title.
    auto item = std::make_shared<TabBarItem>("照片", Image(), 7);
    controller.setTabBarItem(item);
    EXPECT_EQ(controller.tabBarItem(), item);
}

TEST_F(ViewControllerTest, LifeCycleCallbacksRunThroughTheirHooks) {
    // The hook writes here by reference, so it must be removed before this goes out of scope.
    Log hooked;
    // Installed for the base class name with its subclasses, so it catches the navigation
    // controller as well as the plain content.
    const auto id = Interceptors::install<void(ViewController&, bool)>(
        "UIViewController", "UIViewController::viewDidAppear", Interceptors::Scope::ClassAndSubclasses,
        [&hooked](ViewController& controller, bool animated, const auto& next) {
            hooked.push_back(std::string(controller.className()) + (animated ? "+" : ""));
            // Passes the call on; without it the controller's own viewDidAppear would not run. The
            // entry is written first, so the log shows the order in which the calls begin.
            next(controller, animated);
        });
    auto content = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(content);
    showRoot(navigation);
    // Hooks are not tied to a test, so one left in place would go on running in the tests that
    // follow.
    Interceptors::remove(id);
    EXPECT_EQ(hooked, (Log{"UINavigationController", "UIViewController"}));
}

}  // namespace
