// The file list screen's operations and tools against the emulator: the batch limit and the delete
// confirmation, the move chooser's texts and a refused target, downloads of queued files and of
// records without a checksum, the tool menu's entries and sort switch, and the camera check.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "files/recording_upload_starter.h"
#include "files/screens/FileListHandOffsSetup.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "server/store.h"
#include "shell/base/RightMaskViewController.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/hub/TransferListManager.h"

namespace {

// The list screen whose chosen files a test may set.
class OpsListScreen : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    // With `chosen` unset, the base class's real selection is used. A vector that is set but empty
    // still counts as set, so it stands for "nothing selected" rather than falling back.
    std::vector<std::shared_ptr<CARespFile>> getSelectFiles() override {
        return chosen ? *chosen : FileListWorkerViewController::getSelectFiles();
    }
    // A value set here stays for each later call, so a test assigns it again before an operation
    // on other files.
    std::optional<std::vector<std::shared_ptr<CARespFile>>> chosen;
};

// Makes records that exist on the client alone, with consecutive ids: (201, 990000) gives 990000
// to 990200. A count of 0 gives an empty list. The checksum is filled in because a record without
// one takes another path on download.
std::vector<std::shared_ptr<CARespFile>> opsRecords(int count, std::int64_t firstId) {
    std::vector<std::shared_ptr<CARespFile>> list;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = firstId + i;
        file->fileName = "f" + std::to_string(i) + ".txt";
        file->md5 = "0123456789abcdef0123456789abcdef";
        list.push_back(std::move(file));
    }
    return list;
}

class FileListOperationsTest : public operscreens::ScreensFixture<> {
protected:
    // The hand-offs are shared by the whole process, so the installed set is saved before the real
    // ones replace it.
    void SetUp() override {
        ScreensFixture::SetUp();
        saved_ = FileListHandOffs::installed();
        installFileListHandOffs();
    }
    // Some tests install lambdas that capture their own locals by reference. Putting the saved set
    // back drops those lambdas once the test body, and the locals with it, has ended.
    void TearDown() override {
        FileListHandOffs::install(saved_);
        ScreensFixture::TearDown();
    }

    // Returns a screen whose first load has ended and whose requests are wiped from the server's
    // log, so a test's request counts start at zero after opening.
    std::shared_ptr<OpsListScreen> open(const std::string& name) {
        auto folder = std::make_shared<CARespFile>();
        folder->fileId = ensureFolder(name);
        folder->fileName = name;
        auto screen = std::make_shared<OpsListScreen>(folder, 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        settle();
        EXPECT_TRUE(runMainUntil([&] {
            // The empty block gives the main loop something to run at each check, so the wait
            // doesn't hang on other work arriving.
            platform::RunLoop::main().post([] {});
            return screen->isDataLoaded && !screen->reloading;
        }));
        ui.advance(0.1);
        server().clearRequests();
        return screen;
    }

    // Looks at the interface as it is at the moment of the call; for a message that goes away by
    // itself, the test must advance the clock first.
    bool shown(const std::string& text) { return ui.findByText(text) != nullptr; }

    FileListHandOffs saved_;
};

TEST_F(FileListOperationsTest, DeleteTakesAtMostTwoHundredFilesAndAsksFirst) {
    const auto screen = open("Thirty");
    // One file over the limit of 200. The ids are made up, which is enough here because the
    // refusal comes before the confirmation sheet and before any request.
    screen->chosen = opsRecords(201, 990000);
    screen->deleteFiles();
    EXPECT_TRUE(shown("单次最多只能删除200个文件哦~"));
    EXPECT_FALSE(shown("是否确定删除所选文件"));
    ui.advance(4);
    EXPECT_FALSE(shown("单次最多只能删除200个文件哦~"));

    // 200 of the folder's own files: the sheet, then one batch delete.
    auto files = opsRecords(0, 0);
    // The list's rows have a more general type, so the cast picks out the file records and passes
    // over anything else.
    for (const auto& row : screen->dataListSource)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(row)) files.push_back(file);
    ASSERT_FALSE(files.empty());
    screen->chosen = files;
    screen->deleteFiles();
    ASSERT_TRUE(shown("是否确定删除所选文件"));
    ui.tap("删除");
    settle();
    // However many files are chosen, one batch request carries them all, and the endpoint for a
    // single file stays unused.
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 1);
    EXPECT_EQ(server().requestCount("/deleteFile.action"), 0);
}

