// Tab bar controllers (selection, the delegate, taps on the bar) and split view controllers.
#include "platform/ui/tab_bar_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/split_view_controller.h"
#include "platform/ui/view.h"
#include "logging_controller.h"

using namespace platform;
using namespace platform::ui;

namespace {

using uitest::Log;
using Controllers = std::vector<std::shared_ptr<ViewController>>;

// Checks how tab bar and split view controllers hand the screen from one child to another.
// Children made by make write their lifecycle calls to a log that take() reads and empties, so a
// later expected list holds nothing of an earlier one. The tab tests change the selection from
// code or by tapping a title, with a delegate that records what it is asked and can refuse a tab.
// The split view test picks the device before it builds a controller, because the layout follows
// the screen. After a switch from code, advanceAndRun comes before the log is read.
class RecordingTabDelegate : public TabBarControllerDelegate {
public:
    std::string refused;   // the title of the tab refused
    Log calls;
    // The question is logged before it is answered, so a refused tab leaves a "should" with no
    // "did" after it.
    bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController& controller) override {
        calls.push_back("should " + controller.title());
        return controller.title() != refused;
    }
    void tabBarControllerDidSelectViewController(TabBarController&, ViewController& controller) override {
        calls.push_back("did " + controller.title());
    }
};

class TabBarControllerTest : public uitest::ControllerTest {
protected:
    // One name serves twice: as the prefix of the controller's log lines and as the title by which
    // driver.tap finds its tab.
    std::shared_ptr<uitest::LoggingController> titled(const std::string& name) {
        auto controller = make(name);
        controller->setTitle(name);
        return controller;
    }
    UIDriver driver;
};

TEST_F(TabBarControllerTest, TheSelectedChildShowsAboveTheBar) {
    auto files = titled("files");
    auto photos = titled("photos");
    auto tabs = std::make_shared<TabBarController>();
    EXPECT_EQ(tabs->selectedIndex(), TabBarController::kNotFound);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    // The null and the second files are dropped, which leaves files at index 0 and photos at index
    // 1.
    tabs->setViewControllers({files, nullptr, photos, files});
    EXPECT_EQ(tabs->viewControllers(), (Controllers{files, photos}));
    EXPECT_EQ(files->tabBarController(), tabs);
    showRoot(tabs);
    EXPECT_EQ(files->view()->superview(), tabs->view());
    const double height = Screen::main().bounds().height();
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, height - 49, 320, 49));
    EXPECT_EQ(files->view()->frame(), Rect(0, 0, 320, height - 49));
    // A child's view is loaded when the child is first selected, not when it joins the list.
    EXPECT_EQ(photos->isViewLoaded(), false);

    tabs->setSelectedIndex(5);   // out of range
    // Neither request changes anything: the list ends at index 1, and the stranger is not one of
    // its children.
    tabs->setSelectedViewController(make("stranger"));
    EXPECT_EQ(tabs->selectedViewController(), files);
    tabs->setSelectedIndex(1);
    advanceAndRun(0);
    // The new view is loaded before the old child is told that it will disappear, and both "will"
    // calls come before both "did" calls.
    EXPECT_EQ(take(), (Log{"photos loadView", "photos didLoad", "files willDisappear", "photos willAppear",
                           "files didDisappear", "photos didAppear"}));
    EXPECT_EQ(files->view()->superview(), nullptr);
    EXPECT_EQ(photos->view()->superview(), tabs->view());

    // A new list keeps the selected child where it is still there, else selects the first.
    auto more = titled("more");
    // photos is at index 1 in the old list and in this one, so it stays selected and more is not
    // loaded yet.
    tabs->setViewControllers({more, photos});
    advanceAndRun(0);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(files->parentViewController(), nullptr);
    tabs->setViewControllers({more});
    advanceAndRun(0);
    EXPECT_EQ(tabs->selectedViewController(), more);
    // The log spans both new lists. files is already off screen, so it leaves without
    // disappearing; photos is showing, so it also disappears. more joins with the first list but
    // loads its view with the second, once it is selected.
    EXPECT_EQ(take(), (Log{"files willLeave", "files didLeave", "more willMoveTo", "more didMoveTo", "photos willLeave",
                           "photos willDisappear", "photos didLeave", "photos didDisappear", "more loadView",
                           "more didLoad", "more willAppear", "more didAppear"}));
}

