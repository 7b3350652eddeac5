// The operation bar and its pop list, on a screen of the phone and of the tablet.
#include <gtest/gtest.h>

#include "files/oper/CloudFileOperControl.h"
#include "files/screens/oper_screens_support.h"
#include "platform/ui/table_view.h"

namespace {

using operscreens::RecordingOperDelegate;

// Puts the control's bar into a 60-point strip at the bottom of a hosted screen and checks how a
// list of operations is divided between that bar and the pop list behind its More button. The
// fixture is a template, so the phone and tablet aliases share one set-up and differ only in the
// base fixture. Tests hand a list to offer(), read it back through barTags() and popTypes(), then
// tap by title and look at what the recording delegate collected. The delegate's list grows
// through a test, so later expectations include the earlier choices.
template <class Base>
class OperBarFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        host = std::make_shared<platform::ui::ViewController>();
        this->navigation->pushViewController(host, false);
        this->ui.advance(0);
        control = std::make_shared<CloudFileOperControl>();
        control->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        delegate = std::make_shared<RecordingOperDelegate>();
        control->setOperDelegate(delegate);
        const auto bounds = host->view()->bounds();
        bar = control->getToolView();
        bar->setFrame({0, bounds.height() - 60, bounds.width(), 60});
        host->view()->addSubview(bar);
    }

    void TearDown() override {
        control.reset();
        Base::TearDown();
    }

    // Replaces the control's whole list with plain operations of the given types. The zero-length
    // advance gives the interface a turn before a test reads the bar.
    void offer(std::initializer_list<std::uint64_t> types) {
        FileOperList list;
        for (auto type : types) list.push_back(FileOper::FileOperWithType(type));
        control->setOperList(list);
        this->ui.advance(0);
    }

    // The bar's buttons by their tags, left to right.
    std::vector<std::int64_t> barTags() const {
        // Pairs sort by x first, so the result follows the screen and not the order in which
        // subviews were added. Subviews that are not buttons are skipped.
        std::vector<std::pair<double, std::int64_t>> found;
        for (const auto& view : bar->subviews())
            if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(view))
                found.emplace_back(button->frame().x(), button->tag());
        std::sort(found.begin(), found.end());
        std::vector<std::int64_t> tags;
        for (const auto& [x, tag] : found) tags.push_back(tag);
        return tags;
    }

    std::vector<std::uint64_t> popTypes() const {
        std::vector<std::uint64_t> types;
        for (const auto& oper : control->popOperList()) types.push_back(oper->operType());
        return types;
    }

    std::shared_ptr<CloudFileOperPopController> popController() {
        return std::dynamic_pointer_cast<CloudFileOperPopController>(control->getCurrentPopOperCtrl());
    }

    std::shared_ptr<platform::ui::ViewController> host;
    std::shared_ptr<CloudFileOperControl> control;
    std::shared_ptr<RecordingOperDelegate> delegate;
    std::shared_ptr<platform::ui::View> bar;
};

using OperBarTest = OperBarFixture<browsertest::BrowserTest>;
using TabletOperBarTest = OperBarFixture<browsertest::TabletBrowserTest>;

TEST_F(OperBarTest, FourButtonsIncludingMoreSplitTheListBetweenBarAndPopList) {
    struct Case {
        std::initializer_list<std::uint64_t> offered;
        std::vector<std::int64_t> bar;
        std::vector<std::uint64_t> pop;
    };
    // Six operations on four places: three stay, More with tag 999 takes the fourth, and 4, 6 and
    // 8 move to the pop list. Exactly four fit without More. The empty list comes last and shows
    // that the buttons of the case before it are removed.
    const Case cases[] = {
        {{1, 2, 3, 4, 6, 8}, {1, 2, 3, 999}, {4, 6, 8}},
        {{1, 2, 3, 4, 6}, {1, 2, 3, 999}, {4, 6}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        offer(c.offered);
        EXPECT_EQ(barTags(), c.bar) << c.offered.size() << " operations";
        EXPECT_EQ(popTypes(), c.pop) << c.offered.size() << " operations";
        EXPECT_EQ(popController()->opList().size(), c.pop.size());
        // The buttons share the bar's width.
        for (const auto& view : bar->subviews()) {
            if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) {
                // With four buttons each is a quarter of the bar. The empty case has no button, so
                // it does not get to this division.
                EXPECT_DOUBLE_EQ(button->frame().width(), bar->bounds().width() / static_cast<double>(c.bar.size()));
            }
        }
    }
    // A bar count of 0 or less reads as 4; another count splits by it.
    control->setToolMaxCount(-1);
    EXPECT_EQ(control->maxToolButtonCount(), 4);
    control->setToolMaxCount(3);
    // The list is offered again after the count changes. Three places leave two operations plus
    // 999, so 3 and 4 go to the pop list.
    offer({1, 2, 3, 4});
    EXPECT_EQ(barTags(), (std::vector<std::int64_t>{1, 2, 999}));
    EXPECT_EQ(popTypes(), (std::vector<std::uint64_t>{3, 4}));
}

