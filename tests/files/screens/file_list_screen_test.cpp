// The list-framework file list screen against the emulator: the root list with its private-space
// entry, paging and the footer, load results and their messages, and row maintenance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/FileOper.h"
#include "storage/Util.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileSystemHelperNotifications.h"
#include "platform/foundation/run_loop.h"

namespace {

// Records the security-question gate it is asked to open.
class GateRecordingListScreen : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    void setSafeQustionBlock(const std::string& title) override { gateTitles.push_back(title); }
    std::vector<std::string> gateTitles;
};

std::shared_ptr<CARespFile> listScreenRecord(std::int64_t id, bool file) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = "r" + std::to_string(id);
    if (file) record->md5 = "m" + std::to_string(id);
    return record;
}

class FileListScreenTest : public operscreens::ScreensFixture<> {
protected:
    std::shared_ptr<GateRecordingListScreen> open(std::shared_ptr<CARespFile> folder) {
        auto screen = std::make_shared<GateRecordingListScreen>(std::move(folder), 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        waitLoaded(*screen);
        return screen;
    }
    std::shared_ptr<CARespFile> folderRecord(const std::string& name) {
        auto record = std::make_shared<CARespFile>();
        record->fileId = folderId(name);
        record->fileName = name;
        return record;
    }
    void waitLoaded(FileListWorkerViewController& screen) {
        settle();
        EXPECT_TRUE(runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return !screen.reloading;
        }));
        ui.advance(0.1);
    }
    static std::vector<std::int64_t> ids(const FileListWorkerViewController& screen) {
        std::vector<std::int64_t> result;
        for (const auto& row : screen.dataListSource) result.push_back(std::static_pointer_cast<CARespFile>(row)->fileId);
        return result;
    }
    static bool footerShown(FileListWorkerViewController& screen) {
        const auto footer = screen.dataTableView()->tableFooterView();
        return footer && footer == screen.loadFooterView();
    }
};

TEST_F(FileListScreenTest, TheRootListShowsThePrivateSpaceFirstAndOnceAfterARefresh) {
    const auto screen = open(nullptr);
    ASSERT_GT(screen->dataListSource.size(), 1u);
    EXPECT_EQ(ids(*screen).front(), -10);
    EXPECT_EQ(std::static_pointer_cast<CARespFile>(screen->dataListSource.front())->fileName, "私密空间");
    EXPECT_NE(ui.findByText("私密空间"), nullptr);

    screen->refreshTableViewDataSource();
    waitLoaded(*screen);
    const auto shown = ids(*screen);
    EXPECT_EQ(shown.front(), -10);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), -10), 1);
    EXPECT_EQ(screen->allFileList.size(), screen->dataListSource.size());

    // An empty root gets no entry and shows the tip.
    screen->processLoadFolderResponse({}, nullptr, false);
    EXPECT_TRUE(screen->dataListSource.empty());
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
    EXPECT_NE(ui.findByText("里面是空的\n快点上传文件吧~"), nullptr);
}

TEST_F(FileListScreenTest, AFullFirstPageShowsTheFooterAndTheNextPageEndsIt) {
    const auto screen = open(folderRecord("Paged"));
    EXPECT_EQ(screen->dataListSource.size(), 30u);
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_TRUE(footerShown(*screen));
    EXPECT_FALSE(screen->hasNoMore);

    screen->moreloadTableViewDataSource();
    waitLoaded(*screen);
    EXPECT_EQ(operscreens::lastParam(server(), "/listFiles.action", "pageNum"), "2");
    EXPECT_EQ(screen->dataListSource.size(), 45u);
    EXPECT_TRUE(screen->hasNoMore);
    EXPECT_FALSE(footerShown(*screen));
    EXPECT_TRUE(screen->lastLoadMore);

    // A folder of fewer entries than a page shows no footer.
    const auto short_ = open(folderRecord("TwentyNine"));
    EXPECT_EQ(short_->dataListSource.size(), 29u);
    EXPECT_EQ(short_->currentPageNum, 1);
    EXPECT_FALSE(footerShown(*short_));
}

