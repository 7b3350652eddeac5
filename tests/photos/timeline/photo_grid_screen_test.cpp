// The photo grid screen against the emulator: paging a folder of images newest first, load errors,
// multi-select with the tab bar notice, deleting, the viewer, the state views and the rendered grid
// on 320- and 375-point phones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "files/FileOper.h"
#include "files/browser/browser_test_support.h"
#include "files/oper/CloudFileOperControl.h"
#include "files/screens/oper_screens_support.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/DateImageListWorkerViewController.h"
#include "photos/timeline/PhotoSetDateListWorkerViewController.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "shell/base/RightMaskViewController.h"
#include "storage/KeptOfflineQueue.h"
#include "viewers/CloudPhotoBrowser.h"

namespace {

// The list request whose last parameters the paging checks read back.
constexpr const char* kGridListPath = "/listMediaFiles.action";

// Records the downloads the grid starts.
class RecordingGridDownloads : public KeptOfflineQueue {
public:
    // The look-ups answer null or an empty list, so to the grid no photo has a download yet.
    TaskPtr GetDownloadTaskByFileId(std::int64_t) override { return nullptr; }
    void RemoveDownload(const TaskPtr&) override {}
    std::vector<TaskPtr> GetDownloadTaskList() override { return {}; }
    std::vector<TaskPtr> GetDownloadTaskFinishedList() override { return {}; }
    void addObjToDownloadList(TaskPtr) override {}
    // Keeps the file's id and the save flag, which is what the saving test compares; the second
    // argument is ignored.
    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t, bool savePhoto) override {
        inserted.emplace_back(file->fileId, savePhoto);
    }
    TaskPtr makeDownloadTask(std::shared_ptr<CARespFile>, const std::string&) override { return nullptr; }
    TaskPtr generalDownloadTaskByFileId(std::int64_t) override { return nullptr; }
    void generalRemoveDownload(const TaskPtr&) override {}
    void generalRemoveDownloadWithNoStop(const TaskPtr&) override {}

    std::vector<std::pair<std::int64_t, bool>> inserted;
};

class PhotoGridScreenTest : public browsertest::BrowserTest {
public:
    // Runs once per suite, before its first test. The base comes first, since the account looked
    // up below has to be in the store by then.
    static void SetUpTestSuite() {
        BrowserTest::SetUpTestSuite();
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        ASSERT_TRUE(user);
        const std::int64_t now = std::time(nullptr);
        store.transaction([&] {
            // Ninety images, ten a day over nine days; two days of six; an empty folder.
            const auto ninety = store.addFolder(user->id, emu::kRootFolder, "Ninety", now);
            // Photo i lies i / 10 days and i seconds back, so a higher number means an older
            // photo: n0 is the newest and n10 is one day and ten seconds old. A page of 30
            // therefore covers three days.
            for (int i = 0; i < 90; ++i)
                store.addFile(user->id, ninety, "n" + std::to_string(i) + ".jpg", "jpg" + std::to_string(i), false,
                              now - (i / 10) * 86400 - i);
            const auto twoDays = store.addFolder(user->id, emu::kRootFolder, "TwoDays", now);
            // t0 to t4 are at most four seconds old and t5 is a day older: a day of five photos,
            // which needs two strips, and a day of one.
            for (int i = 0; i < 6; ++i)
                store.addFile(user->id, twoDays, "t" + std::to_string(i) + ".png", "png" + std::to_string(i), false,
                              now - (i < 5 ? 0 : 86400) - i);
            store.addFolder(user->id, emu::kRootFolder, "NoImages", now);
        });
    }

protected:
    void SetUp() override {
        BrowserTest::SetUp();
        useMaskWindow();
        // The token keeps the observation alive. The handler writes into this fixture, so the
        // token must not outlive it.
        tabbarToken_ = platform::NotificationCenter::defaultCenter().observe(
            kSetTabbarHiddenNotification, nullptr, [this](const platform::Notification& note) {
                tabbarNotices.push_back(note.userInfo.at(kTabbarHiddenKey).toBool());
            });
    }
    void TearDown() override {
        // Dropped first, so that leaving multi-select below adds no more notices while the fixture
        // is being taken apart.
        tabbarToken_.reset();
        if (screen) {
            // Multi-select is left while the screen is still on the stack; it is popped next, and
            // the advance lets animations run out before the last reference goes.
            screen->cancelMutilSelect();
            navigation->popToRootViewController(false);
        }
        ui.advance(1);
        screen.reset();
        maskWindow->setHidden(true);
        maskWindow.reset();
        BrowserTest::TearDown();
    }

