// Navigation bars with their items and back button, and toolbars, operated through the UI driver.
#include "platform/ui/navigation_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/toolbar.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Rect;
using platform::ui::BarButtonItem;
using platform::ui::BarButtonItemStyle;
using platform::ui::BarButtonSystemItem;
using platform::ui::NavigationBar;
using platform::ui::NavigationItem;
using platform::ui::Toolbar;
using platform::ui::UIDriver;
using uitest::addSubview;

namespace {

std::shared_ptr<NavigationItem> item(std::string title) { return std::make_shared<NavigationItem>(std::move(title)); }

// Puts a fresh window and a bar across its full width, 20 below the top, before each test, so
// items and tint never carry over from one test to the next.
class BarsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        bar = addSubview<NavigationBar>(*window, {0, 20, 320, NavigationBar::kHeight});
    }

    // The shared pointers keep the window and the bar alive for the whole test, even while a test
    // takes the bar out of its superview.
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<NavigationBar> bar;
    UIDriver ui;
};

}   // namespace

TEST_F(BarsTest, BackButtonIsTitledByTheItemBelow) {
    struct Case {
        const char* name;
        std::string belowTitle;
        std::shared_ptr<BarButtonItem> backItem;
        std::string shown;
    };
    // A title for the item's back item wins over the item's own title, and an empty one falls
    // through to it. With no title to use, or one wider than a third of the bar (about 107 of
    // 320), the button shows the generic word instead.
    const Case cases[] = {
        {"the title below", "Files", nullptr, "Files"},
        {"its back item", "Files", std::make_shared<BarButtonItem>("Up", BarButtonItemStyle::Plain), "Up"},
        {"no title", "", nullptr, "返回"},
        {"a back item without a title", "Files", std::make_shared<BarButtonItem>("", BarButtonItemStyle::Plain), "Files"},
        {"a title too long for a third of the bar", "A folder with a very long name indeed", nullptr, "返回"},
    };
    for (const auto& c : cases) {
        auto below = item(c.belowTitle);
        // The back item is set on the item below, not on the top one, because the button is named
        // after the place it leads to.
        below->setBackBarButtonItem(c.backItem);
        bar->setItems({below, item("Photos")});
        // The button and the labels are read only after a layout pass, since the test runs no
        // frame that would bring the bar up to date with its new items.
        bar->layoutIfNeeded();
        ASSERT_TRUE(bar->backButton()) << c.name;
        EXPECT_EQ(bar->backButton()->currentTitle(), c.shown) << c.name;
        EXPECT_EQ(bar->titleLabel()->text(), "Photos") << c.name;
    }
    // The top item here is the \"Photos\" item of the last case, whose bar did show a back button,
    // so its absence after the layout comes from this flag alone.
    bar->topItem()->setHidesBackButton(true);
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->backButton());
}

// The title keeps the tint while it can be read against what lies behind it, and changes to blue
// or white when it can't. White on white turns blue, blue on dark blue turns white, and dark red
// on white stays as it is.
TEST_F(BarsTest, TheBackButtonStandsOutFromTheBar) {
    using platform::Color;
    struct Case {
        const char* name;
        Color tint;
        std::optional<Color> barTint;
        Color background;   // a picture of this colour over the bar; clear: none
        Color shown;
    };
    const Color blue = Color::rgb(0, 122, 255);
    // The pale blue case shows that a tint needn't equal the background to be replaced: it differs
    // from white but is too close to it. The two white tints over pictures show that the picture
    // counts as the background too.
    const Case cases[] = {
        {"a blue tint on the plain bar", blue, std::nullopt, Color::clear(), blue},
        {"a dark red tint on a white bar", Color::rgb(160, 0, 0), Color::white(), Color::clear(), Color::rgb(160, 0, 0)},
        {"white on a white bar", Color::white(), Color::white(), Color::clear(), blue},
        {"a pale blue on a white bar", Color::rgb(184, 206, 228), Color::white(), Color::clear(), blue},
        {"white on a white picture", Color::white(), std::nullopt, Color::white(), blue},
        {"white on a dark blue picture", Color::white(), std::nullopt, Color::rgb(20, 60, 140), Color::white()},
        {"blue on a dark blue bar", blue, Color::rgb(10, 40, 120), Color::clear(), Color::white()},
    };
    for (const auto& c : cases) {
        bar->setTintColor(c.tint);
        bar->setBarTintColor(c.barTint);
        // A clear background sets a null image, which also takes away a picture left by the case
        // before. Without that the last case, a dark blue bar, would still have the previous
        // picture over it.
        bar->setBackgroundImage(c.background.isClear() ? platform::Image() : platform::Image::fromColor(c.background, {8, 8}),
                                platform::ui::BarPosition::Any, platform::ui::BarMetrics::Default);
        bar->setItems({item("分享"), item("活动")});
        bar->layoutIfNeeded();
        ASSERT_TRUE(bar->backButton()) << c.name;
        EXPECT_EQ(bar->backButton()->currentTitle(), "分享") << c.name;
        // The components are compared one by one with a tolerance of 0.01, as the shown colour may
        // pass through some arithmetic on its way to the title.
        const Color shown = bar->backButton()->titleColor(platform::ui::ControlState::Normal);
        EXPECT_NEAR(shown.red, c.shown.red, 0.01) << c.name;
        EXPECT_NEAR(shown.green, c.shown.green, 0.01) << c.name;
        EXPECT_NEAR(shown.blue, c.shown.blue, 0.01) << c.name;
        // The replacement colour lives on the button alone; writing it back to the bar would lose
        // the caller's tint for a later, more suitable background.
        EXPECT_EQ(bar->tintColor(), c.tint) << c.name << ": the bar keeps the tint it was given";
    }
}

