// The file list screen with a search bar: where the bar goes, and when a search is sent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "files/screens/MainSearchListWorkerViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/search_bar.h"

namespace {

constexpr const char* kMainSearchPath = "/searchFile.action";

// Records what it is asked to place in its list (none: the bar taken out).
class BarRecordingSearchScreen : public MainSearchListWorkerViewController {
public:
    using MainSearchListWorkerViewController::MainSearchListWorkerViewController;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& bar) override { placed.push_back(bar); }
    std::vector<std::shared_ptr<platform::ui::SearchBar>> placed;
};

class MainSearchListTest : public operscreens::ScreensFixture<> {
protected:
    void TearDown() override {
        if (screen && screen->searchResultCtrl) screen->searchResultCtrl->dismissSearch();
        operscreens::ScreensFixture<>::TearDown();
    }
    std::shared_ptr<BarRecordingSearchScreen> screen;
};

TEST_F(MainSearchListTest, TheBarIsPlacedOnlyWhenSignedInAndOnlyTheSearchButtonSearches) {
    screen = std::make_shared<BarRecordingSearchScreen>(nullptr, 0);
    screen->view();
    APIUtil::setUserInfo(nullptr);
    screen->reloadData();
    EXPECT_TRUE(screen->placed.empty());
    EXPECT_EQ(screen->customSearchCtrl, nullptr);
    filelisttest::signInLocally(browsertest::kLogin);
    screen->reloadData();
    ASSERT_EQ(screen->placed.size(), 1u);
    const auto bar = screen->placed.back();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(screen->searchResultCtrl, nullptr);
    EXPECT_EQ(screen->searchResultCtrl->searchFolderId, -11);
    EXPECT_EQ(screen->searchResultCtrl->searchSystemFolderId, -20000);

    // The search begins: the bar leaves the list; typing sends nothing.
    auto& control = *screen->customSearchCtrl;
    screen->willBecomeActive(control);
    EXPECT_EQ(screen->placed.back(), nullptr);
    screen->didChangeText("p1", control);
    settle();
    EXPECT_EQ(server().requestCount(kMainSearchPath), 0);

    screen->didClickSearch("p1", control);
    settle();
    EXPECT_TRUE(runMainUntil([&] {
        platform::RunLoop::main().post([] {});
        return !screen->searchResultCtrl->reloading;
    }));
    EXPECT_EQ(server().requestCount(kMainSearchPath), 1);
    EXPECT_FALSE(screen->searchResultCtrl->dataListSource.empty());

    // The search ends: the bar is back in the list and the results are cleared.
    screen->didBecomeInActive(control);
    EXPECT_EQ(screen->placed.back(), control.getSearchBar());
    EXPECT_NE(screen->placed.back(), nullptr);
    EXPECT_TRUE(screen->searchResultCtrl->dataListSource.empty());
}

}  // namespace
