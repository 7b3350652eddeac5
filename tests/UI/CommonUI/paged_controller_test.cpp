/*
 * Tests for a controller that lays child pages side by side in a scroll view, for its hex colour
 * parser and for its picture dots. The parser and the dots are called directly; the other tests
 * share a fixture that puts three logging pages into a sliding menu inside a shown window. Swipes,
 * drags and direct offset writes go in, and results are read from the appearance log, the
 * delegate's list of jumps and the scroll view's offset and content size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/widgets/CustomPageViewController.h"
#include "UI/CommonUI/widgets/ImagePageControl.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/base/SlidingMenuViewController.h"
#include "support/clock_fixture.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::UIDriver;

namespace {

// A page that logs its appearance calls into a shared log.
class PagedTestPage : public platform::ui::ViewController {
public:
    PagedTestPage(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    void viewWillAppear(bool) override { log_->push_back("appear " + name_); }
    void viewWillDisappear(bool) override { log_->push_back("disappear " + name_); }

private:
    std::string name_;
    // One log shared by the three pages, so the order across pages is kept: a swipe from the first
    // to the second reads "disappear one", then "appear two".
    std::shared_ptr<std::vector<std::string>> log_;
};

// Lets the handing-over pan run beside the scroll view's own.
class PagedTestSimultaneous : public platform::ui::GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::ui::GestureRecognizer&,
                                                        platform::ui::GestureRecognizer&) override {
        return true;
    }
};

// Claims the page-jump callback and keeps each reported index in order, so a test can tell a
// repeated or missing report from a right one.
class PagedTestDelegate : public CustomPageViewDelegate {
public:
    std::vector<std::uint64_t> jumps;
    bool implementsPageJumped() const override { return true; }
    void pageJumped(std::uint64_t index) override { jumps.push_back(index); }
};

}  // namespace

TEST(PagedControllerColor, ReadsSixHexDigitsAfterAPrefix) {
    struct Case {
        const char* text;
        Color want;
    };
    // Spaces around the text are dropped, and the prefix may be #, 0x or 0X: " #c21a0e " gives c2,
    // 1a and 0e, that is 194, 26 and 14. The last three texts, too short or with a G as sixth
    // digit, give black.
    for (const auto& c : std::vector<Case>{{" #c21a0e ", Color::rgb(194, 26, 14)},
                                           {"0XFF0000", Color{1, 0, 0, 1}},
                                           {"0x00ff00", Color{0, 1, 0, 1}},
                                           {"abc", Color::black()},
                                           {"#12345", Color::black()},
                                           {"#12345G", Color::black()}}) {
        auto got = CustomPageViewController::getColor(c.text);
        // Components are fractions of 255, hence the tolerance; alpha is 1 for the black fallback
        // too.
        EXPECT_NEAR(got.red, c.want.red, 1e-9) << c.text;
        EXPECT_NEAR(got.green, c.want.green, 1e-9) << c.text;
        EXPECT_NEAR(got.blue, c.want.blue, 1e-9) << c.text;
        EXPECT_EQ(got.alpha, 1) << c.text;
    }
}

TEST(PagedControllerImageDots, ActivePictureFollowsTheCurrentPage) {
    auto control = std::make_shared<ImagePageControl>(Rect(0, 0, 100, 37));
    auto active = platform::Image::fromColor(Color{1, 0, 0, 1}, {7, 7});
    auto inactive = platform::Image::fromColor(Color::black(), {7, 7});
    control->setActiveImage(active);
    control->setInactiveImage(inactive);
    control->setNumberOfPages(3);
    // The order jumps back from 2 to 0, then forward to 1. The three dots are checked after each
    // move, so a dot that keeps the active picture once its page is left fails the test.
    for (std::int64_t page : {2, 0, 1}) {
        control->setCurrentPage(page);
        for (std::int64_t dot = 0; dot < 3; ++dot) {
            const auto& shown = control->subviews()[static_cast<std::size_t>(dot)]->layer()->contents();
            EXPECT_EQ(shown.isNull(), false);
            EXPECT_EQ(shown.size(), (Size{7, 7}));
            EXPECT_EQ(shown.pixelColor(3, 3), dot == page ? Color(Color{1, 0, 0, 1}) : Color::black()) << page << dot;
        }
    }
}

class PagedControllerTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        log = std::make_shared<std::vector<std::string>>();
        window = std::make_shared<platform::ui::Window>(Rect(0, 0, 300, 400));
        container = std::make_shared<SlidingMenuViewController>();
        window->setRootViewController(container);
        window->setHidden(false);
        window->layoutIfNeeded();
        paged = std::make_shared<CustomPageViewController>();
        paged->setSlidingMenu(container);
        delegate = std::make_shared<PagedTestDelegate>();
        paged->setDelegate(delegate);
        // The first page joins before the controller's view is in the container, the other two
        // after it, so both ways of adding a page are laid out.
        paged->addChildViewController(std::make_shared<PagedTestPage>("one", log));
        container->addChildViewController(paged);
        paged->view()->setFrame(container->view()->bounds());
        container->view()->addSubview(paged->view());
        paged->addChildViewController(std::make_shared<PagedTestPage>("two", log));
        paged->addChildViewController(std::make_shared<PagedTestPage>("three", log));
        window->layoutIfNeeded();
        // Building the hierarchy may already log appearances; clearing here leaves a test with its
        // own entries only.
        log->clear();
    }
    void TearDown() override {
        window->setHidden(true);
        advanceAndRun(5);
        ClockFixture::TearDown();
    }
    std::shared_ptr<std::vector<std::string>> log;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<SlidingMenuViewController> container;
    std::shared_ptr<CustomPageViewController> paged;
    std::shared_ptr<PagedTestDelegate> delegate;
    UIDriver ui;
};

TEST_F(PagedControllerTest, PagesLieSideBySideAndSwipesChangeTheCurrentPage) {
    auto scroll = paged->scrollView();
    // The scroll view takes the frame the controller's view had when it loaded.
    const double w = scroll->frame().width(), h = scroll->frame().height();
    EXPECT_EQ(scroll->contentSize(), (Size{3 * w, h}));
    const auto& pages = paged->childViewControllers();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->view()->frame(), Rect(w * i, 0, w, h)) << i;

    ui.swipe(*scroll, UIDriver::Direction::Left);
    advanceAndRun(2);
    EXPECT_EQ(paged->currentIndex(), 1u);
    EXPECT_EQ(*log, (std::vector<std::string>{"disappear one", "appear two"}));
    EXPECT_EQ(delegate->jumps, (std::vector<std::uint64_t>{1}));

    // The index is 1 already, so this must neither log an appearance nor report a jump: two log
    // entries and one jump remain.
    paged->setCurrentIndex(1);
    EXPECT_EQ(log->size(), 2u);
    EXPECT_EQ(delegate->jumps.size(), 1u);
    // Without animation the offset is there at once, so no clock step comes before the check.
    paged->jumpToIndex(2, false);
    EXPECT_EQ(scroll->contentOffset().x, 2 * w);
    EXPECT_EQ(delegate->jumps, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(PagedControllerTest, ContainerDragFreezesThePagesUntilItEnds) {
    auto scroll = paged->scrollView();
    const Size size = scroll->frame().size;
    std::vector<double> offsets;
    auto token = scroll->observeContentOffset([&](Point now, Point) { offsets.push_back(now.x); });
    // Setting the container's flag stands for a drag in progress. The controller mirrors it and
    // shrinks the content to one page, which leaves the scroll view nothing to scroll to.
    container->isLeftDragging.set(true);
    EXPECT_TRUE(paged->isLeftDragging());
    EXPECT_EQ(scroll->contentSize(), size);

    // Frozen on the first page, the smallest positive offset already counts as page 1.
    scroll->setContentOffset({0.5, 0});
    EXPECT_EQ(scroll->contentOffset().x, 0);

    offsets.clear();
    scroll->setContentOffset({120, 0});
    scroll->setContentOffset({240, 0});
    // Each write is seen twice: the value asked for, then the return to 0 made by the freeze. The
    // index and the log stay as they were.
    EXPECT_EQ(offsets, (std::vector<double>{120, 0, 240, 0}));
    EXPECT_EQ(paged->currentIndex(), 0u);
    EXPECT_TRUE(log->empty());

    container->isLeftDragging.set(false);
    EXPECT_FALSE(paged->isLeftDragging());
    EXPECT_EQ(scroll->contentSize(), (Size{3 * size.width, size.height}));
}

TEST_F(PagedControllerTest, RightwardSwipeOnTheFirstPageGoesToTheContainer) {
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    // The action holds the controller weakly, so the recognizer does not keep it alive through its
    // own action.
    std::weak_ptr<CustomPageViewController> weakPaged = paged;
    pan->addAction([weakPaged](platform::ui::GestureRecognizer& recognizer) {
        if (auto controller = weakPaged.lock())
            controller->scrollHandlePan(static_cast<platform::ui::PanGestureRecognizer&>(recognizer));
    });
    auto simultaneous = std::make_shared<PagedTestSimultaneous>();
    pan->setDelegate(simultaneous);
    paged->setPanGesture(pan);
    paged->view()->addGestureRecognizer(pan);
    // Latches a true value, because the flag may have changed again by the time the drag call
    // returns.
    bool dragged = false;
    auto token = container->isLeftDragging.observe([&](const bool& now, const bool&) { dragged = dragged || now; });
    ui.drag(*paged->childViewControllers()[0]->view(), {80, 0}, 0.3);
    EXPECT_TRUE(dragged);
    EXPECT_EQ(paged->currentIndex(), 0u);
    // Released moving right, the container opened its left side; back to its content, the drag
    // ends and the pages are free again.
    EXPECT_TRUE(container->isLeftShow.value());
    container->showContent();
    advanceAndRun(0.1);
    EXPECT_FALSE(container->isLeftDragging.value());
    EXPECT_FALSE(paged->isLeftDragging());   // the container's drag end cleared it
}