// Types 1, 2 and 3 stay on the bar here, and 4, 6 and 8 become rows. The control handles More
// itself, so the delegate's list must stay at {1} after that tap.
TEST_F(OperBarTest, MoreOpensThePopListFromTheBottomAndNeverReachesTheDelegate) {
    offer({1, 2, 3, 4, 6, 8});
    ui.tap("分享");
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{1}));
    ui.tap("更多");
    ui.advance(0.5);
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{1}));

    // Three rows of 45 over the 55-point bottom view: 190 high, its top 190 above the window's bottom.
    const auto pop = popController();
    const auto panel = pop->infoView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(pop->bottomView());
    EXPECT_EQ(pop->bottomView()->bounds().height(), 55);
    EXPECT_EQ(pop->popInfoFrame().height(), 190);
    // The bounds are turned into window coordinates, since the panel's own frame only tells where
    // it lies in its superview.
    const auto inWindow = panel->convertRectToView(panel->bounds(), window.get());
    EXPECT_DOUBLE_EQ(inWindow.height(), 190);
    EXPECT_DOUBLE_EQ(inWindow.y(), window->bounds().height() - 190);
    ASSERT_TRUE(ui.findByText("加密"));
    ASSERT_TRUE(ui.findByText("心标"));

    // The rendered list: white rows over the dimmed screen.
    const auto row = ui.findByText("移动");
    ASSERT_TRUE(row);
    const auto rowFrame = row->convertRectToView(row->bounds(), window.get());
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {rowFrame.x() + 4, rowFrame.y() + 4}),
                                       platform::Color::white()));
    EXPECT_FALSE(operscreens::sameColor(operscreens::screenColorAt(ui, {5, 100}), platform::Color::white()));

    // A row reports its operation and closes the list.
    ui.tap("移动");
    ui.advance(0.5);
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{1, 8}));
    EXPECT_FALSE(ui.findByText("加密"));

    // Cancel closes without a choice; so does a tap on the mask, sliding back.
    ui.tap("更多");
    ui.advance(0.5);
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("加密"));
    ui.tap("更多");
    ui.advance(0.5);
    // The point is in the mask's own coordinates, near its top left corner and so away from the
    // panel at the bottom.
    ui.tapAt(*pop->maskView(), {5, 5});
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("加密"));
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{1, 8}));

    // The same list controller shows the rows of a new selection.
    offer({1, 2, 3, 10, 12});
    ui.tap("更多");
    ui.advance(0.5);
    EXPECT_TRUE(ui.findByText("重命名"));
    EXPECT_TRUE(ui.findByText("存本地"));
    EXPECT_FALSE(ui.findByText("移动"));
    // Pointer equality: the control refills its pop controller, so a pointer taken earlier stays
    // current across offer().
    EXPECT_EQ(popController(), pop);
}

// Both operations fit on the bar, where each is found by its type, which serves as the button's
// tag. A disabled operation keeps its button instead of being left out.
TEST_F(OperBarTest, DisabledOperationsShowDisabledButtons) {
    control->setOperList({FileOper::FileOperWithTypeAndState(3, FileOper::kDisabled), FileOper::FileOperWithType(8)});
    ui.advance(0);
    const auto del = std::dynamic_pointer_cast<platform::ui::Button>(bar->viewWithTag(3));
    const auto move = std::dynamic_pointer_cast<platform::ui::Button>(bar->viewWithTag(8));
    ASSERT_TRUE(del && move);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(move->isEnabled());
    ui.tap(*move);
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{8}));
}

TEST_F(OperBarTest, AListGivenBeforeTheBarLoadsIsBuiltWhenItLoads) {
    // A bar apart from the fixture's control, whose view was already loaded in SetUp().
    const auto tool = CloudFileOperToolController::initWithOperDelegate(delegate);
    tool->setOperList({FileOper::FileOperWithType(1)});
    tool->setOperList({FileOper::FileOperWithType(2), FileOper::FileOperWithType(3)});
    ASSERT_FALSE(tool->isViewLoaded());
    // Loading happens here. Two buttons tagged 2 and 3 show that the second list replaced the
    // first; joined lists would give three.
    const auto view = tool->getToolView();
    ASSERT_EQ(tool->currentButtonList().size(), 2u);
    EXPECT_EQ(tool->currentButtonList()[0]->tag(), 2);
    EXPECT_EQ(tool->currentButtonList()[1]->tag(), 3);
    // The plain bar shows both separators; the bottom bar hides the lower one.
    EXPECT_FALSE(tool->bottomLine()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<CloudFileOperToolController>(control->getCurrentToolOperCtrl())
                    ->bottomLine()
                    ->isHidden());
    // Releasing the bar takes its buttons off it.
    const auto first = tool->currentButtonList()[0];
    tool->clearCurrentButtonList();
    EXPECT_FALSE(first->superview());
}

// Five operations on four places put 4 and 6 in the pop list: two rows of 45 and the 55-point
// bottom view make 145.
TEST_F(TabletOperBarTest, ThePopListSpansTheLandscapeWindowAndReportsItsRow) {
    offer({1, 2, 3, 4, 6});
    ui.tap("更多");
    ui.advance(0.5);
    const auto panel = popController()->infoView();
    const auto inWindow = panel->convertRectToView(panel->bounds(), window.get());
    EXPECT_DOUBLE_EQ(inWindow.width(), window->bounds().width());
    EXPECT_DOUBLE_EQ(inWindow.height(), 2 * 45 + 55);
    EXPECT_DOUBLE_EQ(inWindow.maxY(), window->bounds().height());
    ui.tap("心标");
    ui.advance(0.5);
    EXPECT_EQ(delegate->types, (std::vector<std::uint64_t>{6}));
}

}  // namespace