TEST_F(BarsTest, ABarCoversTheTopOfTheContentUnderIt) {
    // The bar stands at y 20..64 of the window (under the status bar's strip).
    struct Case {
        const char* name;
        Rect content;
        double covered;
    };
    // The covered height is the part of the content from its own top down to the bar's lower edge,
    // never below 0: content at y 40 gives 64 - 40 = 24, and content at y 200 gives 0. The strip
    // above the bar counts too, so content from y 0 gives 64 and not 44. The last case starts at x
    // 330, right of the 320 wide bar, and shares no column with it.
    const Case cases[] = {
        {"content from the window's top", {0, 0, 320, 400}, 64},
        {"content starting under the bar", {0, 40, 320, 400}, 24},
        {"content below the bar", {0, 64, 320, 400}, 0},
        {"content far below the bar", {0, 200, 320, 100}, 0},
        {"content beside the bar", {330, 0, 100, 400}, 0},
    };
    for (const auto& c : cases) {
        const auto content = addSubview<platform::ui::View>(*window, c.content);
        // The new content was added last and so lies above the bar; the bar has to come to the
        // front to be over it.
        window->bringSubviewToFront(bar.get());
        EXPECT_DOUBLE_EQ(NavigationBar::heightCoveringTop(*content), c.covered) << c.name;
        // Each content view leaves the window before the next one comes, so a case is measured
        // with the bar and its own view alone.
        content->removeFromSuperview();
    }
    // A hidden bar covers nothing; nor does a bar inside the content (its own bar).
    const auto content = addSubview<platform::ui::View>(*window, {0, 0, 320, 400});
    bar->setHidden(true);
    EXPECT_DOUBLE_EQ(NavigationBar::heightCoveringTop(*content), 0);
    bar->setHidden(false);
    bar->removeFromSuperview();
    // With the bar as a subview of the content the two still overlap on screen, so the 0 comes
    // from the parent relation and not from the geometry.
    content->addSubview(bar);
    EXPECT_DOUBLE_EQ(NavigationBar::heightCoveringTop(*content), 0);
    // A view without a window shares no coordinates with a bar, and the answer is 0 rather than a
    // failure.
    EXPECT_DOUBLE_EQ(NavigationBar::heightCoveringTop(*std::make_shared<platform::ui::View>()), 0) << "a view in no window";
}

