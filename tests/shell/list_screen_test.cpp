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

TEST_F(ListScreenTest, TheScreenShowsRowsTheHalfPulledHeaderAndTheEmptyTip) {
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    show();
    const auto header = screen->refreshHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->superview(), screen->view());
    EXPECT_EQ(header->frame().y(), table()->frame().y());
    screen->deliver(30);
    EXPECT_NE(ui.findByText("r0"), nullptr);

    // Half pulled: the header shows its top 30 points with its progress half-way to full.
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
    const auto shot = ui.screenshot();
    EXPECT_EQ(shot.size().width, mainWindow()->bounds().width());   // the masked header renders
    app.endTouch(finger);
    advanceAndRun(2);
    EXPECT_TRUE(screen->calls.size() == 1);   // not deep enough to refresh

    // A deep pull refreshes and hides the empty tip; an empty page shows it.
    const auto again = app.beginTouch({160, 200});
    app.moveTouch(again, {160, 210});
    app.moveTouch(again, {160, 220});
    table()->setContentOffset({0, -70});
    app.endTouch(again);
    EXPECT_EQ(screen->calls.back(), "refresh");
    screen->dataListSource.clear();
    screen->deliver(0);
    advanceAndRun(2);
    EXPECT_NE(ui.findByText("里面是空的\n快点上传文件吧~"), nullptr) << ui.outline();
    EXPECT_EQ(ui.findByText("r0"), nullptr);
}

}  // namespace
