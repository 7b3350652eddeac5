/*
 * Exercises the segmented page container, the button-based segmented control, the navigation bars
 * and the drop-down title by placing them in a test window, tapping them and moving the clock
 * forward by hand. Checks made right after a tap or part way through an animation see the
 * intermediate state, and a further advance shows the settled one. Small delegates record what the
 * controls report, so a test can also prove that nothing was reported. The navigation tests follow
 * one bar through pushes and pops, where each step depends on the stack left by the step before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "UI/CommonUI/controls/CustomSegmentedControl.h"
#include "UI/CommonUI/controls/TitleView.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

class ControlsTest : public commonuitest::WindowTest {
protected:
    // A navigation controller whose bar is the app's own, as its interface description gives it.
    static std::shared_ptr<NavigationController> navigationWithAppBar(const std::shared_ptr<ViewController>& root) {
        return std::make_shared<NavigationController>(UserCustomNavigationBar::initWithCoder(), root);
    }

    static std::shared_ptr<ViewController> screen(const std::string& title) {
        auto controller = std::make_shared<ViewController>();
        controller->navigationItem()->setTitle(title);
        return controller;
    }

};

double sizeForIOS7(const std::string& text, const TitleView& view) {
    // The 9999 by 9999 limit leaves a short title room to stay on one line, so the width is its
    // natural width in the label's own font.
    return sizeForIOS7WithFont(text, view.titleLable->font(), {9999, 9999}).width;
}

class TitleDelegate : public TitleViewDelegate {
public:
    // Holds the flag of each click in order, so both the number of clicks and their direction can
    // be checked.
    std::vector<bool> told;
    void titleClick(bool selected) override { told.push_back(selected); }
};

class SegmentDelegate : public CustomSegmentedControlDelegate {
public:
    std::vector<std::string> log;
    std::shared_ptr<Button> buttonFor(CustomSegmentedControl&, std::uint64_t index) override {
        // Makes a new button on each call. Its 100 by 30 size matches the segment size the test
        // passes to the control.
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect(0, 0, 100, 30));
        button->setTitle("S" + std::to_string(index));
        return button;
    }
    // Both touch phases go into one log, so their order is tested as well as their number.
    void touchDownAtSegmentIndex(std::uint64_t index) override { log.push_back("down " + std::to_string(index)); }
    void touchUpInsideSegmentIndex(std::uint64_t index) override { log.push_back("up " + std::to_string(index)); }
};

class BackDelegate : public NavigationBarCustomeBackDelegate {
public:
    int calls = 0;
    // Counts the call and leaves the controller alone, so a change in the stack afterwards could
    // only come from the bar.
    void customeBackToTop(NavigationController&) override { ++calls; }
};

}  // namespace

// --- Segmented page container ---

TEST_F(ControlsTest, SegmentTitlesCarryLiveBadges) {
    auto parent = std::make_shared<ViewController>();
    auto a = CLSegmentedItem::makeItemWithTitle("A", screen("a"), 0);
    auto b = CLSegmentedItem::makeItemWithTitle("B", screen("b"), 5);
    auto c = CLSegmentedItem::makeItemWithTitle("C", screen("c"), 120);
    // The badge of 120 exceeds this limit of 99, so the title becomes C(99+) instead of C(120).
    c->maxBadgeNum = 99;
    auto d = CLSegmentedItem::makeItemWithTitle("D", nullptr, 0);
    // Type 2 shows a zero count, which gives D(0). A keeps the default type and its zero stays
    // hidden.
    d->badgeTitleType = 2;
    auto e = CLSegmentedItem::makeItemWithTitle("E", screen("e"), 3);
    // Type 1 leaves the number out of the title, so E appears bare although its badge is 3.
    e->badgeTitleType = 1;
    // Only four segments fit the kit's control: C, D and E in one container, A and B in another.
    auto content = std::make_shared<View>(Rect(0, 100, 320, 300));
    auto first = CLSegmentedViewController::initWithParentViewController(
        parent, Rect(0, 0, 320, 34), content, {a, b, std::make_shared<platform::Object>()}, 0);
    auto second = CLSegmentedViewController::initWithParentViewController(parent, Rect(0, 0, 320, 34), content,
                                                                         {c, d, e}, 1);
    ASSERT_EQ(first->items().size(), 2u);   // the plain object gets no segment
    const auto titles = [](const CLSegmentedViewController& container) {
        std::vector<std::string> texts;
        for (const auto& label : container.controlView()->segTittleLabels()) texts.push_back(label->text());
        return texts;
    };
    EXPECT_EQ(titles(*first), (std::vector<std::string>{"A", "B(5)"}));
    EXPECT_EQ(titles(*second), (std::vector<std::string>{"C(99+)", "D(0)", "E"}));
    // Selected D has no controller: the first page with one shows, the control keeps the index.
    EXPECT_EQ(second->curItemIndex(), 0);
    EXPECT_EQ(second->selectedIndex(), 1);

    // The badge changes after the container was built, and the existing label has to follow: A
    // becomes A(7) without a rebuild.
    a->setBadgeNum(7);
    EXPECT_EQ(first->controlView()->segTittleLabels()[0]->text(), "A(7)");
    // Both containers add their pages to the same parent. A, B, C and E have controllers and D has
    // none, which makes four children.
    EXPECT_EQ(parent->childViewControllers().size(), 4u);
}

TEST_F(ControlsTest, SegmentSwitchesVetoesAndAnimations) {
    auto parent = std::make_shared<ViewController>();
    window->addSubview(parent->view());
    auto content = std::make_shared<View>(Rect(0, 50, 320, 400));
    parent->view()->addSubview(content);
    // The block below captures this by reference, so the same item can refuse the first tap and
    // accept a later one.
    bool allow = false;
    auto pages = std::vector<std::shared_ptr<ViewController>>{screen("p0"), screen("p1"), screen("p2")};
    auto veto = CLSegmentedItem::makeItemWithTitle("Two", pages[2], 0,
                                                   [&](std::int64_t, std::int64_t, const auto&, const auto&) { return allow; });
    auto header = std::make_shared<View>(Rect(0, 0, 320, 34));
    parent->view()->addSubview(header);
    auto container = CLSegmentedViewController::initWithParentViewController(
        parent, header, content,
        {CLSegmentedItem::makeItemWithTitle("Zero", pages[0]), CLSegmentedItem::makeItemWithTitle("One", pages[1]), veto,
         CLSegmentedItem::makeItemWithTitle("None", nullptr)});
    // This form takes a header view instead of a rectangle, and the control fills that view from
    // its origin.
    EXPECT_EQ(container->controlView()->frame(), (Rect{0, 0, 320, 34}));
    std::vector<bool> completions;
    container->completion = [&](bool finished) { completions.push_back(finished); };
    advanceAndRun(0.1);

    // A veto and an item without a controller snap back.
    ui.tap("Two");
    EXPECT_EQ(container->selectedIndex(), 0);
    ui.tap("None");
    EXPECT_EQ(container->selectedIndex(), 0);
    // The refused taps must leave the page in place too, not just the index.
    EXPECT_EQ(pages[0]->view()->superview(), content);
    ui.tap("Zero");   // the current one: nothing
    advanceAndRun(0.1);
    // Neither a refused switch nor a tap on the current segment counts as a finished switch, so
    // the completion block stays silent.
    EXPECT_TRUE(completions.empty());

    // Each animation type; the slide brings a higher page in from the right.
    struct Case {
        std::int64_t type;
        std::int64_t to;
        double startX;   // the new page's x just after the tap
        double startAlpha;
    };
    container->duration = 0.3;
    // The outer block runs for the switch and returns the closure that makes the change. Setting
    // alpha to 0.5 leaves a mark that tells the custom type from the others.
    container->customAnimationBlock = [&](std::int64_t, std::int64_t, const auto&, const auto& to) {
        return std::function<void()>([view = to->controller()->view()] { view->setAlpha(0.5); });
    };
    allow = true;
    const std::vector<std::string> names{"Zero", "One", "Two"};
    std::int64_t current = 0;
    // Each case starts on the page where the previous one ended: 0 to 1, back to 0, then 2, 1 and
    // 0. Reordering the list could turn a case into a tap on the current segment, which does
    // nothing.
    for (const Case& c : {Case{1, 1, 320, 1}, Case{1, 0, -320, 1}, Case{2, 2, 0, 0}, Case{3, 1, 0, 1}, Case{0, 0, 0, 1}}) {
        SCOPED_TRACE(c.type);
        container->animationType = c.type;
        const auto incoming = pages[c.to]->view();
        ui.tap(names[c.to]);
        EXPECT_EQ(container->selectedIndex(), c.to);
        EXPECT_EQ(incoming->superview(), content);
        // Type 0 switches at once, so it has no intermediate state to check and needs no half-way
        // advance.
        if (c.type != 0) {
            EXPECT_EQ(container->curItemIndex(), current);   // runs behind while animating
            EXPECT_FALSE(container->controlView()->isUserInteractionEnabled());
            // Half of the 0.3 second duration, which is what the half-way values below rely on.
            advanceAndRun(0.15);
        }
        // This is the model value, which already holds the end state while the animation runs. The
        // fade therefore reads 1 here, and only its presentation value is at 0.5.
        EXPECT_DOUBLE_EQ(incoming->alpha(), c.type == 3 ? 0.5 : 1);
        if (c.type == 1) {   // half way in, from its side
            const double x = incoming->convertRectToView(incoming->bounds(), content.get()).x();
            const auto presented = std::get<platform::Point>(incoming->layer()->presentationValue("position"));
            // At rest the centre of the 320 wide page is at 160. Half way through a slide from the
            // right it is still 320 / 2 = 160 further on, at 320. From the left it is at 0.
            EXPECT_NEAR(presented.x - 160, c.startX / 2, 1);
            (void)x;
        }
        if (c.type == 2) {
            EXPECT_NEAR(std::get<double>(incoming->layer()->presentationValue("opacity")), 0.5, 0.01);
        }
        // Longer than the 0.15 seconds that remain, so the old page has been removed and the
        // control unlocked by the time of the checks.
        advanceAndRun(0.4);
        EXPECT_EQ(container->curItemIndex(), c.to);
        EXPECT_EQ(pages[current]->view()->superview(), nullptr);
        EXPECT_TRUE(container->controlView()->isUserInteractionEnabled());
        // The custom type leaves its page at 0.5. Resetting all pages keeps that out of the alpha
        // check of a later case.
        for (const auto& page : pages) page->view()->setAlpha(1);
        current = c.to;
    }
    // One completion for each of the five cases, including type 0, which runs without an
    // animation.
    EXPECT_EQ(completions.size(), 5u);
}

TEST_F(ControlsTest, ButtonSegmentedControlLaysOutAndKeepsOneSelected) {
    auto delegate = std::make_shared<SegmentDelegate>();
    const auto divider = platform::Image::fromColor(Color::black(), {2, 30});
    auto control = CustomSegmentedControl::initWithSegmentCount(3, {100, 30}, divider, 7, delegate);
    // Three segments of 100 plus two dividers of 2 make 304. Each button therefore starts 102
    // after the one before.
    EXPECT_EQ(control->frame(), (Rect{0, 0, 304, 30}));
    EXPECT_EQ(control->tag(), 7);
    std::vector<double> buttons, dividers;
    // Sorts the subviews by kind, since buttons and dividers share one parent. Anything that is
    // not a button counts as a divider.
    for (const auto& view : control->subviews())
        (std::dynamic_pointer_cast<Button>(view) ? buttons : dividers).push_back(view->frame().x());
    EXPECT_EQ(buttons, (std::vector<double>{0, 102, 204}));
    EXPECT_EQ(dividers, (std::vector<double>{100, 202}));

    // Sets up the same control again. The old buttons and dividers no longer count: two segments
    // give a width of 200, and the second button starts at 100.
    control->setWithSegmentCount(2, {100, 30}, 7, delegate, 5, 6);   // without a divider
    EXPECT_EQ(control->frame(), (Rect{5, 6, 200, 30}));
    EXPECT_DOUBLE_EQ(control->buttons()[1]->frame().x(), 100);
    // Only indexes 0 and 1 exist now, so 5 is out of range and must do no harm.
    control->setTitleTextColor(5, Color::black());   // ignored

    control->setFrame({0, 100, 200, 30});
    window->addSubview(control);
    ui.tap(*control->buttons()[1]);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_TRUE(control->buttons()[1]->isSelected());
    EXPECT_FALSE(control->buttons()[0]->isSelected());
    // Called directly, this moves the selection to the first button without telling the delegate,
    // so the log keeps its two entries.
    control->otherTouchesAction(*control->buttons()[0]);
    EXPECT_TRUE(control->buttons()[0]->isSelected());
    EXPECT_EQ(delegate->log.size(), 2u);
}

// --- Navigation bars ---

TEST_F(ControlsTest, CustomBarCapsAlphaAndTitleViewCentres) {
    auto bar = std::make_shared<CustomNavigationBar>(Rect(0, 0, 320, 44));
    struct Case {
        bool translucent;
        double alpha, shown;
    };
    // A translucent bar is held to at most 0.9, so 1 becomes 0.9 while 0.5 is below the cap and
    // passes. An opaque bar keeps the full 1.
    for (const Case& c : {Case{true, 1, 0.9}, Case{true, 0.5, 0.5}, Case{false, 1, 1}}) {
        bar->setTranslucent(c.translucent);
        bar->setAlpha(c.alpha);
        EXPECT_DOUBLE_EQ(bar->alpha(), c.shown);
    }
    // An empty image sets no transition. The real image that follows does, so the order of the two
    // calls matters to this check.
    bar->setBackgroundImage(platform::Image());
    EXPECT_EQ(bar->layer()->animationForKey(CustomNavigationBar::kTransitionKey), nullptr);
    bar->setBackgroundImage(platform::Image::fromColor(Color::black(), {1, 1}));
    EXPECT_NE(bar->layer()->animationForKey(CustomNavigationBar::kTransitionKey), nullptr);

    auto title = std::make_shared<NavigationTitleView>(Rect(0, 0, 100, 30));
    bar->addSubview(title);
    title->setFrame({3, 7, 100, 30});
    // The requested x of 3 is replaced by the centred one, (320 - 100) / 2 = 110. The y of 7 and
    // the size are kept.
    EXPECT_EQ(title->frame(), (Rect{110, 7, 100, 30}));
    auto plain = std::make_shared<View>(Rect(0, 0, 320, 44));
    auto orphan = std::make_shared<NavigationTitleView>(Rect(0, 0, 10, 10));
    orphan->setFrame({1, 1, 50, 30});   // no superview: applied
    EXPECT_EQ(orphan->frame(), (Rect{1, 1, 50, 30}));
    plain->addSubview(orphan);
    orphan->setFrame({5, 5, 60, 30});   // never in a bar: dropped
    EXPECT_EQ(orphan->frame(), (Rect{1, 1, 50, 30}));
}

TEST_F(ControlsTest, AppBarFollowsTheStackOnPhoneAndTablet) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        Screen::main().selectDevice(device);
        const bool tablet = std::string(device) == "tablet";
        auto root = screen("Root");
        auto navigation = navigationWithAppBar(root);
        auto bar = std::dynamic_pointer_cast<UserCustomNavigationBar>(navigation->navigationBar());
        window->setRootViewController(navigation);
        advanceAndRun(1);
        EXPECT_EQ(bar->leftTitle()->text(), "Root");
        // The root has nothing to go back to, so it gets no back button on either device.
        EXPECT_TRUE(root->navigationItem()->leftBarButtonItems().empty());
        if (!tablet) {
            EXPECT_EQ(root->navigationItem()->titleView(), bar->leftTitle());
        }

        auto second = screen("Second"), third = screen("Third");
        navigation->pushViewController(second, true);
        advanceAndRun(1);
        const auto& left = second->navigationItem()->leftBarButtonItems();
        if (tablet) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0]->customView()->tag(), UserCustomNavigationBar::kBackButtonTag);
        } else {
            ASSERT_EQ(left.size(), 2u);
            EXPECT_TRUE(left[0]->isFixedSpace());
            // The negative width pulls the back button 16 points towards the edge of the bar. The
            // spacer must come first in the list to have that effect.
            EXPECT_DOUBLE_EQ(left[0]->width(), -16);
            EXPECT_EQ(left[1]->customView()->frame().size, (platform::Size{50, 44}));
            EXPECT_EQ(left[1]->customView()->tag(), UserCustomNavigationBar::kBackButtonTag);
            EXPECT_EQ(second->navigationItem()->titleView(), bar->leftTitle());
        }
        EXPECT_EQ(bar->leftTitle()->text(), "Second");
        second->navigationItem()->setTitle("Renamed");
        EXPECT_EQ(bar->leftTitle()->text(), "Renamed");
        // An empty title is ignored and the label keeps the last text that was not empty.
        second->navigationItem()->setTitle("");
        EXPECT_EQ(bar->leftTitle()->text(), "Renamed");
        // Restores the title, because the label is read from this item again after the third
        // screen is popped.
        second->navigationItem()->setTitle("Renamed");

        navigation->pushViewController(third, true);
        advanceAndRun(1);
        // The bar follows one navigation item at a time, and a push moves it to the item of the
        // new top screen.
        EXPECT_EQ(bar->observItem(), third->navigationItem());
        // Hiding the back button on the followed item hides the bar's button.
        const auto back = third->navigationItem()->leftBarButtonItems().back()->customView();
        third->navigationItem()->setHidesBackButton(true);
        EXPECT_TRUE(back->isHidden());
        third->navigationItem()->setHidesBackButton(false);
        EXPECT_FALSE(back->isHidden());

        // The bar's back button pops, a screen at a time.
        ui.tap(*std::dynamic_pointer_cast<Button>(back->subviews().front()));
        advanceAndRun(1);
        EXPECT_EQ(navigation->topViewController(), second);
        EXPECT_EQ(bar->observItem(), second->navigationItem());
        EXPECT_EQ(bar->leftTitle()->text(), "Renamed");
        navigation->popViewController(true);
        advanceAndRun(1);
        EXPECT_EQ(navigation->topViewController(), root);
        EXPECT_EQ(bar->leftTitle()->text(), "Root");

        // A back delegate takes the back action: nothing pops.
        auto backDelegate = std::make_shared<BackDelegate>();
        bar->setBackDelegate(backDelegate);
        // Pushes the second screen again, since the stack was back at the root and a back action
        // needs something to pop.
        navigation->pushViewController(second, false);
        advanceAndRun(1);
        bar->toPopViewController();
        EXPECT_EQ(backDelegate->calls, 1);
        // Root and second are both still there, so the delegate replaced the pop instead of being
        // told in addition to it.
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        // Takes this navigation controller out of the window before the next pass switches the
        // device and builds its own.
        window->setRootViewController(nullptr);
    }
}

TEST_F(ControlsTest, AppBarRendersBackButtonAndTitle) {
    auto navigation = navigationWithAppBar(screen("Files"));
    window->setRootViewController(navigation);
    navigation->pushViewController(screen("Photos"), false);
    advanceAndRun(1);
    const auto bar = navigation->navigationBar();
    const auto image = ui.screenshot();
    // The pixels are sampled in window coordinates, so the bar's bounds are converted to that
    // space first.
    const Rect barFrame = bar->convertRectToView(bar->bounds(), nullptr);
    // The back chevron's blue near the left, the title's dark text in the middle, white elsewhere.
    bool blue = false, dark = false;
    for (double x = 0; x < 50; x += 0.5)
        for (double y = barFrame.minY(); y < barFrame.maxY(); y += 0.5)
            blue = blue || uitest::near(uitest::colorAt(image, {x, y}), Color::rgb(59, 143, 229), 0.1);
    // One row through the middle of the bar is enough, as the title's strokes cross it. A single
    // dark sample passes.
    for (double x = 120; x < 200; x += 0.5)
        dark = dark || uitest::colorAt(image, {x, barFrame.midY()}).red < 0.3;
    EXPECT_TRUE(blue);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {300, barFrame.midY()}), Color::white(), 0.1));
}

// --- Drop-down title ---

TEST_F(ControlsTest, TitleViewFitsItsTitleAndTurnsItsArrow) {
    auto title = TitleView::fromNib();
    title->setFrame({80, 0, 160, 44});
    title->setTitle("Before layout");   // no resize before the first layout
    EXPECT_DOUBLE_EQ(title->frame().width(), 160);
    window->addSubview(title);
    title->layoutIfNeeded();
    // Read after layout, because the fitting below measures new titles against the label width
    // found at that point.
    const double labelWidth = title->oriLableWidth();
    const double full = title->frame().width();
    const double centre = title->center().x;
    title->setTitle("A much much much much longer title than fits");
    // A title that is too long does not widen the view past the 160 it was given.
    EXPECT_DOUBLE_EQ(title->frame().width(), 160);
    // A title 30 points narrower than the label's first width.
    std::string text = "W";
    while (sizeForIOS7(text, *title) < labelWidth - 30) text += "W";
    // The loop stops at the first text that reaches the target width, so the gap may be less than
    // 30. The real gap is measured and used in the check.
    const double narrower = labelWidth - sizeForIOS7(text, *title);
    title->setTitle(text);
    EXPECT_NEAR(title->frame().width(), 160 - narrower, 1e-9);
    // The view gives up the same amount on both sides, so a shorter title stays centred.
    EXPECT_DOUBLE_EQ(title->center().x, centre);
    (void)full;

    auto delegate = std::make_shared<TitleDelegate>();
    title->setViewDelegate(delegate);
    ui.tap(*title->titleBtn);
    EXPECT_EQ(delegate->told, (std::vector<bool>{true}));
    EXPECT_TRUE(title->bSelected());
    const auto rotation = title->arwImgView->layer()->animationForKey(TitleView::kAnimationKey);
    ASSERT_NE(rotation, nullptr);
    EXPECT_DOUBLE_EQ(rotation->duration, 0.2);
    advanceAndRun(0.1);
    // Read 0.1 seconds into the 0.2 second turn, from the presentation layer, as the angle is
    // still changing.
    EXPECT_NEAR(std::get<double>(title->arwImgView->layer()->presentationValue("transform.rotation.z")),
                std::numbers::pi / 8, 1e-6);
    advanceAndRun(0.2);
    EXPECT_EQ(title->arwImgView->layer()->animationForKey(TitleView::kAnimationKey), nullptr);
    // Once the turn is over the animation is removed and the arrow image is the upward one. The
    // images are compared by size.
    EXPECT_EQ(title->arwImgView->image().size(), platform::Image::named("sort_upBlack.png").size());

    // The owner closes it: animated, because a tap came first; then a second tap reopens.
    title->setSelectState(false, true);
    EXPECT_NE(title->arwImgView->layer()->animationForKey(TitleView::kAnimationKey), nullptr);
    advanceAndRun(0.3);
    title->setSelectState(true, true);   // no tap before: no animation
    EXPECT_EQ(title->arwImgView->layer()->animationForKey(TitleView::kAnimationKey), nullptr);
    ui.tap(*title->titleBtn);
    // The state was set to true in code just before, so this tap turns it to false. The two calls
    // of setSelectState added no entries: only taps reach the delegate.
    EXPECT_EQ(delegate->told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(title->bSelected());

    title->setUserInteractionEnabled(false);
    EXPECT_TRUE(title->titleLable->isHidden());
    EXPECT_TRUE(title->arwImgView->isHidden());
    // With interaction off, the label and arrow give way to a second label, so the title still
    // shows without looking like a control.
    EXPECT_FALSE(title->titleLabel2->isHidden());
}