TEST_F(FileListScreenTest, LoadErrorsShowTheirMessageAndACachedListStaysShown) {
    const auto screen = open(folderRecord("TwentyNine"));
    struct Case {
        std::int64_t code;
        bool cached;
        const char* toast;   // none: nullptr
    };
    const Case cases[] = {
        {3003, true, "网络异常"},
        {3000, false, "网络异常"},
        {3004, false, "含有无法识别的文件名，列表打开失败"},
        {5000, false, "加载失败,请重试"},
        {4000, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<std::shared_ptr<CARespFile>> cache = {listScreenRecord(1, false), listScreenRecord(2, true)};
        const auto before = ids(*screen);
        const auto error = CloudAPIError::errorWithCode(c.code);
        screen->processLoadFolderResponse(c.cached ? cache : std::vector<std::shared_ptr<CARespFile>>{}, &error, false);
        if (c.toast) {
            EXPECT_NE(ui.findByText(c.toast), nullptr);
        }
        EXPECT_EQ(ids(*screen), c.cached ? (std::vector<std::int64_t>{1, 2}) : before);
        ui.advance(3);
    }
    EXPECT_TRUE(screen->gateTitles.empty());
    const auto gate = CloudAPIError::errorWithCode(6114);
    screen->processLoadFolderResponse({}, &gate, false);
    EXPECT_EQ(screen->gateTitles, std::vector<std::string>{"私密空间"});
}

TEST_F(FileListScreenTest, TheNotXmlAnswerOfTheServerReachesTheScreenAsItsMessage) {
    const auto screen = open(folderRecord("TwentyNine"));
    server().answerNotXmlNext("/listFiles.action", 1);
    screen->refreshTableViewDataSource();
    waitLoaded(*screen);
    EXPECT_NE(ui.findByText("含有无法识别的文件名，列表打开失败"), nullptr);
}

TEST_F(FileListScreenTest, NewRowsGoAfterFoldersOrSystemEntriesAndRemovalClosesTheOperationsRow) {
    const auto screen = open(folderRecord("TwentyNine"));
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<CARespFile>> rows;
        std::shared_ptr<CARespFile> added;
        std::int64_t at;
    };
    const std::vector<Case> cases = {
        {"file after the folders", {listScreenRecord(-10, false), listScreenRecord(3, false), listScreenRecord(4, true)},
         listScreenRecord(9, true), 2},
        {"folder after system entries", {listScreenRecord(-10, false), listScreenRecord(-12, false), listScreenRecord(3, false)},
         listScreenRecord(9, false), 2},
        {"file with no files at the end", {listScreenRecord(3, false)}, listScreenRecord(9, true), 1},
        {"file in an empty list", {}, listScreenRecord(9, true), 0},
        {"folder in an empty list", {}, listScreenRecord(9, false), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen->dataListSource.assign(c.rows.begin(), c.rows.end());
        screen->processDidAddFile(c.added);
        EXPECT_EQ(screen->indexByFileId(9), c.at);
        EXPECT_EQ(screen->allFileList.size(), c.rows.size() + 1);
    }

    screen->setDataArray({listScreenRecord(3, false), listScreenRecord(4, true), listScreenRecord(5, true)});
    screen->reloadData();
    const auto worker = screen->cloudFileListWorker();
    worker->onSingleSelectData(std::static_pointer_cast<CloudFileItemData>(
                                   worker->listWorkerData()->sectionDataList.front()->itemDataList[1])
                                   ->itemWorkerData);
    EXPECT_EQ(screen->singleSelectFile.lock()->fileId, 4);
    EXPECT_EQ(screen->singleSelectIndex, (platform::ui::IndexPath{0, 1}));
    screen->deleteFilesByIdList({3, 77});
    EXPECT_EQ(ids(*screen), (std::vector<std::int64_t>{4, 5}));
    screen->deleteFilesByFileId(4);
    EXPECT_EQ(screen->singleSelectFile.lock(), nullptr);
    EXPECT_EQ(screen->singleSelectIndex, std::nullopt);
    EXPECT_EQ(ids(*screen), std::vector<std::int64_t>{5});
}

std::vector<std::uint64_t> barTypes(FileListWorkerViewController& screen) {
    std::vector<std::uint64_t> types;
    for (const auto& oper : screen.getMutilSelectOperList()) types.push_back(oper->operType());
    return types;
}

TEST_F(FileListScreenTest, TheBottomBarOffersWhatTheTickedRowsAllowAndEndsTheTable) {
    const auto screen = open(folderRecord("TwentyNine"));
    screen->setDataArray({listScreenRecord(3, false), listScreenRecord(4, true), listScreenRecord(5, true)});
    screen->reloadData();
    screen->startMutilSelect();
    ui.advance(0);
    ASSERT_FALSE(screen->isNormalState());
    const auto bar = screen->selectUiCtrl->getSelectView();
    EXPECT_EQ(bar->superview(), Util::mainWindow());
    EXPECT_EQ(screen->opToolView.lock(), nullptr);

    struct Case {
        const char* what;
        std::vector<std::int64_t> rows;
        std::vector<std::uint64_t> offered;
    };
    const std::vector<Case> cases = {
        {"one file", {1}, {2, 4, 8, 3}},
        {"a file and a folder", {0, 1}, {8, 3}},
        {"two files", {1, 2}, {2, 8, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen->onSelectUIEvent(2);
        for (const auto row : c.rows) {
            screen->selectable->selectItem({0, row}, true);
            screen->onSelectItem({0, row}, true);
        }
        EXPECT_EQ(barTypes(*screen), c.offered);
        EXPECT_EQ(screen->getSelectFiles().size(), c.rows.size());
        const auto tool = screen->opToolView.lock();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->superview(), screen->view());
        EXPECT_EQ(tool->frame().height(), 60);
        EXPECT_EQ(tool->frame().y(), screen->view()->bounds().height() - 60);
        const auto table = screen->dataTableView()->frame();
        EXPECT_EQ(table.y() + table.height(), tool->frame().y());
    }

    // Unticking the last row removes the bar and gives the table its height back.
    screen->onSelectUIEvent(2);
    screen->selectable->selectItem({0, 1}, true);
    screen->onSelectItem({0, 1}, true);
    screen->selectable->selectItem({0, 1}, false);
    screen->onSelectItem({0, 1}, false);
    EXPECT_EQ(screen->opToolView.lock(), nullptr);
    const auto table = screen->dataTableView()->frame();
    EXPECT_EQ(table.y() + table.height(), screen->view()->bounds().height());

    // Leaving the navigation stack leaves the selection and takes the bar off the window.
    navigation->popViewController(false);
    ui.advance(0.5);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(FileListScreenTest, ThePrivateSpaceNeverOffersEncryptAndSelectAllWithoutSelectableRowsShowsNoBar) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = -10;
    record->fileName = "私密空间";
    // Loaded but never shown, so no list request runs.
    auto screen = std::make_shared<GateRecordingListScreen>(record, -10);
    screen->view();
    screen->setDataArray({listScreenRecord(4, true)});
    screen->reloadData();
    screen->startMutilSelect();
    screen->onSelectUIEvent(1);
    EXPECT_EQ(barTypes(*screen), (std::vector<std::uint64_t>{2, 8, 3}));
    EXPECT_NE(screen->opToolView.lock(), nullptr);
    screen->cancelMutilSelect();

    // Only the private-space entry: nothing can be ticked.
    screen->setDataArray({listScreenRecord(-10, false)});
    screen->reloadData();
    screen->startMutilSelect();
    screen->onSelectUIEvent(1);
    EXPECT_TRUE(screen->selectable->getSelectedIndexs().empty());
    EXPECT_EQ(screen->opToolView.lock(), nullptr);
    screen->cancelMutilSelect();

    // On an empty list the select entry does nothing.
    screen->setDataArray({});
    screen->reloadData();
    screen->startMutilSelect();
    EXPECT_TRUE(screen->isNormalState());
}

}  // namespace

namespace {

void postListScreenMove(std::int64_t from, const std::vector<std::shared_ptr<CARespFile>>& files, std::int64_t code) {
    platform::Dictionary info{{FSMFileListKey, platform::Array(files.begin(), files.end())},
                              {FSMParentFolderIdKey, from},
                              {FSMDestParentFolderIdKey, -10}};
    if (code != 0) info.set(FSMErrorKey, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code)));
    platform::NotificationCenter::defaultCenter().post(FSMBatchMoveFileDidFinishNotification, nullptr, std::move(info));
}

