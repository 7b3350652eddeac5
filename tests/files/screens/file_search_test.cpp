// The file search screen as the result list of a parent screen's search bar.
#include <gtest/gtest.h>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "files/screens/oper_screens_support.h"
#include "transfer/screens/MediaOpenManager.h"

namespace {

constexpr const char* kSearchPath = "/searchFile.action";

template <class Base>
class FileSearchFixture : public operscreens::ScreensFixture<Base> {
protected:
    void SetUp() override {
        operscreens::ScreensFixture<Base>::SetUp();
        MediaOpenManager::resetRequests();
        parentScreen = std::make_shared<platform::ui::ViewController>();
        this->navigation->pushViewController(parentScreen, false);
        this->ui.advance(0);
    }

    void TearDown() override {
        this->server().holdAnswers(kSearchPath, false);
        this->server().releaseHeldRequests();
        if (screen) screen->dismissSearch();
        MediaOpenManager::resetRequests();
        operscreens::ScreensFixture<Base>::TearDown();
    }

    // The result screen below a folder, shown inside the parent screen.
    void makeScreen(std::int64_t folder, std::int64_t systemFolder = 0) {
        screen = FileSearchListWorkerViewController::initWithSearchFolderId(folder, systemFolder, parentScreen);
        parentScreen->addChildViewController(screen);
        // Under the navigation bar, as a search bar's result list.
        const auto bounds = parentScreen->view()->bounds();
        screen->view()->setFrame({0, 64, bounds.width(), bounds.height() - 64});
        parentScreen->view()->addSubview(screen->view());
        this->ui.advance(0);
    }

    void search(const std::string& text) {
        screen->searchText(text);
        waitAnswered();
    }

    // Until the search manager's answer has reached the screen.
    void waitAnswered() {
        this->settle();
        EXPECT_TRUE(testsupport::runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return !screen->reloading;
        }));
        this->ui.advance(0.1);
    }

    std::int64_t rows() const {
        const auto table = screen->dataTableView();
        return table->numberOfSections() ? table->numberOfRowsInSection(0) : 0;
    }

    std::string lastSearch(const std::string& name) { return operscreens::lastParam(this->server(), kSearchPath, name); }

    std::shared_ptr<platform::ui::ViewController> parentScreen;
    std::shared_ptr<FileSearchListWorkerViewController> screen;
};

using FileSearchTest = FileSearchFixture<browsertest::BrowserTest>;
using TabletFileSearchTest = FileSearchFixture<browsertest::TabletBrowserTest>;

TEST_F(FileSearchTest, ResultsComePageByPageAndTheNextPageFollowsTheHeldCount) {
    makeScreen(folderId("Paged"));
    search(".txt");
    EXPECT_EQ(server().requestCount(kSearchPath), 1);
    EXPECT_EQ(lastSearch("pageNum"), "1");
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(lastSearch("pageSize"), "30");
    EXPECT_EQ(lastSearch("recursive"), "1");
    EXPECT_EQ(lastSearch("fileName"), ".txt");

    // Scrolling past the end asks for page 2; its 15 entries end the paging.
    for (int i = 0; i < 12 && server().requestCount(kSearchPath) < 2; ++i) {
        ui.drag(*screen->dataTableView(), {0, -400}, 0.3);
        ui.advance(1);
        waitAnswered();
    }
    ui.advance(0.1);
    EXPECT_EQ(server().requestCount(kSearchPath), 2);
    EXPECT_EQ(lastSearch("pageNum"), "2");
    EXPECT_EQ(rows(), 45);
    EXPECT_TRUE(screen->hasNoMore);
    EXPECT_FALSE(screen->reloading);

    // With 45 held the next page asked for is 3.
    screen->moreloadTableViewDataSource();
    waitAnswered();
    EXPECT_EQ(lastSearch("pageNum"), "3");

    // Rows never offer the single-select button.
    const auto table = screen->dataTableView();
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(ui.scrollToRow(*table, {0, 0}));
    ASSERT_TRUE(cell);
    const auto single = cell->singleSelBtn.lock();
    EXPECT_TRUE(!single || single->isHidden());
    for (const auto& section : screen->fileSearchListWorker->listWorkerData()->sectionDataList)
        for (const auto& item : section->itemDataList)
            EXPECT_TRUE(std::static_pointer_cast<CloudFileItemData>(item)->itemWorkerData->disableSingleSelect);
}