TEST_F(FileListOperationsTest, MoveOpensTheChooserWithItsCountAndRefusesTheSourceFolder) {
    // Counts above 99 are cut to "99+", and 99 itself is still written out, so 150 and 99 lie on
    // the two sides of that edge.
    EXPECT_EQ(FileListWorkerViewController::moveButtonText(150), "移动（99+）");
    EXPECT_EQ(FileListWorkerViewController::moveButtonText(99), "移动（99）");
    EXPECT_EQ(FileListWorkerViewController::moveButtonText(12), "移动（12）");

    const auto screen = open("TwentyNine");
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& row : screen->dataListSource)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(row); file && files.size() < 12) files.push_back(file);
    // The button text expected below contains the number 12, so a shorter list must stop the test
    // here.
    ASSERT_EQ(files.size(), 12u);
    screen->chosen = files;

    // The real chooser shows the count on its button and the prefix of its path.
    screen->moveFiles();
    ui.advance(1);
    settle();
    EXPECT_TRUE(shown("移动（12）"));
    // The label goes on with the path after the prefix, so it is searched by its beginning and not
    // by its whole text.
    EXPECT_FALSE(ui.findAll([](const platform::ui::View& view) {
                       const auto* label = dynamic_cast<const platform::ui::Label*>(&view);
                       return label && label->text().starts_with("移动到：");
                   }).empty());

    // The source folder as target: refused, with the toast, and nothing sent.
    FileListHandOffs::PathPick asked;
    FileListHandOffs::FolderBlock picked;
    // Starts from a copy of the installed set, so that replacing `pickPath` leaves the other
    // hand-offs working.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    // Stands in for the chooser: it shows nothing, keeps what the screen asked for and holds on to
    // the block, so the test decides when a target is picked and which one.
    handOffs.pickPath = [&](const FileListHandOffs::PathPick& pick, FileListHandOffs::FolderBlock block) {
        asked = pick;
        picked = std::move(block);
    };
    FileListHandOffs::install(handOffs);
    // 150 lies between the two limits: below 200, so the move isn't refused, and above 99, so the
    // button text is shortened.
    screen->chosen = opsRecords(150, 991000);
    screen->moveFiles();
    EXPECT_FALSE(shown("单次最多只能移动200个文件哦~"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(asked.buttonText, "移动（99+）");
    EXPECT_EQ(asked.prefix, "移动到：");
    screen->chosen = files;
    // The last `moveFiles` ran with the 150 made-up records, so the twelve listed files are handed
    // over again before the block is called.
    screen->saveMoveFiles(files);
    picked(screen->folder);
    EXPECT_TRUE(shown("不能移动到文件目录或者子目录"));
    settle();
    // Counted since `open`, so it covers both choosers as well as the refused target. Settling
    // first gives a late request the time to show up.
    EXPECT_EQ(server().requestCount("/batchMoveFile.action"), 0);
}

TEST_F(FileListOperationsTest, DownloadsOfQueuedFilesAreAnnouncedAndRecordsWithoutChecksumAreFetched) {
    const auto screen = open("Paged");
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& row : screen->dataListSource)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(row); file && files.size() < 3) files.push_back(file);
    ASSERT_EQ(files.size(), 3u);
    const auto& queue = TransferListManager::instance().favoriteDownloadManager();
    ASSERT_TRUE(queue);
    // Queues the first file through the cache directly, without the screen, so that the screen's
    // own download below meets a file already in the queue.
    FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(files[0], false);
    ASSERT_TRUE(runMainUntil([&] { return queue->GetDownloadTaskByFileId(files[0]->fileId) != nullptr; }));

    screen->processConfirmDownloadFiles({files[0]}, false);
    EXPECT_TRUE(shown("已下载过该文件"));
    EXPECT_TRUE(queue->GetDownloadTaskByFileId(files[0]->fileId));
    ui.advance(5);
    EXPECT_FALSE(shown("已下载过该文件"));

    // One of the three files is already queued: the message speaks of a part of them, and the
    // others are still added, as the wait for the last one shows.
    screen->processConfirmDownloadFiles(files, false);
    EXPECT_TRUE(shown("部分文件重复下载，请在已下载列表查看"));
    ASSERT_TRUE(runMainUntil([&] { return queue->GetDownloadTaskByFileId(files[2]->fileId) != nullptr; }));
    ui.advance(5);

    // A record without its checksum is fetched first, then queued.
    auto bare = std::make_shared<CARespFile>(*files[1]);
    // The record is a copy, so clearing its checksum leaves the listed one as it was.
    bare->md5.clear();
    // The copy has the same id as a file queued just above. Unless that task goes first, the
    // download would count as a repeat.
    FavoritedFileCache::currentCache().removeCacheForFileId(files[1]->fileId);
    settle();
    // The queue drops the task on its own thread: the record is fetched once it has gone.
    ASSERT_TRUE(runMainUntil([&] { return queue->GetDownloadTaskByFileId(files[1]->fileId) == nullptr; }));
    screen->processConfirmDownloadFiles({bare}, false);
    settle();
    EXPECT_EQ(operscreens::lastParam(server(), "/getFileInfo.action", "fileId"), std::to_string(bare->fileId));
    EXPECT_TRUE(runMainUntil([&] { return queue->GetDownloadTaskByFileId(bare->fileId) != nullptr; }));
    // The queue and the cache outlive the test, so its files are taken out again for the tests
    // that follow.
    for (const auto& file : files) FavoritedFileCache::currentCache().removeCacheForFileId(file->fileId);
    settle();
}