TEST_F(FileListScreenTest, ABatchMoveResultRemovesTheMovedRowsAndShowsItsMessage) {
    const auto screen = open(folderRecord("TwentyNine"));
    const auto here = screen->currentFolderId;
    const auto a = listScreenRecord(3, true);
    const auto b = listScreenRecord(4, true);

    // Another folder's move only hides the wait progress.
    screen->setDataArray({a, b});
    screen->reloadData();
    screen->showWaitProgress("");
    postListScreenMove(here + 1000, {a}, 0);
    EXPECT_EQ(ids(*screen), (std::vector<std::int64_t>{3, 4}));
    EXPECT_FALSE(ui.findByText("移动文件成功"));
    ui.advance(3);

    struct Case {
        bool locking;
        std::int64_t code;
        const char* toast;
        std::vector<std::int64_t> left;
    };
    const Case cases[] = {
        {false, 1000, "移动文件已存在", {3, 4}},
        {false, 5000, "操作失败", {3, 4}},
        {false, 0, "移动文件成功", {4}},
        {true, 6020, "包含群空间的文件夹\n无法移动到私密空间", {3, 4}},
        {true, 0, "操作成功", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        screen->setDataArray({a, b});
        screen->reloadData();
        screen->bLockingFiles = c.locking;
        postListScreenMove(here, {a}, c.code);
        EXPECT_NE(ui.findByText(c.toast), nullptr);
        EXPECT_EQ(ids(*screen), c.left);
        EXPECT_FALSE(screen->bLockingFiles);
        ui.advance(3);
    }
}

}  // namespace