TEST_F(FileSearchTest, ErrorsToastAndKeepTheRowsShown) {
    makeScreen(folderId("Paged"));
    search(".txt");
    ASSERT_EQ(rows(), 30);
    const std::function<void()> arms[] = {
        [&] { setNetwork(platform::NetworkStatus::NotReachable); },
        [&] { server().failNextRequests(kSearchPath, 1, "InternalError", 500); },
        [&] { server().failNextRequests(kSearchPath, 1, "FileNotFound"); },
        [&] { server().answerMalformedNext(kSearchPath, 1); },
        [&] { server().answerNotXmlNext(kSearchPath, 1); },
    };
    const char* toasts[] = {"网络异常", "没有搜索到相关内容", "网络异常", "网络异常", "网络异常"};
    for (std::size_t i = 0; i < std::size(arms); ++i) {
        arms[i]();
        search("p1");
        EXPECT_TRUE(ui.findByText(toasts[i])) << i;
        EXPECT_EQ(rows(), 30) << i;
        EXPECT_FALSE(screen->reloading);
        if (i == 0) setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        ui.advance(3);
        EXPECT_FALSE(ui.findByText(toasts[i])) << i;
    }
    // Searching again works.
    search("p2");
    EXPECT_EQ(rows(), 10);
}

TEST_F(FileSearchTest, NoResultsShowTheEmptyTipAndDismissingClearsIt) {
    makeScreen(folderId("Paged"));
    search("nothing-like-this");
    EXPECT_EQ(rows(), 0);

    ASSERT_TRUE(ui.findByText("没有搜索到相关结果哦~"));
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
    search("p0");
    EXPECT_EQ(rows(), 10);
    EXPECT_FALSE(ui.findByText("没有搜索到相关结果哦~"));

    screen->dismissSearch();
    ui.advance(0.1);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(screen->dataListSource.empty());
    EXPECT_FALSE(ui.findByText("没有搜索到相关结果哦~"));
}

TEST_F(FileSearchTest, AReplacedSearchNeitherToastsNorStoresItsAnswer) {
    makeScreen(folderId("Paged"));
    server().holdAnswers(kSearchPath, true);
    screen->searchText("p0");
    ASSERT_TRUE(operscreens::waitHeld(server(), kSearchPath));
    server().holdAnswers(kSearchPath, false);
    screen->searchText("p1");
    server().releaseHeldRequests();
    waitAnswered();
    EXPECT_EQ(rows(), 10);
    for (const auto& entry : screen->dataListSource)
        EXPECT_EQ(std::static_pointer_cast<CARespFile>(entry)->fileName.rfind("p1", 0), 0u);
    EXPECT_FALSE(ui.findByText("网络异常"));

    // Ended while a search runs: nothing comes back.
    server().holdAnswers(kSearchPath, true);
    screen->searchText("p2");
    ASSERT_TRUE(operscreens::waitHeld(server(), kSearchPath));
    screen->dismissSearch();
    server().holdAnswers(kSearchPath, false);
    server().releaseHeldRequests();
    settle();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(screen->dataListSource.empty());
    // A later search's answer comes after anything of the ended one: only its own rows show.
    search("p3");
    EXPECT_EQ(rows(), 10);
    for (const auto& entry : screen->dataListSource)
        EXPECT_EQ(std::static_pointer_cast<CARespFile>(entry)->fileName.rfind("p3", 0), 0u);
    EXPECT_FALSE(ui.findByText("网络异常"));
}

TEST_F(FileSearchTest, AFolderOpensOnTheParentsNavigationAndAFileInTheViewers) {
    makeScreen(emu::kRootFolder, -20000);
    search("Paged");
    ASSERT_GE(rows(), 1);
    ui.tap("Paged");
    ui.advance(0.5);
    const auto opened = std::dynamic_pointer_cast<FileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->parentFolderId, emu::kRootFolder);
    EXPECT_EQ(opened->currentFolderId, folderId("Paged"));
    navigation->popViewController(false);
    ui.advance(0.5);

    // p07.txt is in each of the three seeded folders.
    search("p07");
    ASSERT_EQ(rows(), 3);
    ui.tap(*ui.views("p07.txt").front());
    const auto opens = MediaOpenManager::requests();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].fileName, "p07.txt");
    EXPECT_EQ(opens[0].curFolder, emu::kRootFolder);
    EXPECT_EQ(opens[0].musicSFolderId, -1);
    EXPECT_EQ(opens[0].docSFolderId, -1);
    EXPECT_EQ(opens[0].listSize, 3u);
    EXPECT_EQ(navigation->topViewController(), parentScreen);
}

TEST_F(TabletFileSearchTest, AScreenWithoutParentUsesTheRootsLastChild) {
    makeScreen(folderId("Paged"));
    screen = FileSearchListWorkerViewController::initWithSearchFolderId(folderId("Paged"), 0, nullptr);
    screen->view();
    EXPECT_EQ(screen->curParentCtrl.lock(), Util::rootViewBaseController());
    parentScreen->addChildViewController(screen);
    screen->view()->setFrame({0, 64, parentScreen->view()->bounds().width(), 400});
    parentScreen->view()->addSubview(screen->view());
    search("p2");
    EXPECT_EQ(rows(), 10);
}

}  // namespace
