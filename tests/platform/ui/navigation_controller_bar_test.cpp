// A navigation controller made with a bar of the caller's class: that bar is the one shown, it
// gets the controller's delegate through its own setDelegate(), and its back button pops.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "logging_controller.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

using namespace platform::ui;

namespace {

// A bar that records the delegates it is given, as a bar that interposes itself would see them.
class DelegateRecordingBar : public NavigationBar {
public:
    std::vector<std::shared_ptr<NavigationBarDelegate>> given;
    void setDelegate(const std::shared_ptr<NavigationBarDelegate>& delegate) override {
        given.push_back(delegate);
        NavigationBar::setDelegate(delegate);
    }
};

class NavigationControllerBarTest : public uitest::ControllerTest {
protected:
    UIDriver driver;
};

TEST_F(NavigationControllerBarTest, TheGivenBarIsShownGetsTheDelegateAndPopsWithItsBackButton) {
    auto bar = std::make_shared<DelegateRecordingBar>();
    const auto a = make("a");
    const auto navigation = std::make_shared<NavigationController>(bar, a);
    EXPECT_EQ(navigation->navigationBar(), bar);
    ASSERT_EQ(bar->given.size(), 1u);
    ASSERT_NE(bar->given[0], nullptr);
    EXPECT_EQ(bar->delegate(), bar->given[0]);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));

    showRoot(navigation);
    EXPECT_EQ(bar->superview(), navigation->view());
    const auto b = make("b");
    navigation->pushViewController(b, false);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_EQ(bar->items(), (std::vector<std::shared_ptr<NavigationItem>>{a->navigationItem(), b->navigationItem()}));

    ASSERT_NE(bar->backButton(), nullptr);
    driver.tap(*bar->backButton());
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
    EXPECT_EQ(bar->items(), (std::vector<std::shared_ptr<NavigationItem>>{a->navigationItem()}));
    advanceAndRun(ViewController::kTransitionDuration);
}

TEST_F(NavigationControllerBarTest, NoBarOrNoRootFallsBackToThePlainOnes) {
    const auto navigation = std::make_shared<NavigationController>(nullptr, nullptr);
    ASSERT_NE(navigation->navigationBar(), nullptr);
    const NavigationBar& plain = *navigation->navigationBar();
    EXPECT_EQ(typeid(plain), typeid(NavigationBar));
    EXPECT_NE(navigation->navigationBar()->delegate(), nullptr);
    EXPECT_TRUE(navigation->viewControllers().empty());
}

}  // namespace