TEST_F(FileListOperationsTest, SharingAPhotoHandsOnTheListsPhotosAndADocumentNothingElse) {
    const auto screen = open("Thirty");
    std::shared_ptr<CARespFile> shared;
    std::vector<std::int64_t> sameType;
    const auto page = std::make_shared<platform::ui::ViewController>();
    auto handOffs = FileListHandOffs::installed();
    handOffs.shareScreen = [&](std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<CARespFile>> list) {
        shared = std::move(file);
        sameType.clear();
        for (const auto& record : list) sameType.push_back(record->fileId);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    };
    FileListHandOffs::install(handOffs);
    const auto row = [](std::int64_t id, const char* name, std::int64_t mediaType) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = id;
        file->fileName = name;
        file->mediaType = mediaType;
        return file;
    };
    const auto a = row(9001, "a.jpg", 1), b = row(9002, "b.mp3", 2), c = row(9003, "c.jpg", 1), d = row(9004, "d.pdf", 4);
    screen->dataListSource = {a, b, c, d};

    struct Case {
        std::shared_ptr<CARespFile> file;
        std::vector<std::int64_t> sameType;
    };
    // The list handed on holds the records of the same media type in list order, the shared one
    // included: a.jpg gives 9001 and 9003, b.mp3 just 9002. The document of type 4 gives an empty
    // list, without even itself.
    for (const auto& k : {Case{a, {9001, 9003}}, Case{b, {9002}}, Case{d, {}}}) {
        SCOPED_TRACE(k.file->fileName);
        screen->chosen = std::vector{k.file};
        screen->shareFile();
        EXPECT_EQ(shared, k.file);
        EXPECT_EQ(sameType, k.sameType);
        EXPECT_EQ(navigation->topViewController(), page);
        // The same page object is returned for every case, so it has to leave the stack before the
        // next share pushes it again.
        navigation->popViewController(false);
        ui.advance(0.5);
    }
}