    // `screen` keeps the grid as its base type for the helpers and TearDown, while the caller gets
    // the type it asked for. A second call replaces `screen`, so the test has to pop the earlier
    // grid itself.
    template <class Screen = DateImageListWorkerViewController>
    std::shared_ptr<Screen> openGrid(std::int64_t folder, std::int64_t systemFolder = -20001) {
        auto grid = std::make_shared<Screen>(folder, systemFolder);
        screen = grid;
        navigation->pushViewController(grid, false);
        ui.advance(0);
        waitLoaded();
        return grid;
    }
    void waitLoaded() {
        settle();
        EXPECT_TRUE(runMainUntil([&] {
            // Each check posts an empty task, so the main loop has something to run while the
            // answer is still on its way.
            platform::RunLoop::main().post([] {});
            return !screen->reloading;
        }));
        ui.advance(0.1);
    }
    std::string lastListParam(const char* name) { return operscreens::lastParam(server(), kGridListPath, name); }
    static std::vector<std::int64_t> sectionSizes(DateImageListWorkerViewController& grid) {
        // Photos per day as the worker grouped them, newest day first; the search row has no group
        // and does not count here.
        std::vector<std::int64_t> sizes;
        for (const auto& day : grid.dateImageListWorker->dateImagesList)
            sizes.push_back(static_cast<std::int64_t>(day->imageFiles->size()));
        return sizes;
    }
    // Enters multi-select through the tool menu's select row.
    void chooseSelectRow() {
        // Row type 4 of the menu starts multi-select, and the waits let the menu open and close.
        // With an empty list the call leaves the grid in its normal state.
        screen->showRightMaskView();
        ui.advance(1);
        screen->rightMaskSelectType(4);
        ui.advance(0.5);
    }
    // Taps the sheet's button of that title.
    void answerSheet(const std::string& title) {
        const auto sheet = ui.findByClass("KestoActionSheet");
        ASSERT_TRUE(sheet);
        // The same title can also stand outside the sheet, for example in the tool bar. Each match
        // is followed up through its parents and only one lying inside the sheet is tapped.
        for (const auto& view : ui.views(title)) {
            for (auto up = view; up; up = up->superview())
                if (up == sheet) {
                    ui.tap(*view);
                    ui.advance(1);
                    return;
                }
        }
        FAIL() << "no \"" << title << "\" in the sheet";
    }
    std::vector<std::uint64_t> barOperations() {
        std::vector<std::uint64_t> types;
        // The types in tool bar order, so a test that compares the list checks the order too.
        for (const auto& oper : screen->currentOperController()->toolOperList()) types.push_back(oper->operType());
        return types;
    }

