// The list worker screen: first load with a signed-in user, paging at the end of the list with its
// loading footer, the pull-to-refresh header behind the table and the empty tip.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/list_test_support.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/circular_progress_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/test_views.h"
#include "shell/shell_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::Rect;

// Pages of records named "r<n>"; the test answers each request by hand.
class PagedScreen : public CloudListWorkerViewController {
public:
    std::vector<std::string> calls;
    std::shared_ptr<listtest::TableWorker> worker;

    std::shared_ptr<ListWorker> CreateListWorker() override {
        worker = std::make_shared<listtest::TableWorker>();
        return worker;
    }
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override {
        return std::make_shared<BaseListWorkerAdapter>();
    }
    void reloadTableViewDataSource(bool force) override {
        calls.push_back(force ? "reload YES" : "reload NO");
        reloading = true;
    }
    void refreshTableViewDataSource() override {
        calls.push_back("refresh");
        reloading = true;
    }
    void moreloadTableViewDataSource() override {
        calls.push_back("more");
        reloading = true;
    }

    // A page of n entries arrives.
    void deliver(int n) {
        for (int i = 0; i < n; ++i) dataListSource.push_back(std::make_shared<listtest::Record>("r"));
        std::string rows;
        for (std::size_t i = 0; i < dataListSource.size(); ++i) rows += (i ? ",r" : "r") + std::to_string(i);
        worker->show(dataListSource.empty() ? std::vector<std::string>{} : std::vector<std::string>{rows});
        reloadData();
        if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
        doneLoadingTableViewData(n);
    }
};

// A view's frame in screen points.
Rect onScreen(const platform::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The darkest colour in an area of a rendered screen (the text's own colour, free of its anti-aliasing).
platform::Color darkest(const platform::Image& shot, const Rect& area) {
    platform::Color best = platform::Color::white();
    double lightness = 4;
    for (double y = area.minY(); y < area.maxY(); y += 0.5)
        for (double x = area.minX(); x < area.maxX(); x += 0.5) {
            const auto c = uitest::colorAt(shot, {x, y});
            if (c.red + c.green + c.blue < lightness) lightness = c.red + c.green + c.blue, best = c;
        }
    return best;
}

class ListScreenTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        screen = std::make_shared<PagedScreen>();
    }
    void TearDown() override {
        APIUtil::setUserInfo(nullptr);
        screen.reset();
        ShellTest::TearDown();
    }
    void show() {
        mainWindow()->setRootViewController(screen);
        mainWindow()->layoutIfNeeded();
    }
    std::shared_ptr<platform::ui::TableView> table() const { return screen->dataTableView(); }

    TemporarySandbox sandbox;
    std::shared_ptr<PagedScreen> screen;
};

TEST_F(ListScreenTest, TheFirstLoadWaitsForASignedInUserAndLeavingEndsIt) {
    show();
    EXPECT_TRUE(screen->calls.empty());   // nobody signed in
    EXPECT_FALSE(screen->isWaitProgressShown());
    mainWindow()->setRootViewController(nullptr);

    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    show();
    EXPECT_EQ(screen->calls, std::vector<std::string>{"reload NO"});
    EXPECT_TRUE(screen->isWaitProgressShown());
    EXPECT_TRUE(screen->reloading);

    // Leaving mid-load ends the load with the entries held: 12 < 30, so no more pages.
    for (int i = 0; i < 12; ++i) screen->dataListSource.push_back(std::make_shared<listtest::Record>("r"));
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_FALSE(screen->reloading);
    EXPECT_TRUE(screen->hasNoMore);
    EXPECT_FALSE(screen->isWaitProgressShown());
    mainWindow()->setRootViewController(nullptr);
    show();
    EXPECT_EQ(screen->calls.size(), 1u);   // loaded once only
}

TEST_F(ListScreenTest, AFullPageKeepsTheLoadingFooterAndTheEndOfTheListLoadsTheNext) {
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    show();
    screen->deliver(30);
    const auto footer = table()->tableFooterView();
    ASSERT_TRUE(footer);
    const double w = table()->bounds().width();
    ASSERT_EQ(footer->subviews().size(), 2u);
    const auto spinner = std::dynamic_pointer_cast<platform::ui::ActivityIndicatorView>(footer->subviews()[0]);
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(footer->subviews()[1]);
    ASSERT_TRUE(spinner && label);
    EXPECT_EQ(spinner->frame(), Rect(w / 2 - 80, 10, 20, 20));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(label->frame(), Rect(w / 2 - 40, 10, 100, 20));
    EXPECT_EQ(label->text(), "正在加载...");
    EXPECT_EQ(label->font().pointSize(), 15);
    EXPECT_EQ(label->textColor(), platform::Color::rgb(153, 153, 153));
    EXPECT_FALSE(screen->hasNoMore);

    // Exactly at the end nothing loads; one point further loads the next page once.
    table()->layoutIfNeeded();
    const double h = table()->frame().height();
    const double end = std::max(table()->contentSize().height, h) - h;
    table()->setContentOffset({0, end});
    EXPECT_EQ(screen->calls.size(), 1u);
    table()->setContentOffset({0, end + 1});
    table()->setContentOffset({0, end + 2});
    EXPECT_EQ(screen->calls.back(), "more");
    EXPECT_EQ(screen->calls.size(), 2u);
    EXPECT_EQ(table()->contentInset().bottom, 20);

    screen->deliver(29);
    EXPECT_EQ(table()->tableFooterView(), nullptr);
    EXPECT_TRUE(screen->hasNoMore);
    table()->setContentOffset({0, table()->contentSize().height});
    EXPECT_EQ(screen->calls.size(), 2u);
}