TEST_F(BarsTest, BackTapAsksTheDelegateThenPops) {
    class Delegate : public platform::ui::NavigationBarDelegate {
    public:
        // Starts as a refusal, so the first tap on the back button asks and pops nothing; the test
        // turns it on for the second tap.
        bool allow = false;
        std::vector<std::string> calls;
        bool navigationBarShouldPopItem(NavigationBar&, NavigationItem& item) override {
            calls.push_back("should-pop " + item.title());
            return allow;
        }
        void navigationBarDidPopItem(NavigationBar&, NavigationItem& item) override {
            calls.push_back("did-pop " + item.title());
        }
        void navigationBarDidPushItem(NavigationBar&, NavigationItem& item) override {
            calls.push_back("did-push " + item.title());
        }
    };
    auto delegate = std::make_shared<Delegate>();
    bar->setDelegate(delegate);
    int pushes = 0;
    // The hook counts calls, not items added: it runs before the bar decides whether the item is
    // new, which is why three pushes are counted for two items.
    const auto hook =
        platform::Interceptors::install<void(NavigationBar&, const std::shared_ptr<NavigationItem>&, bool)>(
            "UINavigationBar", "UINavigationBar::pushNavigationItem", platform::Interceptors::Scope::ClassAndSubclasses,
            [&pushes](NavigationBar& b, const std::shared_ptr<NavigationItem>& i, bool animated, const auto& next) {
                ++pushes;
                // Passing the call on is what performs the push; without it the bar would stay
                // empty and the checks on its items would fail.
                next(b, i, animated);
            });
    const auto root = item("Files");
    bar->pushNavigationItem(root);
    bar->pushNavigationItem(item("Photos"), true);
    // Pushing an item that is in the stack leaves the stack alone and tells the delegate nothing:
    // there is no second \"did-push Files\" among the calls.
    bar->pushNavigationItem(root);   // already there
    // The hook holds a reference to the local counter, so it is removed before the test returns.
    platform::Interceptors::remove(hook);
    EXPECT_EQ(pushes, 3);
    EXPECT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->backItem(), root);

    // The button carries the title of the item below, so tapping \"Files\" tries to pop
    // \"Photos\". The delegate refuses and both items stay.
    ui.tap("Files");   // the back button
    EXPECT_EQ(bar->items().size(), 2u);
    delegate->allow = true;
    ui.tap("Files");
    EXPECT_EQ(bar->topItem(), root);
    // Two questions but one pop: the refused tap leaves just its \"should-pop\", and the allowed
    // one adds \"should-pop\" and then \"did-pop\".
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"did-push Files", "did-push Photos", "should-pop Photos",
                                                         "should-pop Photos", "did-pop Photos"}));
    // A pop from code can take the last item as well, and on an empty bar it returns null. It
    // comes after the check of the calls, so whatever it reports doesn't matter there.
    EXPECT_EQ(bar->popNavigationItem(), root);
    EXPECT_EQ(bar->popNavigationItem(), nullptr);
}