    // The grid of two days rendered on a phone, in normal and multi-select mode; the pictures go
    // to the sandbox (CV_KEEP_RENDERS names a folder to copy them to).
    void checkGridOfTwoDays(double stripHeight, const std::string& name) {
        const auto grid = openGrid(folderId("TwoDays"));
        const auto table = grid->dataTableView();
        ASSERT_TRUE(table);
        // A search row takes section 0 and moves the days down by one, so sections are counted
        // from `first`.
        const std::int64_t first = grid->dateImageListWorker->curSearchItemData() ? 1 : 0;
        ASSERT_EQ(table->numberOfSections(), first + 2);
        // Five photos at four to a strip: one full strip and one with a single photo.
        EXPECT_EQ(table->numberOfRowsInSection(first), 2);       // five photos of the newer day
        EXPECT_EQ(table->numberOfRowsInSection(first + 1), 1);   // one of the older day
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(0, first)).height(), stripHeight);
        EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(first).height(), 25);
        const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(table->headerViewForSection(first + 1));
        ASSERT_TRUE(header);
        EXPECT_DOUBLE_EQ(header->firstDateLabel->frame().x(), 13);
        // The second row of the newer day shows one photo.
        const auto strip = std::dynamic_pointer_cast<DateImageListMultiImageCell>(
            table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, first)));
        ASSERT_TRUE(strip);
        // The fifth photo stands alone in its strip, so the first view shows and the second is
        // hidden.
        EXPECT_FALSE(strip->firstImageView->isHidden());
        EXPECT_TRUE(strip->secondImageView->isHidden());
        keepRender(name + "-grid.png");

        chooseSelectRow();
        // Two steps: the selectable records the tick, then the grid is told so that it can update
        // its tool bar and title. With the first alone the bar would not follow.
        grid->imageListSelectabel->selectIconItemPos(SelectIndex::icon(first, 0, 1), true);
        grid->onSelectIconItem(SelectIndex::icon(first, 0, 1), true);
        ui.advance(0.5);
        // In multi-select the table's cells and headers are containers around the normal ones, so
        // the casts differ from those above and the day header has to be taken out of its wrapper.
        const auto container = std::dynamic_pointer_cast<MutilSelectBaseIconContainerCell>(
            table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, first)));
        ASSERT_TRUE(container);
        EXPECT_TRUE(container->isSelectedAt(1));
        EXPECT_FALSE(container->isSelectedAt(0));
        const auto selectHeader = std::dynamic_pointer_cast<MutilSelectIconHeaderView>(table->headerViewForSection(first));
        ASSERT_TRUE(selectHeader);
        const auto marked = std::dynamic_pointer_cast<DateImageListHeaderView>(selectHeader->currentDisplayHeaderView());
        ASSERT_TRUE(marked);
        EXPECT_DOUBLE_EQ(marked->firstDateLabel->frame().x(), 30);
        // opToolView is held weakly, so it has to be locked, and gives null once the bar is gone.
        ASSERT_TRUE(grid->opToolView.lock());
        EXPECT_TRUE(grid->opToolView.lock()->window());
        EXPECT_TRUE(ui.findByText("已选择1个"));
        keepRender(name + "-select.png");
    }

    std::shared_ptr<DateImageListWorkerViewController> screen;
    std::vector<bool> tabbarNotices;

private:
    std::shared_ptr<platform::NotificationCenter::Token> tabbarToken_;
};