TEST_F(ListScreenTest, TheScreenDrawsRowsTheHalfPulledHeaderTheLoadingFooterAndTheEmptyTip) {
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    show();
    const auto header = screen->refreshHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->superview(), screen->view());
    EXPECT_EQ(header->frame().y(), table()->frame().y());
    screen->deliver(30);

    // The rows: the first row's text is drawn in its cell.
    const auto row = ui.findByText("r0");
    ASSERT_NE(row, nullptr);
    auto shot = ui.screenshot();
    const Rect rowText = onScreen(*row);
    const Rect rowInk = uitest::inkBox(shot, rowText, uitest::colorAt(shot, {rowText.maxX() - 1, rowText.midY()}));
    ASSERT_FALSE(rowInk.isNull());
    EXPECT_LT(rowInk.width(), rowText.width());
    EXPECT_TRUE(uitest::near(darkest(shot, rowInk), platform::Color::black(), 0.3));

    // Half pulled: the header shows its top 30 points with its progress ring drawn part way.
    auto& app = platform::ui::Application::instance();
    const auto finger = app.beginTouch({160, 200});
    app.moveTouch(finger, {160, 210});
    app.moveTouch(finger, {160, 220});
    table()->setContentOffset({0, -30});
    const auto mask = std::dynamic_pointer_cast<platform::ui::ShapeLayer>(header->layer()->mask());
    ASSERT_TRUE(mask && mask->path());
    EXPECT_EQ(mask->path()->boundingBox().height(), 30);
    EXPECT_DOUBLE_EQ(header->progressView()->progress(), 30.0 / 80);
    EXPECT_EQ(header->statusLabel()->text(), "下拉即可刷新...");
    shot = ui.screenshot();
    const Rect ring = onScreen(*header->progressView());
    const double top = onScreen(*header).minY();
    const auto background = platform::Color::rgb(248, 248, 248);
    // The ring's top, where its progress starts, in the progress colour.
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {ring.midX(), ring.minY() + 1}), header->progressView()->progressTintColor(), 0.1));
    // Only the top 30 points of the header are drawn: ink in the band, none of the ring below it.
    const Rect band = uitest::inkBox(shot, {0, top, shot.size().width, 30}, background);
    ASSERT_FALSE(band.isNull());
    const Rect ringInk = uitest::inkBox(shot, {ring.minX(), top, ring.width(), 30}, background);
    ASSERT_FALSE(ringInk.isNull());
    EXPECT_LE(ringInk.maxY(), top + 30);
    EXPECT_EQ(uitest::inkBox(shot, {ring.minX(), top + 30, ring.width(), ring.maxY() - top - 30}, background),
              Rect::null());
    app.endTouch(finger);
    advanceAndRun(2);
    EXPECT_TRUE(screen->calls.size() == 1);   // not deep enough to refresh

    // The loading footer below the last row: its spinner and its grey text are drawn.
    table()->layoutIfNeeded();
    table()->setContentOffset({0, std::max(table()->contentSize().height - table()->frame().height(), 0.0)});
    advanceAndRun(0.1);
    shot = ui.screenshot();
    const auto footer = table()->tableFooterView();
    ASSERT_TRUE(footer);
    const Rect spinner = onScreen(*footer->subviews()[0]);
    const Rect loading = onScreen(*footer->subviews()[1]);
    const auto footerBackground = uitest::colorAt(shot, {onScreen(*footer).minX() + 2, onScreen(*footer).minY() + 2});
    EXPECT_FALSE(uitest::inkBox(shot, spinner, footerBackground).isNull());
    const Rect loadingInk = uitest::inkBox(shot, loading, footerBackground);
    ASSERT_FALSE(loadingInk.isNull());
    EXPECT_TRUE(uitest::near(darkest(shot, loadingInk), platform::Color::rgb(153, 153, 153), 0.12));

    // A deep pull refreshes; an empty answer shows the tip, drawn in grey, and no rows.
    table()->setContentOffset({0, 0});
    const auto again = app.beginTouch({160, 200});
    app.moveTouch(again, {160, 210});
    app.moveTouch(again, {160, 220});
    table()->setContentOffset({0, -70});
    app.endTouch(again);
    EXPECT_EQ(screen->calls.back(), "refresh");
    screen->dataListSource.clear();
    screen->deliver(0);
    advanceAndRun(2);
    const auto tip = ui.findByText("里面是空的\n快点上传文件吧~");
    ASSERT_NE(tip, nullptr) << ui.outline();
    EXPECT_EQ(ui.findByText("r0"), nullptr);
    shot = ui.screenshot();
    const Rect tipText = onScreen(*tip);
    const Rect tipInk = uitest::inkBox(shot, tipText, uitest::colorAt(shot, {tipText.minX() + 1, tipText.minY() + 1}));
    ASSERT_FALSE(tipInk.isNull());
    EXPECT_GT(tipInk.height(), 20);   // two lines
    EXPECT_TRUE(uitest::near(darkest(shot, tipInk), platform::Color::rgb(153, 153, 153), 0.12));
}

}  // namespace