TEST_F(FileListOperationsTest, ACreatedFolderOpensUnlessItsIdIsAlreadyListed) {
    const auto screen = open("Paged");
    std::shared_ptr<CARespFile> listed;
    for (const auto& row : screen->dataListSource)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(row); file && !listed) listed = file;
    ASSERT_TRUE(listed);
    // A copy has the listed id but another address, so the folder must be recognised by its id and
    // not by its pointer.
    screen->processCreateFolder(std::make_shared<CARespFile>(*listed));
    EXPECT_TRUE(shown("文件夹已存在"));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->lastAddFolder, nullptr);
    ui.advance(3);

    auto made = std::make_shared<CARespFile>();
    made->fileId = 987654;
    made->fileName = "Fresh";
    made->parentFolderId = screen->currentFolderId;
    screen->processCreateFolder(made);
    ui.advance(0.5);
    EXPECT_EQ(screen->lastAddFolder, made);
    const auto opened = std::dynamic_pointer_cast<FileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    // The new folder opens in a screen of its own on top; the list screen isn't turned into it.
    EXPECT_NE(opened, screen);
    EXPECT_EQ(opened->currentFolderId, made->fileId);
}

TEST_F(FileListOperationsTest, ToolMenuEntriesFollowTheListAndTheGlobalSort) {
    auto& facade = FileSystemManager::instance();
    // The sort setting is global and outlasts the screens, so it is kept here and put back at the
    // end.
    const auto savedSort = facade.getFolderGlobalSortType();
    const auto empty = open("EmptyTools");
    ASSERT_TRUE(empty->dataListSource.empty());
    ui.tap("工具");
    ui.advance(0.5);
    const auto menu = empty->rightMaskView();
    EXPECT_FALSE(menu->upTooleView->isHidden());
    EXPECT_FALSE(menu->createFolderView->isHidden());
    EXPECT_TRUE(menu->selectTooleView->isHidden());
    EXPECT_TRUE(menu->sortView->isHidden());
    empty->rightMaskSelectType(4);   // nothing to select
    EXPECT_TRUE(empty->isNormalState());
    ui.tap("工具");   // a second tap closes the menu
    ui.advance(0.5);
    EXPECT_FALSE(menu->view()->superview());
    navigation->popViewController(false);
    ui.advance(0.5);

    const auto full = open("TwentyNine");
    ASSERT_FALSE(full->dataListSource.empty());
    struct Case {
        std::int64_t sort;
        const char* text;
        std::int64_t after;   // the global sort once the entry is chosen
    };
    // The entry names the order it would switch to, not the current one: under sort 1 it offers
    // sorting by name and leads to 2, under 2 it offers time and leads back to 1. Sort 3 has an
    // empty text, and choosing the entry changes nothing.
    for (const Case c : {Case{1, "按名称排序", 2}, Case{2, "按时间排序", 1}, Case{3, "", 3}}) {
        SCOPED_TRACE(c.sort);
        facade.saveGlobalSortType(c.sort);
        full->showRightMaskView();
        ui.advance(0.5);
        const auto shownMenu = full->rightMaskView();
        EXPECT_FALSE(shownMenu->sortView->isHidden());
        EXPECT_EQ(shownMenu->sortLable->text(), c.text);
        server().clearRequests();
        full->rightMaskSelectType(3);
        ui.advance(0.5);
        settle();
        EXPECT_EQ(facade.getFolderGlobalSortType(), c.after);
        // The folder is listed again exactly when the sort has changed, so sort 3 must send no
        // request.
        EXPECT_EQ(server().requestCount("/listFiles.action") > 0, c.sort != 3);
        full->hideWaitProgress();
    }
    facade.saveGlobalSortType(savedSort);
}

TEST_F(FileListOperationsTest, UploadPanelChoicesReachThePicker) {
    const auto screen = open("Thirty");
    RecordingUploadStarter picker;
    screen->PhotoUpType(1);
    EXPECT_TRUE(shown("照相机不可用"));
    EXPECT_TRUE(picker.picks.empty());
    ui.tap("确定");
    ui.advance(0.5);

    // The same screen is asked again after the switch, so the camera check has to be made at each
    // choice and not remembered from the first.
    picker.cameraAvailable = true;
    screen->PhotoUpType(1);
    screen->PhotoUpType(3);
    ASSERT_EQ(picker.picks.size(), 2u);
    EXPECT_EQ(picker.picks[0].source, "camera");
    EXPECT_EQ(picker.picks[1].source, "video");
    EXPECT_EQ(picker.picks[1].folderId, screen->currentFolderId);
}

}  // namespace