TEST_F(PhotoGridScreenTest, PagesNinetyImagesNewestFirstAndReloadsUpToTheNextPageAfterDeletions) {
    const auto folder = folderId("Ninety");
    const auto grid = openGrid(folder);
    EXPECT_EQ(grid->title(), "图片");
    ASSERT_EQ(grid->dataListSource.size(), 30u);
    EXPECT_EQ(lastListParam("pageNum"), "1");
    EXPECT_EQ(lastListParam("pageSize"), "30");
    EXPECT_EQ(lastListParam("recursive"), "1");
    EXPECT_EQ(lastListParam("mediaType"), "1");
    // Thirty photos at ten a day fill exactly three days.
    EXPECT_EQ(sectionSizes(*grid), (std::vector<std::int64_t>{10, 10, 10}));
    EXPECT_EQ(std::static_pointer_cast<CARespFile>(grid->dataListSource.front())->fileName, "n0.jpg");
    EXPECT_FALSE(grid->hasNoMore);

    grid->moreloadTableViewDataSource();
    waitLoaded();
    EXPECT_EQ(lastListParam("pageNum"), "2");
    EXPECT_EQ(lastListParam("pageSize"), "30");
    ASSERT_EQ(grid->dataListSource.size(), 60u);
    EXPECT_EQ(sectionSizes(*grid).size(), 6u);

    // Delete three photos of the newest day through multi-select.
    chooseSelectRow();
    EXPECT_TRUE(tabbarNotices.empty());   // not the all-images folder
    ASSERT_FALSE(grid->isNormalState());
    EXPECT_TRUE(grid->currentSelectUIController()->getSelectView()->superview());
    // Skips the search row, if there is one, so that the ticks land on the newest photos.
    const std::int64_t day = grid->dateImageListWorker->curSearchItemData() ? 1 : 0;
    for (std::int64_t position = 0; position < 3; ++position) {
        grid->imageListSelectabel->selectIconItemPos(SelectIndex::icon(day, 0, position), true);
        grid->onSelectIconItem(SelectIndex::icon(day, 0, position), true);
    }
    // Type 12 saves to the phone and type 3 deletes; the checks below and in the saving test rely
    // on these numbers.
    EXPECT_EQ(barOperations(), (std::vector<std::uint64_t>{12, 3}));
    grid->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(1);
    answerSheet("删除");
    // Checked before the server's answer is awaited: confirming the sheet alone ends multi-select.
    EXPECT_TRUE(grid->isNormalState());
    settle();
    // The three deleted photos leave the loaded list, 60 - 3 = 57, and the newest day keeps 10 - 3
    // = 7.
    ASSERT_TRUE(runMainUntil([&] { return grid->dataListSource.size() == 57u; }));
    EXPECT_EQ(sectionSizes(*grid).front(), 7);

    grid->moreloadTableViewDataSource();
    waitLoaded();
    // After the deletion the server's photos have moved up by three, so asking for page 3 of 30
    // would skip photos 61 to 63 of the old order. The grid asks for one large page from the start
    // instead: 57 loaded count as two pages, plus the next, 3 * 30 = 90.
    EXPECT_EQ(lastListParam("pageNum"), "1");
    EXPECT_EQ(lastListParam("pageSize"), "90");
    // 90 seeded less 3 deleted. That is fewer than the 90 asked for, so the grid knows that
    // nothing more follows.
    EXPECT_EQ(grid->dataListSource.size(), 87u);
    EXPECT_TRUE(grid->hasNoMore);
}