TEST_F(BarsTest, ItemsShowAsButtonsThatPerformTheirActions) {
    auto top = item("Album");
    std::vector<std::string> performed;
    // One handler serves both items and logs the title of the item it is given, so the log shows
    // which button acted and in what order.
    const auto record = [&performed](BarButtonItem& i) { performed.push_back(i.title()); };
    // A system item brings its own title, here the localised word that the driver taps below.
    auto done = std::make_shared<BarButtonItem>(BarButtonSystemItem::Done, record);
    auto edit = std::make_shared<BarButtonItem>("Select", BarButtonItemStyle::Plain, record);
    auto custom = std::make_shared<BarButtonItem>(std::make_shared<uitest::TestLabel>("Badge"));
    custom->customView()->setFrame({0, 0, 50, 20});
    top->setRightBarButtonItems({done, BarButtonItem::fixedSpace(10), edit});
    top->setLeftBarButtonItem(custom);
    bar->setItems({item("Home"), top});
    ui.tap("完成");
    ui.tap("Select");
    EXPECT_EQ(performed, (std::vector<std::string>{"完成", "Select"}));
    EXPECT_FALSE(bar->backButton());   // left items replace it
    EXPECT_EQ(bar->viewForItem(*custom), custom->customView());
    // The custom view was given x 0, and layout moved it to the bar's side margin of 8.
    EXPECT_EQ(custom->customView()->frame().x(), 8);

    // Right items run from the right edge, the fixed space between them.
    const Rect doneFrame = bar->viewForItem(*done)->frame();
    const Rect editFrame = bar->viewForItem(*edit)->frame();
    // The last item of the list stands outermost: edit ends at 320 - 8 = 312, and done, the first
    // in the list, lies to its left with the 10 of the fixed space between them.
    EXPECT_NEAR(editFrame.maxX(), 320 - 8, 1e-9);
    EXPECT_NEAR(editFrame.minX() - doneFrame.maxX(), 10, 1e-9);

    // A disabled item's button is disabled; a changed title shows after layout.
    edit->setEnabled(false);
    edit->setTitle("Choose");
    bar->layoutIfNeeded();
    // The cast is unchecked and holds because this item was made from a title and so shows as a
    // button; an item with a custom view gives back that view instead.
    const auto button = std::static_pointer_cast<platform::ui::Button>(bar->viewForItem(*edit));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "Choose");
    // A target that is gone stops the item's action.
    auto target = std::make_shared<platform::Object>();
    // The item doesn't keep its target alive. After the reset below the target is gone, and the
    // tap leaves the log at its two entries although the handler is still set.
    done->setTarget(target);
    target.reset();
    ui.tap("完成");
    EXPECT_EQ(performed.size(), 2u);

    bar->setTitleTextAttributes({platform::Font::boldSystem(20), platform::Color::rgb(255, 0, 0)});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->font().pointSize(), 20);
    EXPECT_EQ(bar->titleLabel()->textColor(), platform::Color::rgb(255, 0, 0));
    auto titleView = std::make_shared<uitest::TestLabel>("Custom title");
    titleView->setFrame({0, 0, 100, 30});
    top->setTitleView(titleView);
    bar->layoutIfNeeded();
    // The bar's own label is hidden, not removed, while a title view stands in for it, and the
    // driver's search for \"Album\" passes over hidden text.
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    EXPECT_EQ(ui.findByText("Custom title"), titleView);
    EXPECT_EQ(ui.findByText("Album"), nullptr);

    // A label as title view, smaller than its text, is laid out at the size of its text.
    auto titleLabel = std::make_shared<platform::ui::Label>(platform::Rect(0, 0, 20, 10));
    titleLabel->setText("A longer title");
    top->setTitleView(titleLabel);
    bar->layoutIfNeeded();
    // An empty size asks for the label's natural size, so the check doesn't depend on the metrics
    // of the font.
    const auto fits = titleLabel->sizeThatFits({});
    EXPECT_GE(titleLabel->frame().size.width, fits.width);
    EXPECT_GE(titleLabel->frame().size.height, fits.height);
}

TEST_F(BarsTest, ToolbarSharesTheWidthAmongFlexibleSpaces) {
    auto toolbar = addSubview<Toolbar>(*window, {0, 524, 320, Toolbar::kHeight});
    int taps = 0;
    auto share =
        std::make_shared<BarButtonItem>("Share", BarButtonItemStyle::Plain, [&taps](BarButtonItem&) { ++taps; });
    auto trash = std::make_shared<BarButtonItem>(BarButtonSystemItem::Trash);
    auto pad = std::make_shared<BarButtonItem>(std::make_shared<platform::ui::View>(Rect{0, 0, 40, 40}));
    // With a width of 320 and a margin of 8 on each side, what the fixed parts leave over is split
    // evenly between the two flexible spaces. The -6 counts as a width like the others, which lets
    // trash overlap pad by 6.
    toolbar->setItems({BarButtonItem::flexibleSpace(), share, BarButtonItem::flexibleSpace(), pad,
                       BarButtonItem::fixedSpace(-6), trash});
    toolbar->layoutIfNeeded();
    const Rect shareFrame = toolbar->viewForItem(*share)->frame();
    const Rect padFrame = toolbar->viewForItem(*pad)->frame();
    const Rect trashFrame = toolbar->viewForItem(*trash)->frame();
    EXPECT_NEAR(trashFrame.maxX(), 320 - 8, 1e-9);                                   // the spaces fill the bar
    EXPECT_NEAR(trashFrame.minX(), padFrame.maxX() - 6, 1e-9);                       // a negative space pulls together
    // The first space runs from the margin at 8 to share's left edge and the second from share's
    // right edge to pad, so equal shares make these two gaps the same.
    EXPECT_NEAR(shareFrame.minX() - 8, padFrame.minX() - shareFrame.maxX(), 1e-9);   // equal shares
    EXPECT_EQ(padFrame.size, (platform::Size{40, 40}));
    ui.tap("Share");
    EXPECT_EQ(taps, 1);
    // Emptying the list has to take the old views away as well, or the driver would still find the
    // Share button.
    toolbar->setItems({});
    toolbar->layoutIfNeeded();
    EXPECT_EQ(ui.findByText("Share"), nullptr);
}
