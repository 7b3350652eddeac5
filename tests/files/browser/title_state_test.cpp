// The browser's title states: an equal value does nothing, a collapse hides the navigation bar at
// its end and tells the root's top view at the start and the end, an expansion shows it; in
// editing the bar stays hidden and nothing is told.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "files/browser/browser_test_support.h"
#include "platform/ui/navigation_bar.h"

namespace browsertest {
namespace {

class TitleStateTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        token = platform::NotificationCenter::defaultCenter().observe(
            FileBrowserController::kTopViewHiddenNotification, nullptr, [this](const platform::Notification& note) {
                posts.emplace_back(note.userInfo.at("TopviewHiddenkey").toBool(),
                                   note.userInfo.at("TopviewAnimatekey").toInt());
            });
    }
    void TearDown() override {
        token.reset();
        BrowserTest::TearDown();
    }

    std::shared_ptr<platform::NotificationCenter::Token> token;
    std::vector<std::pair<bool, std::int64_t>> posts;
};

TEST_F(TitleStateTest, ACollapseHidesTheBarAtItsEndAndAnExpansionShowsIt) {
    const auto screen = show(FileBrowserController::kRootFolderId);
    const auto bar = navigation->navigationBar();
    screen->setTitleState(0);   // the current value: nothing
    ui.advance(1);
    EXPECT_TRUE(posts.empty());

    screen->setTitleState(1);
    EXPECT_EQ(posts, (std::vector<std::pair<bool, std::int64_t>>{{false, 4}}));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ui.advance(FileBrowserController::kTitleStateDuration + 0.1);
    EXPECT_EQ(posts.back(), (std::pair<bool, std::int64_t>{true, 0}));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(bar->frame().y(), 20);

    posts.clear();
    screen->setTitleState(0);
    EXPECT_EQ(posts, (std::vector<std::pair<bool, std::int64_t>>{{false, 3}}));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ui.advance(FileBrowserController::kTitleStateDuration + 0.1);
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(TitleStateTest, ACollapseWhileEditingKeepsTheBarHiddenAndTellsNothing) {
    const auto screen = show(FileBrowserController::kRootFolderId);
    screen->setEditing(true, false);
    screen->setTitleState(1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ui.advance(FileBrowserController::kTitleStateDuration / 2);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ui.advance(FileBrowserController::kTitleStateDuration);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(posts.empty());
    screen->setEditing(false, false);
}

}  // namespace
}  // namespace browsertest
