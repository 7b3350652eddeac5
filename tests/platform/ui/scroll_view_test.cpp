// Scroll views driven by touches on the manual clock: dragging, deceleration, bouncing, paging and
// animated offsets, with the delegate's events.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "ui_fixture.h"

using platform::Point;
using platform::Rect;
using platform::ui::ScrollView;
using platform::ui::UIDriver;

namespace {

class Recorder : public platform::ui::ScrollViewDelegate {
public:
    std::vector<std::string> events;
    int scrolls = 0;
    std::optional<Point> overrideTarget;

    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override {
        events.push_back("willEndDragging");
        lastVelocity = velocity;
        lastTarget = target;
        if (overrideTarget) target = *overrideTarget;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }

    Point lastVelocity, lastTarget;
};

class ScrollViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
        scroll->setContentSize({320, 5000});
        scroll->setDelegate(delegate);
        window->addSubview(scroll);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    UIDriver ui;
};

}  // namespace

TEST_F(ScrollViewTest, FlickDeceleratesOnTheClockToARestWithinTheContent) {
    ui.drag(*scroll, {0, -200}, 0.1);   // 2000 points per second upwards
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_NEAR(delegate->lastVelocity.y, 2.0, 0.3);   // points per millisecond
    const double released = scroll->contentOffset().y;
    EXPECT_GT(released, 150);

    ui.advance(0.2);
    const double moving = scroll->contentOffset().y;
    EXPECT_GT(moving, released);
    ui.advance(10);
    EXPECT_FALSE(scroll->isDecelerating());
    const double rest = scroll->contentOffset().y;
    EXPECT_GT(rest, moving);
    EXPECT_LE(rest, scroll->maximumContentOffset().y);
    EXPECT_NEAR(rest, delegate->lastTarget.y, 0.5);   // where the delegate was told it would stop
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willBeginDragging", "willEndDragging",
                                                           "didEndDragging(decelerate)", "willBeginDecelerating",
                                                           "didEndDecelerating"}));
    EXPECT_GT(delegate->scrolls, 20);
}

TEST_F(ScrollViewTest, FlickPastTheEndBouncesBackToTheEdge) {
    scroll->setContentOffset({0, 4300});   // near the end (max 4432)
    ui.drag(*scroll, {0, -150}, 0.05);
    double furthest = 0;
    for (int i = 0; i < 120; ++i) {
        ui.advance(1.0 / 60);
        furthest = std::max(furthest, scroll->contentOffset().y);
    }
    EXPECT_GT(furthest, scroll->maximumContentOffset().y + 5);   // it went past the edge
    ui.advance(5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, PullingPastTheTopRubberBandsAndSpringsBack) {
    ui.drag(*scroll, {0, 100}, 1);   // slowly, so that the release has almost no velocity
    // While pulled the content moves half as far as the finger.
    EXPECT_LT(scroll->contentOffset().y, -30);
    EXPECT_GT(scroll->contentOffset().y, -60);
    ui.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);

    scroll->setBounces(false);
    ui.drag(*scroll, {0, 100}, 1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PanBeginsOnlyAlongAScrollingAxisAndThroughItsHook) {
    ui.drag(*scroll, {-200, 10}, 0.5);   // sideways: the content is no wider than the view
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(delegate->events.empty());

    const auto id = platform::Interceptors::install<bool(ScrollView&, platform::ui::GestureRecognizer&)>(
        "UIScrollView", "UIScrollView::gestureRecognizerShouldBegin", platform::Interceptors::Scope::ClassAndSubclasses,
        [](ScrollView&, platform::ui::GestureRecognizer&, const auto&) { return false; });
    ui.drag(*scroll, {0, -200}, 0.5);
    platform::Interceptors::remove(id);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    ui.drag(*scroll, {0, -200}, 0.5);
    EXPECT_GT(scroll->contentOffset().y, 150);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNextPageOnAFlickAndBackOnASlowDrag) {
    scroll->setFrame({0, 0, 320, 400});
    scroll->setContentSize({320 * 5, 400});
    scroll->setPagingEnabled(true);
    ui.drag(*scroll, {-80, 0}, 0.1);   // quick: turns the page
    ui.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    ui.drag(*scroll, {-100, 0}, 2);   // slow and less than half a page: back
    ui.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    ui.drag(*scroll, {200, 0}, 2);   // slow but past half a page
    ui.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
}

// A finger's flick whose events reach the app late (a busy machine) moves at the finger's speed:
// the events carry the times the finger made them, and the page still turns.
TEST_F(ScrollViewTest, AFlickWhoseEventsComeLateStillTurnsThePage) {
    scroll->setFrame({0, 0, 320, 400});
    scroll->setContentSize({320 * 5, 400});
    scroll->setPagingEnabled(true);
    auto& app = platform::ui::Application::instance();
    const Point from{160, 200};
    const double start = platform::ui::currentMediaTime();
    const auto touch = app.beginTouch(from, start);
    for (int step = 1; step <= 6; ++step) {
        ui.advance(0.25);   // each move handed over a quarter of a second late
        app.moveTouch(touch, {from.x - 80.0 * step / 6, from.y}, start + 0.1 * step / 6);
    }
    app.endTouch(touch, start + 0.1);
    ui.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
}

TEST_F(ScrollViewTest, DelegateChoosesWhereTheContentComesToRest) {
    delegate->overrideTarget = Point{0, 1000};
    ui.drag(*scroll, {0, -200}, 0.1);
    ui.advance(5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1000);
}

TEST_F(ScrollViewTest, AnimatedOffsetAndScrollRectToVisibleEaseThereOnTheClock) {
    scroll->setContentOffset({0, 600}, true);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    ui.advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 600);
    ui.advance(0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 600);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"didEndScrollingAnimation"});

    scroll->scrollRectToVisible({0, 2000, 320, 100}, false);   // below: its bottom at the bottom
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2100 - 568);
    scroll->scrollRectToVisible({0, 100, 320, 50}, false);     // above: its top at the top
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);
    scroll->scrollRectToVisible({0, 4990, 320, 100}, false);   // clamped to the content
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    EXPECT_THROW(scroll->setContentOffset(Point{0, NAN}), std::invalid_argument);
}