TEST_F(PhotoGridScreenTest, LoadErrorsShowTheirToastUnlessAListCameWithThem) {
    const auto grid = openGrid(folderId("TwoDays"));
    ASSERT_EQ(grid->dataListSource.size(), 6u);
    struct Case {
        std::int64_t code;
        const char* toast;
    };
    // Two codes with a text of their own and one, 2, that gets the general message.
    const Case cases[] = {{3001, "网络异常"}, {3004, "含有无法识别的文件名，列表打开失败"}, {2, "加载失败,请重试"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto error = CloudAPIError::errorWithCode(c.code);
        grid->processLoadFolderResponse({}, &error, false);
        EXPECT_TRUE(ui.findByText(c.toast));
        // A failed load must not empty the grid: the six photos loaded before stay.
        EXPECT_EQ(grid->dataListSource.size(), 6u);
        // Gives the toast time to go, so that the next case can't find the text of this one.
        ui.advance(3);
    }
    // A list that comes with an error is shown, and nothing is said.
    auto record = std::make_shared<CARespFile>();
    record->fileId = 4242;
    record->md5 = "m";
    record->fileName = "late.jpg";
    record->mediaType = 1;
    record->setLastOpTime(platform::Date{1.7e9});
    const auto error = CloudAPIError::errorWithCode(3003);
    grid->processLoadFolderResponse({record}, &error, false);
    settle();
    // The new list is not in place when the call returns, hence the wait. It replaces the six
    // photos rather than joining them.
    ASSERT_TRUE(runMainUntil([&] { return grid->dataListSource.size() == 1u; }));
    EXPECT_FALSE(ui.findByText("网络异常"));
}

TEST_F(PhotoGridScreenTest, AllImagesPostTheTabBarNoticeAndAnEmptyListNeverSelects) {
    // The demo account's images: the grid of all images in the personal space.
    const auto grid = openGrid(-11);
    ASSERT_FALSE(grid->dataListSource.empty());
    grid->showRightMaskView();
    ui.advance(1);
    ASSERT_TRUE(grid->rightMaskView->view()->superview());
    // Only the upload and select rows are offered.
    EXPECT_TRUE(grid->rightMaskView->createFolderView->isHidden());
    EXPECT_TRUE(grid->rightMaskView->sortView->isHidden());
    EXPECT_FALSE(grid->rightMaskView->selectTooleView->isHidden());
    // A real tap on the menu's button, where the other tests call rightMaskSelectType directly, so
    // the link from the button to the grid is covered as well.
    ui.tap(*grid->rightMaskView->selectBtn);
    ui.advance(0.5);
    EXPECT_EQ(tabbarNotices, (std::vector<bool>{true}));
    EXPECT_FALSE(grid->rightMaskView->view()->superview());
    // Event 1 ticks everything, 2 clears the ticks but stays in multi-select, and 0 leaves it. The
    // tool bar follows the ticks and the tab bar notice the mode: after event 2 the bar is gone,
    // yet no second notice has been posted.
    grid->onSelectUIEvent(1);
    EXPECT_EQ(grid->getSelectFiles().size(), grid->dataListSource.size());
    EXPECT_TRUE(grid->opToolView.lock());
    grid->onSelectUIEvent(2);
    EXPECT_TRUE(grid->getSelectFiles().empty());
    EXPECT_FALSE(grid->opToolView.lock());
    grid->onSelectUIEvent(0);
    // One notice on entering and one on leaving; the ticking in between adds none.
    EXPECT_EQ(tabbarNotices, (std::vector<bool>{true, false}));
    EXPECT_TRUE(grid->isNormalState());
    EXPECT_FALSE(grid->currentSelectUIController()->getSelectView()->superview());

    navigation->popToRootViewController(false);
    ui.advance(1);
    const auto empty = openGrid(-11, -20001);
    // The folder still has images on the server; only the loaded list is emptied, which is what
    // the select row goes by.
    empty->dataListSource.clear();
    empty->reloadData();
    // Emptied just before the menu opens, so any notice found afterwards comes from the refused
    // selection.
    tabbarNotices.clear();
    empty->showRightMaskView();
    ui.advance(1);
    empty->rightMaskSelectType(4);
    EXPECT_TRUE(empty->isNormalState());
    EXPECT_TRUE(empty->rightMaskView->view()->superview());   // the menu stays open
    EXPECT_TRUE(tabbarNotices.empty());
    // The refused choice left the menu open, so it is closed here before TearDown pops the screen.
    empty->rightMaskView->dismissWithAnimate(false);
}

TEST_F(PhotoGridScreenTest, ATappedPhotoOpensTheViewerAtItsPlace) {
    const auto grid = openGrid(folderId("TwoDays"));
    const auto third = std::static_pointer_cast<CARespFile>(grid->dataListSource[2]);
    grid->didSelectedImageFile(third);
    ui.advance(1);
    const auto viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    // The index counts from 0, so the third record is 2. The viewer gets the whole list and can
    // page to photos on both sides of the tapped one.
    EXPECT_EQ(viewer->currentIndex(), 2u);
    EXPECT_EQ(viewer->numberOfPhotos(), 6u);
}

TEST_F(PhotoGridScreenTest, TheStateViewsShowWhenEmptyAndOnFailureOnce) {
    const auto grid = openGrid<AlbumStateViewController>(folderId("NoImages"));
    ASSERT_TRUE(grid->emptyStateView);
    EXPECT_FALSE(grid->emptyStateView->isHidden());
    EXPECT_TRUE(ui.findByText("您的Aurin云中没有照片哦，快来备份吧！"));
    EXPECT_TRUE(ui.findByText("备份照片"));
    // A refresh hides the empty view at once, and it returns only when the answer has come and is
    // still empty. Otherwise it would claim that there are no photos while they are loading.
    grid->refreshTableViewDataSource();
    EXPECT_TRUE(grid->emptyStateView->isHidden());
    waitLoaded();
    EXPECT_FALSE(grid->emptyStateView->isHidden());

    grid->setStateViewTopMargin(40);
    EXPECT_DOUBLE_EQ(grid->emptyStateView->frame().y(), 40);
    grid->loadFailure(true);
    // A second failure must reuse the view that is already there; the count below would be 2 if
    // each failure added its own.
    grid->loadFailure(true);
    const auto host = grid->dataTableView()->superview();
    EXPECT_EQ(std::count(host->subviews().begin(), host->subviews().end(),
                         std::static_pointer_cast<platform::ui::View>(grid->loadErrorView)),
              1);
    EXPECT_TRUE(ui.findByText("抱歉，加载失败，请重新尝试"));
    // Its button reloads page 1.
    server().clearRequests();
    // The recorded requests were emptied just before, so the page number read below can only come
    // from this tap.
    ui.tap("重新加载");
    waitLoaded();
    EXPECT_EQ(lastListParam("pageNum"), "1");
    grid->loadFailure(false);
    EXPECT_FALSE(grid->loadErrorView->superview());
    // An error object with code 0 means success, so the failure view must stay away although the
    // pointer is not null.
    const auto success = CloudAPIError::errorWithCode(0);
    grid->loadFailureWithError(&success);
    EXPECT_FALSE(grid->loadErrorView->superview());
}




TEST_F(PhotoGridScreenTest, ThePreloaderFollowsThePhotoRowsOnScreen) {
    const auto grid = openGrid(folderId("TwoDays"));
    const std::int64_t first = grid->dateImageListWorker->curSearchItemData() ? 1 : 0;
    ASSERT_EQ(first, 1);   // signed in: the search row leads
    ASSERT_TRUE(grid->topIndex && grid->bottomIndex);
    EXPECT_EQ(grid->topIndex->section, first);   // the search row is skipped
    EXPECT_EQ(grid->topIndex->row, 0);
    // The whole folder fits on the screen, so the range ends at the single strip of the older day.
    EXPECT_EQ(grid->bottomIndex->section, first + 1);
    EXPECT_EQ(grid->bottomIndex->row, 0);

    // With a search row, a grid showing a single row on screen gives no update.
    const auto table = grid->dataTableView();
    // Thirty points leave room for no more than the top row, which is the case to be tested.
    auto frame = table->frame();
    frame.size.height = 30;
    table->setFrame(frame);
    table->setContentOffset({0, 0});
    ui.advance(0.1);
    // Cleared after the layout has run, so that an index found afterwards could only come from the
    // direct call below.
    grid->topIndex.reset();
    grid->bottomIndex.reset();
    grid->updateImageUrlPreload(true, true);
    EXPECT_FALSE(grid->topIndex);
}

TEST_F(PhotoGridScreenTest, SavingFliesFromTheTickedThumbnailAndLargeDeletionsAreRefused) {
    const auto grid = openGrid(folderId("TwoDays"));
    const std::int64_t first = grid->dateImageListWorker->curSearchItemData() ? 1 : 0;
    chooseSelectRow();
    const auto icon = SelectIndex::icon(first, 0, 1);
    grid->imageListSelectabel->selectIconItemPos(icon, true);
    grid->onSelectIconItem(icon, true);
    ui.advance(0.5);
    // The second index names a section that doesn't exist. It has to be left out, not returned as
    // a null item, so one view remains for two indexes.
    const auto items = grid->getDownloadAnimationItemsForIndexPaths({icon, SelectIndex::icon(first + 5, 0, 0)});
    ASSERT_EQ(items.size(), 1u);
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(
        grid->dataTableView()->cellForRowAtIndexPath(icon.indexPath()));
    ASSERT_TRUE(container);
    const auto strip = std::dynamic_pointer_cast<DateImageListMultiImageCell>(container->currentDisplayItemView());
    ASSERT_TRUE(strip);
    // Position 1 is the second view of the strip: the animation starts from the ticked thumbnail,
    // not from the whole row.
    EXPECT_EQ(items.front(), strip->secondImageView);

    // Taken before the save, because answering the sheet ends multi-select and clears the ticks.
    const auto saved = grid->getSelectFiles();
    ASSERT_EQ(saved.size(), 1u);
    const auto downloads = std::make_shared<RecordingGridDownloads>();
    // The queue is registered for the process, so it must be in place before the save starts. It
    // is taken out again below so that nothing later reaches this recorder.
    KeptOfflineQueue::registerQueue(downloads);
    grid->didSelecteOper(FileOper::FileOperWithType(12));
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("是否存本地?"));
    answerSheet("确定");
    KeptOfflineQueue::registerQueue(nullptr);
    EXPECT_TRUE(grid->isNormalState());
    // Exactly one download, for the ticked photo, with the flag that also saves it among the
    // phone's photos.
    EXPECT_EQ(downloads->inserted, (std::vector<std::pair<std::int64_t, bool>>{{saved.front()->fileId, true}}));
    EXPECT_TRUE(grid->downloadSelects.empty());

    // 201 photos ticked: refused at once with a toast, and the selection stays.
    CAFileList many;
    // One more than the limit of 200. The times are an hour apart, newest first, so the photos
    // spread over several days and selecting everything has to cross sections.
    for (int i = 0; i < 201; ++i) {
        auto record = std::make_shared<CARespFile>();
        record->fileId = 900000 + i;
        record->md5 = "m";
        record->fileName = "many" + std::to_string(i) + ".jpg";
        record->mediaType = 1;
        record->setLastOpTime(platform::Date{1.7e9 - i * 3600.0});
        many.push_back(std::move(record));
    }
    grid->processLoadFolderResponse(many, nullptr, false);
    settle();
    ASSERT_TRUE(runMainUntil([&] { return grid->dataListSource.size() == 201u; }));
    chooseSelectRow();
    grid->onSelectUIEvent(1);
    ASSERT_EQ(grid->getSelectFiles().size(), 201u);
    // Emptied so that the count of delete requests at the end covers only this attempt.
    server().clearRequests();
    grid->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(0.2);
    // The refusal comes before the question: no sheet opens, the ticks stay for the user to
    // reduce, and nothing is sent.
    EXPECT_TRUE(ui.findByText("单次最多只能删除200个文件哦~"));
    EXPECT_FALSE(ui.findByClass("KestoActionSheet"));
    EXPECT_EQ(grid->getSelectFiles().size(), 201u);
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 0);
}