TEST_F(TabBarControllerTest, TapsOnTheBarAskTheDelegate) {
    auto files = titled("files");
    auto photos = titled("photos");
    auto root = titled("root");
    auto stack = std::make_shared<NavigationController>(root);
    // The bar shows the stack's own title, so the taps below look for "stack" and not for its
    // root's title.
    stack->setTitle("stack");
    auto tabs = std::make_shared<TabBarController>();
    auto delegate = std::make_shared<RecordingTabDelegate>();
    tabs->setDelegate(delegate);
    tabs->setViewControllers({files, photos, stack});
    showRoot(tabs);

    driver.tap("photos");
    EXPECT_EQ(tabs->selectedViewController(), photos);
    delegate->refused = "files";
    driver.tap("files");
    EXPECT_EQ(tabs->selectedViewController(), photos);
    // The refused tap ends at the question: there is no "did files", and photos stays selected.
    EXPECT_EQ(delegate->calls, (Log{"should photos", "did photos", "should files"}));

    // A tap on the selected tab of a navigation stack takes the stack back to its root.
    driver.tap("stack");
    stack->pushViewController(titled("deeper"), false);
    stack->pushViewController(titled("deepest"), false);
    advanceAndRun(0);
    driver.tap("stack");
    // The clock moves on by a whole transition before the stack is checked, so the return from
    // deepest to root has run its course.
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_EQ(tabs->selectedViewController(), stack);
    EXPECT_EQ(stack->viewControllers(), (Controllers{root}));
}

TEST_F(TabBarControllerTest, AnOrientationIsSupportedWhenEveryChildSupportsIt) {
    class PortraitOnly : public ViewController {
    public:
        unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMaskPortrait; }
    };
    TabBarController tabs;
    EXPECT_EQ(tabs.supportedInterfaceOrientations(), InterfaceOrientationMaskAll);
    auto tabsShared = std::make_shared<TabBarController>();
    // The answer is what the children have in common, so one portrait child narrows the whole
    // controller to portrait. With no children nothing narrows it, and the mask above is the full
    // one.
    tabsShared->setViewControllers({std::make_shared<ViewController>(), std::make_shared<PortraitOnly>()});
    EXPECT_EQ(tabsShared->supportedInterfaceOrientations(), InterfaceOrientationMaskPortrait);
}

// --- Split view ---

class SplitViewControllerTest : public uitest::ControllerTest {
protected:
    // The screen is shared by the tests of the process. Without this a tablet would be left
    // selected, and later tests that expect a view 320 points wide would fail.
    void TearDown() override {
        Screen::main().selectDevice("phone");
        ControllerTest::TearDown();
    }
};

TEST_F(SplitViewControllerTest, MasterBesideDetailOnTabletsOnly) {
    Screen::main().selectDevice("tablet");
    auto master = make("master");
    auto detail = make("detail");
    auto split = std::make_shared<SplitViewController>();
    split->setViewControllers({master, detail});
    EXPECT_EQ(master->splitViewController(), split);
    showRoot(split);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(master->view()->frame(), Rect(0, 0, 320, 768));
    // The master takes 320 points and one point is left between the two, so the detail starts at
    // 321 and 320 + 1 + 703 makes 1024.
    EXPECT_EQ(detail->view()->frame(), Rect(321, 0, 703, 768));
    take();

    auto other = make("other");
    split->showDetailViewController(other);
    advanceAndRun(0);
    EXPECT_EQ(split->detailViewController(), other);
    EXPECT_EQ(detail->parentViewController(), nullptr);
    // The new detail joins before the old one leaves, and the old one has been told that it will
    // disappear before it is taken out.
    EXPECT_EQ(take(), (Log{"other willMoveTo", "other didMoveTo", "detail willDisappear", "other loadView",
                           "other didLoad", "other willAppear", "detail willLeave", "detail didLeave",
                           "detail didDisappear", "other didAppear"}));

    // Phones show the master alone.
    Screen::main().selectDevice("phone");
    auto phoneSplit = std::make_shared<SplitViewController>();
    phoneSplit->setViewControllers({make("phoneMaster"), make("phoneDetail")});
    showRoot(phoneSplit);
    EXPECT_TRUE(phoneSplit->isCollapsed());
    EXPECT_EQ(phoneSplit->masterViewController()->view()->frame(), Screen::main().bounds());
    EXPECT_FALSE(phoneSplit->detailViewController()->isViewLoaded());
}

}  // namespace
