/*
 * Checks views from the outside by building small trees, changing them and comparing frames,
 * order, logs and hit-test results with values worked out by hand. Most tests run on the shared UI
 * fixture, which supplies windows, simulated taps and turns of the main loop. Layout is deferred,
 * so a test either runs the loop or calls layoutIfNeeded before it reads the result. Helpers here
 * record callbacks into a log that several views share, and compare layer order with view order.
 * The allocation test is built only with the address sanitizer, and the last test runs without the
 * fixture because it expects its process to die.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

#if defined(CV_SANITIZE_ADDRESS)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

using platform::AffineTransform;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::Application;
using platform::ui::Layer;
using platform::ui::View;
using platform::ui::Window;
using uitest::TouchRecorder;

namespace {

class ViewTest : public uitest::UiTest {};

// The tolerance is needed for rotated frames: the cosine of a floating-point pi / 2 is a tiny
// non-zero number, so exact comparison would fail.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Logs its hierarchy callbacks and layout passes into a shared log.
class LoggingView : public View {
public:
    // The log is kept by reference and must outlive the view; the tests declare it before the
    // views so that it is destroyed after them.
    LoggingView(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // The overrides only append a line and do not call View's versions, so the log holds the bare
    // sequence in which the callbacks arrive.
    void willMoveToSuperview(View* superview) override { log_.push_back(name_ + ".willMoveToSuperview"); }
    void didMoveToSuperview() override { log_.push_back(name_ + ".didMoveToSuperview"); }
    void willMoveToWindow(Window* window) override { log_.push_back(name_ + ".willMoveToWindow"); }
    void didMoveToWindow() override { log_.push_back(name_ + ".didMoveToWindow"); }
    void didAddSubview(View*) override { log_.push_back(name_ + ".didAddSubview"); }
    void willRemoveSubview(View*) override { log_.push_back(name_ + ".willRemoveSubview"); }
    void layoutSubviews() override { log_.push_back(name_ + ".layoutSubviews"); }

private:
    std::string name_;
    // Shared between views on purpose: one log shows how the callbacks of a parent and its child
    // interleave, which separate logs would lose.
    std::vector<std::string>& log_;
};

// Raw pointers are enough because the result is only compared by identity while the views are
// still alive.
std::vector<const Layer*> layersOf(const std::vector<std::shared_ptr<View>>& views) {
    std::vector<const Layer*> layers;
    for (const auto& v : views) layers.push_back(v->layer().get());
    return layers;
}

// Reads the layer tree independently of subviews(), so that comparing it with layersOf() reveals
// any drift between the two orders.
std::vector<const Layer*> sublayersOf(const View& view) {
    std::vector<const Layer*> layers;
    for (const auto& l : view.layer()->sublayers()) layers.push_back(l.get());
    return layers;
}

}  // namespace

TEST_F(ViewTest, FrameBoundsCenterAndTransformStayConsistent) {
    // The centre is the middle of the frame: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    auto view = std::make_shared<View>(Rect(10, 20, 100, 50));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(view->center(), (Point{60, 45}));

    view->setCenter({100, 100});
    EXPECT_EQ(view->frame(), Rect(50, 75, 100, 50));
    // Around the centre (100, 100) a 40 × 20 size puts the frame's origin at 100 - 20 = 80 and 100
    // - 10 = 90.
    view->setBounds({5, 5, 40, 20});   // the centre stays; the origin only shifts the content
    EXPECT_EQ(view->frame(), Rect(80, 90, 40, 20));

    // Scaling works about the centre: 80 × 40 around (100, 100) starts at (60, 80), while the
    // bounds keep the unscaled size.
    view->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(view->frame(), Rect(60, 80, 80, 40));
    EXPECT_EQ(view->bounds(), Rect(5, 5, 40, 20));
    // The new transform replaces the scale instead of adding to it; otherwise the frame would be
    // 40 × 80 rather than 20 × 40.
    view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    expectRectNear(view->frame(), Rect(90, 80, 20, 40));
    // The requested 20 × 40 matches the rotated box, so the centre becomes (10, 20) and the bounds
    // stay 40 × 20. The anchor point step below builds on that centre.
    view->setFrame({0, 0, 20, 40});   // under a transform it only moves the view
    expectRectNear(view->frame(), Rect(0, 0, 20, 40));
    EXPECT_EQ(view->bounds().size, (Size{40, 20}));

    view->setTransform(AffineTransform::identity());
    view->layer()->setAnchorPoint({0, 0});   // the frame moves around the fixed centre
    EXPECT_EQ(view->frame(), Rect(10, 20, 40, 20));

    // A refused frame must leave the old geometry intact, so the frame is read again after the
    // throw.
    EXPECT_THROW(view->setFrame({std::nan(""), 0, 1, 1}), std::invalid_argument);
    EXPECT_EQ(view->frame(), Rect(10, 20, 40, 20));
}

// Extra space is shared among the flexible parts of each axis in proportion to their old sizes.
// With a flexible width of 100 and right margin of 80, the width takes 100 / 180 of the 100 extra
// points and ends near 155.56.
TEST_F(ViewTest, AutoresizingFollowsTheMaskBits) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // The superview grows from 200 × 100 to 300 × 150; the child starts at (20, 10, 100, 50), so its
    // margins are 20 and 80 across and 10 and 40 down.
    const Case cases[] = {
        {View::AutoresizingNone, {20, 10, 100, 50}},
        {View::FlexibleWidth, {20, 10, 200, 50}},
        {View::FlexibleLeftMargin, {120, 10, 100, 50}},
        {View::FlexibleRightMargin, {20, 10, 100, 50}},
        {View::FlexibleLeftMargin | View::FlexibleRightMargin, {40, 10, 100, 50}},
        {View::FlexibleWidth | View::FlexibleRightMargin, {20, 10, 100 + 100.0 * 100 / 180, 50}},
        {View::FlexibleTopMargin | View::FlexibleHeight, {20, 10 + 50.0 * 10 / 60, 100, 50 + 50.0 * 50 / 60}},
        {View::FlexibleBottomMargin | View::FlexibleHeight, {20, 10, 100, 50 + 50.0 * 50 / 90}},
        {63, {30, 15, 150, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Fresh views for each case, so that no case starts from a frame already resized by the
        // one before.
        auto parent = std::make_shared<View>(Rect(0, 0, 200, 100));
        auto child = std::make_shared<View>(Rect(20, 10, 100, 50));
        child->setAutoresizingMask(c.mask);
        // The child must be attached, with its mask set, before the parent changes size, because
        // the resize is what moves it.
        parent->addSubview(child);
        parent->setFrame({0, 0, 300, 150});
        expectRectNear(child->frame(), c.expected);
    }

    auto parent = std::make_shared<View>(Rect(0, 0, 200, 100));
    auto child = std::make_shared<View>(Rect(0, 0, 0, 0));
    // A left margin and a width of 0 give no proportions to divide by, so the 100 extra points are
    // halved: 50 to the margin and 50 to the width.
    child->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth);   // all parts 0: even split
    parent->addSubview(child);
    // Resizing through the bounds must adjust the children just as setFrame does in the loop
    // above.
    parent->setBounds({0, 0, 300, 100});
    expectRectNear(child->frame(), Rect(50, 0, 50, 0));

    // With the switch off, even a parent that shrinks from 300 to 100 leaves the child's frame as
    // it was.
    parent->setAutoresizesSubviews(false);
    parent->setBounds({0, 0, 100, 100});
    expectRectNear(child->frame(), Rect(50, 0, 50, 0));
}

TEST_F(ViewTest, HierarchyCallbacksComeInThePlatformOrder) {
    std::vector<std::string> log;
    auto window = showWindow();
    auto parent = std::make_shared<LoggingView>("parent", log);
    auto child = std::make_shared<LoggingView>("child", log);
    parent->addSubview(child);
    // The parent is in no window yet, so neither view gets a window callback.
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview", "child.didMoveToSuperview",
                                             "parent.didAddSubview"}));
    log.clear();
    window->addSubview(parent);
    // The window callbacks are nested inside the superview pair, and each stage reaches the parent
    // before the child. The child gets no superview callbacks because its own superview did not
    // change.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.willMoveToSuperview", "parent.willMoveToWindow",
                                             "child.willMoveToWindow", "parent.didMoveToWindow",
                                             "child.didMoveToWindow", "parent.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window);
    log.clear();
    // The parent hears of the removal first. The test's own pointer keeps the child alive, so its
    // cleared links can be checked afterwards.
    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.willRemoveSubview", "child.willMoveToSuperview",
                                             "child.willMoveToWindow", "child.didMoveToWindow",
                                             "child.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
}

TEST_F(ViewTest, SubviewOrderOperationsKeepTheLayersInStep) {
    auto parent = std::make_shared<View>();
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>(),
         d = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    // The new view is passed as a shared pointer because the parent will hold it; the sibling is
    // only a position marker, so a raw pointer does.
    parent->insertSubviewBelowSubview(d, b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, d, b, c}));
    parent->bringSubviewToFront(a.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{d, b, c, a}));
    parent->sendSubviewToBack(c.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, d, b, a}));
    parent->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, d, b, c}));
    // Inserting a view that is already a subview moves it. Taking a out of {a, d, b, c} and
    // putting it back above b gives {d, b, a, c}, with no duplicate.
    parent->insertSubviewAboveSubview(a, b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{d, b, a, c}));
    parent->insertSubviewAtIndex(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, d, b, a}));
    parent->addSubview(d);   // already a subview: to the front
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, b, a, d}));
    // Compared after the whole series of moves, so a single operation that forgot the layers would
    // show up here.
    EXPECT_EQ(sublayersOf(*parent), layersOf(parent->subviews()));

    // A plain layer stays where it was put; a view added later goes above it.
    auto plain = std::make_shared<Layer>();
    // Four view layers sit below, so the plain layer lands at index 4, and the next view's layer
    // must go after it rather than at the view's own index of 4.
    parent->layer()->addSublayer(plain);
    auto e = std::make_shared<View>();
    parent->addSubview(e);
    EXPECT_EQ(parent->layer()->sublayers().back(), e->layer());
    EXPECT_EQ(parent->layer()->sublayers()[4], plain);

    // Adding to another parent moves the view.
    auto other = std::make_shared<View>();
    // The old parent drops to four subviews, c, a, d and e, and the layer changes its superlayer
    // along with the view.
    other->addSubview(b);
    EXPECT_EQ(b->superview(), other);
    EXPECT_EQ(parent->subviews().size(), 4u);
    EXPECT_EQ(b->layer()->superlayer(), other->layer());
}

TEST_F(ViewTest, RefusesCyclesAndNull) {
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    // A view inside itself, directly or through a descendant, would make any walk down the tree
    // endless. The checks after the throws confirm that a refused call changed nothing.
    EXPECT_THROW(parent->addSubview(parent), std::invalid_argument);
    EXPECT_THROW(child->addSubview(parent), std::invalid_argument);
    EXPECT_THROW(parent->addSubview(nullptr), std::invalid_argument);
    EXPECT_EQ(parent->subviews().size(), 1u);
    EXPECT_EQ(parent->superview(), nullptr);
    // Layers can be linked without going through views, so they must refuse a cycle on their own.
    EXPECT_THROW(child->layer()->addSublayer(parent->layer()), std::invalid_argument);
}

TEST_F(ViewTest, ViewWithTagChecksItselfFirstThenDepthFirst) {
    auto root = std::make_shared<View>();
    auto first = std::make_shared<View>(), second = std::make_shared<View>(), deep = std::make_shared<View>();
    root->addSubview(first);
    root->addSubview(second);
    first->addSubview(deep);
    // Each tag is used twice so that the search order decides: root beats first for 5, and deep
    // beats second for 7 because the whole subtree of first is searched before second. A
    // breadth-first search would return second.
    root->setTag(5);
    first->setTag(5);
    deep->setTag(7);
    second->setTag(7);
    EXPECT_EQ(root->viewWithTag(5), root);
    EXPECT_EQ(root->viewWithTag(7), deep);
    EXPECT_EQ(second->viewWithTag(7), second);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST_F(ViewTest, TapReachesAButtonUnderATransparentViewThatIgnoresTouches) {
    auto window = showWindow();
    auto button = std::make_shared<TouchRecorder>(Rect(20, 20, 100, 40));
    auto overlay = std::make_shared<TouchRecorder>(window->bounds());
    overlay->setBackgroundColor(platform::Color::clear());
    overlay->setUserInteractionEnabled(false);
    window->addSubview(button);
    // Added last, so the overlay lies above the button and is the first candidate for the touch.
    window->addSubview(overlay);

    tap({50, 40});
    EXPECT_EQ(button->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(overlay->log.empty());

    // A clear background alone does not let touches through: once interaction is enabled the
    // overlay takes the tap, and the button's log stays at its earlier two entries.
    overlay->setUserInteractionEnabled(true);
    tap({50, 40});
    EXPECT_EQ(overlay->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(button->log.size(), 2u);
}

TEST_F(ViewTest, HiddenAndTransparentViewsReceiveNothing) {
    auto window = showWindow();
    auto parent = std::make_shared<TouchRecorder>(Rect(0, 0, 200, 200));
    auto target = std::make_shared<TouchRecorder>(Rect(20, 20, 100, 40));
    window->addSubview(parent);
    parent->addSubview(target);
    const std::function<void(View&)> makeUnreachable[] = {
        [](View& v) { v.setHidden(true); },
        [](View& v) { v.setAlpha(0); },
        [](View& v) { v.setAlpha(0.005); },
    };
    for (const auto& change : makeUnreachable) {
        // The same target serves all the cases, so the previous change is undone first; a view
        // left hidden would make the alpha cases pass for the wrong reason.
        target->setHidden(false);
        target->setAlpha(1);
        change(*target);
        parent->log.clear();
        tap({50, 40});
        EXPECT_TRUE(target->log.empty());
        // The touch falls through to the parent, which lies under the same point, rather than
        // being lost.
        EXPECT_EQ(parent->log, (std::vector<std::string>{"began", "ended"}));
        EXPECT_EQ(Application::instance().hitTest({50, 40}), parent);
    }
    // Nor does a subview outside its superview's bounds, clipped or not.
    target->setHidden(false);
    target->setAlpha(1);
    // The target now spans 150 to 250 in a parent that ends at 200. The point (220, 220) is inside
    // the target but outside the parent, so the window gets it; (160, 160) is inside both.
    target->setFrame({150, 150, 100, 100});
    EXPECT_EQ(Application::instance().hitTest({220, 220}), window);
    EXPECT_EQ(Application::instance().hitTest({160, 160}), target);
}

TEST_F(ViewTest, HitTestingFollowsTransformsAndBoundsOrigins) {
    auto window = showWindow();
    auto scroller = std::make_shared<View>(Rect(0, 100, 320, 200));
    scroller->setBounds({0, 300, 320, 200});   // scrolled down by 300
    auto row = std::make_shared<View>(Rect(0, 350, 320, 44));
    window->addSubview(scroller);
    scroller->addSubview(row);
    EXPECT_EQ(Application::instance().hitTest({10, 160}), row);   // 100 + 350 - 300 = 150 .. 194
    // Screen y 140 is content y 140 - 100 + 300 = 340, just above the row's top edge at 350.
    EXPECT_EQ(Application::instance().hitTest({10, 140}), scroller);

    auto spun = std::make_shared<View>(Rect(100, 400, 100, 20));
    spun->setTransform(AffineTransform::rotation(std::numbers::pi / 2));   // now 20 wide, 100 tall
    // The centre stays at (150, 410), so the view covers x 140 to 160 and y 360 to 460. The first
    // point below is hit only because of the rotation, and the second lies in the old frame but
    // misses the turned view.
    window->addSubview(spun);
    EXPECT_EQ(Application::instance().hitTest({150, 450}), spun);
    EXPECT_EQ(Application::instance().hitTest({110, 410}), window);
}

TEST_F(ViewTest, ConvertsPointsAndRectsBetweenViewsAndWindows) {
    auto windowA = showWindow();
    auto windowB = std::make_shared<Window>(Rect(100, 200, 100, 100));
    windowB->setHidden(false);
    auto container = std::make_shared<View>(Rect(10, 20, 200, 200));
    container->setBounds({0, 50, 200, 200});
    auto scaled = std::make_shared<View>(Rect(0, 50, 40, 40));
    scaled->setTransform(AffineTransform::scale(2, 2));   // frame (-20, 30, 80, 80)
    windowA->addSubview(container);
    container->addSubview(scaled);
    auto inB = std::make_shared<View>(Rect(5, 5, 50, 50));
    windowB->addSubview(inB);

    // scaled (0, 0) -> container (-20, 30) -> window (-10, 0)
    EXPECT_EQ(scaled->convertPointToView({0, 0}, nullptr), (Point{-10, 0}));
    // Scaling comes before the offset: 2 × 10 - 20 = 0 and 2 × 10 + 30 = 50.
    EXPECT_EQ(scaled->convertPointToView({10, 10}, container.get()), (Point{0, 50}));
    EXPECT_EQ(container->convertPointFromView({0, 0}, scaled.get()), (Point{-20, 30}));
    EXPECT_EQ(scaled->convertPointFromView({-10, 0}, nullptr), (Point{0, 0}));
    // Across windows, through the screen: window A (-10, 0) is screen (-10, 0), window B (-110, -200).
    EXPECT_EQ(scaled->convertPointToView({0, 0}, inB.get()), (Point{-115, -205}));
    EXPECT_EQ(inB->convertPointToView({-115, -205}, scaled.get()), (Point{0, 0}));
    EXPECT_EQ(windowB->convertPointToScreen({0, 0}), (Point{100, 200}));
    // The size is converted too, so 10 × 5 doubles to 20 × 10.
    EXPECT_EQ(scaled->convertRectToView({0, 0, 10, 5}, container.get()), Rect(-20, 30, 20, 10));
    EXPECT_EQ(container->convertRectFromView({0, 0, 10, 5}, scaled.get()), Rect(-20, 30, 20, 10));
}

TEST_F(ViewTest, LayoutPassRunsOnceParentsFirstAndOnSizeChanges) {
    std::vector<std::string> log;
    auto window = showWindow();
    auto parent = std::make_shared<LoggingView>("parent", log);
    auto child = std::make_shared<LoggingView>("child", log);
    parent->addSubview(child);
    window->addSubview(parent);
    // Drops the hierarchy callbacks logged while the tree was built, leaving only layout entries
    // to compare.
    log.clear();
    advanceAndRun(0);   // the pass scheduled on the main loop
    EXPECT_EQ(log, (std::vector<std::string>{"parent.layoutSubviews", "child.layoutSubviews"}));

    log.clear();
    // Two requests before the loop runs merge into one pass, and a request on the child does not
    // lay out its parent.
    child->setNeedsLayout();
    child->setNeedsLayout();
    advanceAndRun(0);
    EXPECT_EQ(log, (std::vector<std::string>{"child.layoutSubviews"}));

    log.clear();
    parent->setFrame({0, 0, 50, 50});
    parent->setCenter({100, 100});   // a move alone asks for nothing
    // Runs the pending pass at once. The later turn of the loop must then find nothing left to do,
    // or the view would be laid out twice.
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.layoutSubviews"}));
    log.clear();
    advanceAndRun(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, SizeToFitKeepsTheOrigin) {
    class Fitting : public View {
    public:
        Size sizeThatFits(Size) const override { return {30, 12}; }
    };
    auto view = std::make_shared<Fitting>();
    view->setFrame({5, 6, 100, 100});
    // Only the size changes, so the centre has to move: from (55, 56) to (20, 12).
    view->sizeToFit();
    EXPECT_EQ(view->frame(), Rect(5, 6, 30, 12));
    auto plain = std::make_shared<View>(Rect(1, 2, 3, 4));
    // Without an override the fitting size is the current one, so the call changes nothing.
    plain->sizeToFit();
    EXPECT_EQ(plain->frame(), Rect(1, 2, 3, 4));
}

#if defined(CV_SANITIZE_ADDRESS)
namespace {
// Per thread, so allocations made by other threads while the test is measuring are not counted.
thread_local bool countingAllocations = false;
std::atomic<int> allocations{0};
// Runs inside the allocator for every allocation in the process, so it must not allocate itself.
void onMalloc(const volatile void*, std::size_t) {
    if (countingAllocations) ++allocations;
}
// The installer needs both hooks, so an empty one is passed for frees.
void onFree(const volatile void*) {}
}  // namespace

TEST_F(ViewTest, LayoutAndHitTestingOfAThousandViewsAllocateNothing) {
    class Stacking : public View {
    public:
        void layoutSubviews() override {
            double y = 0;
            for (const auto& subview : subviews()) {
                // The width comes from the view's own bounds, so a new width on the root resizes
                // the rows, which in turn resize their cells on their own pass.
                subview->setFrame({0, y, bounds().width(), 10});
                y += 10;
            }
        }
    };
    auto window = showWindow();
    auto root = std::make_shared<Stacking>();
    root->setFrame(window->bounds());
    window->addSubview(root);
    // Builds 1 root, 100 rows and 900 cells, 1001 views in all.
    for (int i = 0; i < 100; ++i) {
        auto row = std::make_shared<Stacking>();
        root->addSubview(row);
        for (int j = 0; j < 9; ++j) row->addSubview(std::make_shared<View>());
    }
    // The first pass runs before counting starts, so one-time allocations do not spoil the
    // measurement.
    window->layoutIfNeeded();
    auto& app = Application::instance();
    // Static, so repeating the test in one process does not install the hooks again. They stay
    // installed, and the flag decides when they count.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    // Stops the test here on failure, since without hooks the count would be 0 whatever the code
    // did.
    ASSERT_TRUE(hooked);
    allocations = 0;
    countingAllocations = true;
    for (int pass = 0; pass < 3; ++pass) {
        root->setFrame({0, 0, 320.0 - pass, 568});   // every row and cell changes size
        window->layoutIfNeeded();
        EXPECT_NE(app.hitTest({5, 5.0 + pass}), nullptr);
    }
    // Switched off before the checks below, whose own allocations must not count.
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
    // Shows that the passes really reached the cells: the last one sets the width to 320 - 2 =
    // 318.
    EXPECT_EQ(root->subviews()[0]->subviews()[0]->frame().width(), 318);
}
#endif

TEST(ViewThreadDeathTest, TouchingViewsOffTheMainThreadFailsLoudly) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds";
#else
    // This style starts the test binary afresh for the child process instead of carrying on from a
    // bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread is created inside the child process, so the abort ends only that process. The
    // text must appear in what it writes to standard error.
    EXPECT_DEATH(std::thread([] { auto view = std::make_shared<View>(); }).join(), "main thread");
#endif
}