TEST_F(PhotoGridScreenTest, ALoadMoreAnswerKeepsTheTicksAndAnyOtherAnswerClearsThem) {
    const auto grid = openGrid(folderId("Ninety"));
    const std::int64_t first = grid->dateImageListWorker->curSearchItemData() ? 1 : 0;
    chooseSelectRow();
    // The third photo of the newest day. Later pages are added behind it, so its index still names
    // the same photo after loading more.
    const auto icon = SelectIndex::icon(first, 0, 2);
    grid->imageListSelectabel->selectIconItemPos(icon, true);
    grid->onSelectIconItem(icon, true);
    const auto ticked = grid->getSelectFiles();
    ASSERT_EQ(ticked.size(), 1u);

    grid->moreloadTableViewDataSource();
    waitLoaded();
    ASSERT_EQ(grid->dataListSource.size(), 60u);
    ASSERT_FALSE(grid->isNormalState());
    const auto kept = grid->getSelectFiles();
    ASSERT_EQ(kept.size(), 1u);
    // Compares the ids, not just the number of ticks: a tick that had moved to another photo would
    // also count as one.
    EXPECT_EQ(kept.front()->fileId, ticked.front()->fileId);

    // A full reload may change what stands at each position, so old ticks could point at other
    // photos. They are dropped, while multi-select itself goes on.
    grid->reloadFolder(true);
    waitLoaded();
    EXPECT_FALSE(grid->isNormalState());
    EXPECT_TRUE(grid->getSelectFiles().empty());
}