TEST_F(ScrollViewTest, ZoomScalesTheDelegatesViewWithinTheLimits) {
    class Zoomer : public platform::ui::ScrollViewDelegate {
    public:
        std::shared_ptr<platform::ui::View> view = std::make_shared<platform::ui::View>(Rect{0, 0, 320, 568});
        int zooms = 0;
        std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(ScrollView&) override { return view; }
        void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    };
    const auto zoomer = std::make_shared<Zoomer>();
    scroll->addSubview(zoomer->view);
    scroll->setDelegate(zoomer);
    scroll->setMaximumZoomScale(3);
    scroll->setZoomScale(5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 960);
    EXPECT_EQ(zoomer->view->frame(), (Rect{0, 0, 960, 1704}));
    scroll->zoomToRect({160, 284, 160, 284}, false);   // the bottom right quarter fills the view
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 568}));
    EXPECT_EQ(zoomer->zooms, 2);
}

TEST_F(ScrollViewTest, AnAnimatedZoomRunsAsAGestureWithItsBeginAndEnd) {
    class Zoomer : public platform::ui::ScrollViewDelegate {
    public:
        std::shared_ptr<platform::ui::View> view = std::make_shared<platform::ui::View>(Rect{0, 0, 320, 568});
        std::vector<std::string> events;
        std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(ScrollView&) override { return view; }
        void scrollViewWillBeginZooming(ScrollView&, platform::ui::View* zoomed) override {
            events.push_back(zoomed == view.get() ? "willBegin(view)" : "willBegin(other)");
        }
        void scrollViewDidZoom(ScrollView& s) override { events.push_back("didZoom " + std::to_string(s.zoomScale())); }
        void scrollViewDidEndZooming(ScrollView&, platform::ui::View* zoomed, double scale) override {
            events.push_back((zoomed == view.get() ? "didEnd(view) " : "didEnd(other) ") + std::to_string(scale));
        }
    };
    const auto zoomer = std::make_shared<Zoomer>();
    scroll->addSubview(zoomer->view);
    scroll->setDelegate(zoomer);
    scroll->setMaximumZoomScale(2);
    scroll->setZoomScale(4, true);   // clamped: the end reports the scale reached
    scroll->setZoomScale(1.5);       // without animation only the change is told
    EXPECT_EQ(zoomer->events, (std::vector<std::string>{"willBegin(view)", "didZoom 2.000000", "didEnd(view) 2.000000",
                                                        "didZoom 1.500000"}));
}

TEST_F(ScrollViewTest, AStatusBarTapBringsTheOneScrollingViewToItsTopUnlessItsDelegateDeclines) {
    class TopRecorder : public Recorder {
    public:
        bool allow = true;
        int asked = 0;
        bool scrollViewShouldScrollToTop(ScrollView&) override {
            ++asked;
            return allow;
        }
        void scrollViewDidScrollToTop(ScrollView&) override { events.push_back("didScrollToTop"); }
    };
    const auto top = std::make_shared<TopRecorder>();
    scroll->setDelegate(top);
    window->makeKeyAndVisible();
    scroll->setContentOffset({0, 1200});

    top->allow = false;
    EXPECT_EQ(ScrollView::tapStatusBar(), scroll);
    ui.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 1200);
    EXPECT_EQ(top->asked, 1);

    top->allow = true;
    EXPECT_EQ(ScrollView::tapStatusBar(), scroll);
    ui.advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, 0);   // eases there on the clock
    EXPECT_TRUE(top->events.empty());
    ui.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(top->events, std::vector<std::string>{"didScrollToTop"});   // not the plain animation's end
    EXPECT_FALSE(scroll->scrollToTop());                                   // at the top already: nothing to tell
    EXPECT_EQ(top->asked, 2);

    // A second view that scrolls to the top leaves the tap without a target; turning it off restores it.
    auto other = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    other->setContentSize({100, 400});
    window->addSubview(other);
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(ScrollView::tapStatusBar(), nullptr);
    other->setScrollsToTop(false);
    EXPECT_EQ(ScrollView::tapStatusBar(), scroll);
    ui.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // A clear overlay window above, key but taking no touches (the app's mask window), is passed
    // over; once it takes touches its own list is the one that goes up.
    auto overlay = std::make_shared<platform::ui::Window>(Rect{0, 0, 320, 568});
    overlay->setWindowLevel(platform::ui::Window::kLevelAlert);
    overlay->makeKeyAndVisible();
    overlay->setUserInteractionEnabled(false);
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(ScrollView::tapStatusBar(), scroll);
    ui.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    auto overlayList = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
    overlayList->setContentSize({320, 800});
    overlayList->setContentOffset({0, 100});
    overlay->addSubview(overlayList);
    overlay->setUserInteractionEnabled(true);
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(ScrollView::tapStatusBar(), overlayList);
    ui.advance(1);
    EXPECT_EQ(overlayList->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    overlay->setHidden(true);
}