// Repeats the rendered grid on the wider phone. As a suite of its own it runs SetUpTestSuite again
// and so has its own folders.
class PhotoGrid47Test : public PhotoGridScreenTest {
protected:
    const char* device() const override { return "phone-4.7"; }
};

TEST_F(PhotoGridScreenTest, TheShootTimeGridShowsOneRunOfStripsAndSendsTheTickedPhotosWithTheDate) {
    const auto grid = openGrid<PhotoSetDateListWorkerViewController>(folderId("TwoDays"));
    ASSERT_EQ(grid->dataListSource.size(), 6u);
    // Both names hold one worker object, so the helpers that read dateImageListWorker see what
    // this screen shows.
    ASSERT_EQ(grid->assetListWorker, grid->dateImageListWorker);
    // Photos of two days form one group and one section without a header: strips of 4 and 2.
    EXPECT_EQ(sectionSizes(*grid), (std::vector<std::int64_t>{6}));
    const auto data = grid->assetListWorker->currentListWokerData();
    ASSERT_EQ(data->sectionDataList.size(), 1u);
    EXPECT_FALSE(data->sectionDataList[0]->headerData);
    ASSERT_EQ(data->sectionDataList[0]->itemDataList.size(), 2u);
    const auto strip = std::dynamic_pointer_cast<DateImageListItemWorkerData>(
        data->sectionDataList[0]->itemDataList[0]->getItemData());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->images.size(), 4u);
    EXPECT_FALSE(strip->selectActionBlock);   // a tap outside selection opens nothing
    const auto table = grid->dataTableView();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 0);

    chooseSelectRow();
    // Leaves out position 1, so the ids sent later can't be mistaken for a plain run of the first
    // photos.
    for (const std::int64_t position : {0, 2}) {
        grid->imageListSelectabel->selectIconItemPos(SelectIndex::icon(0, 0, position), true);
        grid->onSelectIconItem(SelectIndex::icon(0, 0, position), true);
    }
    EXPECT_EQ(barOperations(), (std::vector<std::uint64_t>{12, 3, 11, 25}));
    // Only the operation of type 11 reacts: it opens the panel, and again closes it.
    for (const int type : {12, 3, 25}) grid->didSelecteOper(FileOper::FileOperWithType(type));
    ui.advance(1);
    // Still null: the panel is only made when type 11 is first used.
    EXPECT_FALSE(grid->photoSetDateView);
    EXPECT_FALSE(ui.findByClass("KestoActionSheet"));   // no delete or save sheet
    grid->didSelecteOper(FileOper::FileOperWithType(11));
    ui.advance(1);
    ASSERT_TRUE(grid->photoSetDateView);
    EXPECT_TRUE(grid->photoSetDateView->view()->window());

    server().clearRequests();
    // Sends the date the panel shows at that moment; the test sets none, so only the form of the
    // value is checked below.
    grid->photoSetDateView->confirm_Click();
    ASSERT_TRUE(runMainUntil([&] {
        settle();
        return server().requestCount("/photo/setShootTime.action") == 1;
    }));
    const auto request = server().lastRequest("/photo/setShootTime.action");
    const auto files = grid->getSelectFiles();
    ASSERT_EQ(files.size(), 2u);
    // The ids are joined by semicolons in the order of getSelectFiles.
    EXPECT_EQ(request->param("phFileIdList"), std::to_string(files[0]->fileId) + ";" + std::to_string(files[1]->fileId));
    // Ten characters of date, a blank and eight of time. A missing parameter counts as length 0
    // and fails here instead of throwing.
    EXPECT_EQ(request->param("shootTime").value_or("").size(), 19u);   // yyyy-MM-dd HH:mm:ss
    // The panel, the ticks and the list stay.
    EXPECT_TRUE(grid->photoSetDateView->view()->window());
    EXPECT_FALSE(grid->isNormalState());
    EXPECT_EQ(grid->getSelectPaths().size(), 2u);
    grid->didSelecteOper(FileOper::FileOperWithType(11));
    ui.advance(1);
    // The panel object is kept after closing; it only leaves the window, so the test looks at the
    // window and not at the pointer.
    EXPECT_FALSE(grid->photoSetDateView->view()->window());
}

TEST_F(PhotoGridScreenTest, AGridOfTwoDaysOnA320PointPhone) { checkGridOfTwoDays(75, "grid-320"); }

// The strips are 75 * 375 / 320 points high on this width.
TEST_F(PhotoGrid47Test, AGridOfTwoDaysOnA375PointPhone) { checkGridOfTwoDays(87.890625, "grid-375"); }

}  // namespace
