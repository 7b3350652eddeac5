// The list-framework file list screen following changes made elsewhere (the store's, the file
// facade's, the star and group-space results, sign-in and sign-out) and what a tap on a row opens,
// with the private space behind its security-question gate, against the emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "account/UserManagerNotifications.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "shell/base/CloudBaseController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "server/store.h"
#include "storage/FileSystemHelperNotifications.h"
#include "transfer/screens/MediaOpenManager.h"

namespace {

// The container the group screens make for a created group, as the list hands it the group.
class CreatedGroupSpaceScreen : public platform::ui::ViewController {
public:
    // Held as handed over, so that the test can compare it by pointer with the record sent in the
    // notification.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> listSpaceInf;
};

// The member picker the group screens make for a created group.
class CreatedGroupMemberPicker : public platform::ui::ViewController {
public:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> space;
};

// What the installed private-space maker made: the record and the opener's blocks.
class PrivateSpaceProbe : public CloudBaseController {
public:
    std::shared_ptr<CARespFile> record;
    // Calling this stands for the private space asking for the safe mobile number to be bound.
    // Both blocks are empty when the space is opened after the question page.
    std::function<void()> resultBlock;
    std::function<void(const std::string&)> setSafeQustionBlock;
};

// What the safe-mobile makers made: the binding screen, the result page and the question page,
// each with what it was opened with.
class BindingProbe : public CloudBaseController {
public:
    // True reports a finished binding and leads back into the private space; false sends the user
    // to the root.
    std::function<void(bool)> resultBlock;
};
class ResultProbe : public CloudBaseController {
public:
    std::string resultTitle;
    // The defaults here differ from the values the gate is expected to pass, 4 and true, so a
    // maker argument that got lost shows up in the checks.
    int popViewType = 0;
    bool showPopBox = false;
    // The flag reads the other way round from the binding screen's: true gives up and returns to
    // the root, false goes on to the question page.
    std::function<void(bool)> resultBlock;
};
class QuestionProbe : public CloudBaseController {
public:
    std::function<void()> resultBlock;
    // Starts at -1 because the expected type is 0, which a zero default would satisfy without the
    // opener passing anything.
    std::int64_t safeQustionType = -1;
    std::string url;
};

// Runs the list screen against the emulator with probes in place of the screens it hands over to.
// A test makes a folder on the server, opens it with open(), causes a change and compares names()
// with the expected rows. Changes reach the screen partly from other threads, so the main loop has
// to run before a result is read.
class FileListChangesTest : public operscreens::ScreensFixture<> {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        savedHandOffs_ = FileListHandOffs::installed();
        // Starts from a copy of what is installed and replaces four makers, so the remaining
        // hand-offs keep working as they were.
        FileListHandOffs handOffs = savedHandOffs_;
        handOffs.privateSpace = [](std::shared_ptr<CARespFile> record, std::function<void()> result,
                                   std::function<void(const std::string&)> question) {
            auto probe = std::make_shared<PrivateSpaceProbe>();
            probe->record = std::move(record);
            probe->resultBlock = std::move(result);
            probe->setSafeQustionBlock = std::move(question);
            return std::static_pointer_cast<platform::ui::ViewController>(probe);
        };
        handOffs.safeMobileBinding = [](std::function<void(bool)> block) {
            auto probe = std::make_shared<BindingProbe>();
            probe->resultBlock = std::move(block);
            return std::static_pointer_cast<platform::ui::ViewController>(probe);
        };
        handOffs.safeMobileResult = [](const std::string& title, int popType, bool popBox, std::function<void(bool)> block) {
            auto probe = std::make_shared<ResultProbe>();
            probe->resultTitle = title;
            probe->popViewType = popType;
            probe->showPopBox = popBox;
            probe->resultBlock = std::move(block);
            return std::static_pointer_cast<platform::ui::ViewController>(probe);
        };
        handOffs.safeQuestionPage = [](std::function<void()> block, std::int64_t type, const std::string& address) {
            auto probe = std::make_shared<QuestionProbe>();
            probe->resultBlock = std::move(block);
            probe->safeQustionType = type;
            probe->url = address;
            return std::static_pointer_cast<platform::ui::ViewController>(probe);
        };
        FileListHandOffs::install(std::move(handOffs));
    }
    void TearDown() override {
        FileListHandOffs::install(savedHandOffs_);
        // The media requests are kept in static state shared by the tests. Clearing them here lets
        // the tap test expect exactly one request, whichever tests ran before it.
        MediaOpenManager::resetRequests();
        ScreensFixture::TearDown();
    }
    FileListHandOffs savedHandOffs_;

    // A folder below the root with these files, made on the server.
    std::shared_ptr<CARespFile> makeFolder(const std::string& name, const std::vector<std::string>& files) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        auto record = std::make_shared<CARespFile>();
        // The folder is added first because the files need its new id as their parent. The times
        // rise by one second per file: for a, b and c they are 1700000000, 1700000001 and
        // 1700000002, and the list shows the newest first, so the tests expect c, b, a. The
        // returned record carries just the id and the name.
        store.transaction([&] {
            record->fileId = store.addFolder(user->id, emu::kRootFolder, name, 1700000000);
            for (std::size_t i = 0; i < files.size(); ++i)
                store.addFile(user->id, record->fileId, files[i], "x", false, 1700000000 + static_cast<std::int64_t>(i));
        });
        record->fileName = name;
        return record;
    }

    // A null folder opens the root list, as the private space test does. The screen is returned
    // once its first load has ended, so the rows can be read at once.
    std::shared_ptr<FileListWorkerViewController> open(std::shared_ptr<CARespFile> folder) {
        auto screen = FileListWorkerViewController::initLoadFolder(std::move(folder), 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        waitLoaded(*screen);
        return screen;
    }

    void waitLoaded(FileListWorkerViewController& screen) {
        settle();
        EXPECT_TRUE(runMainUntil([&] {
            // Queues an empty block at each check, which gives the main loop something to run
            // while the answer is still on its way from another thread.
            platform::RunLoop::main().post([] {});
            return !screen.reloading;
        }));
        ui.advance(0.1);
    }

    // Gives the names in row order, so comparing with a vector checks the order as well as the
    // content. The cast is unchecked and relies on the rows being CARespFile records.
    static std::vector<std::string> names(const FileListWorkerViewController& screen) {
        std::vector<std::string> result;
        for (const auto& row : screen.dataListSource) result.push_back(std::static_pointer_cast<CARespFile>(row)->fileName);
        return result;
    }

    // Finds the first row of that name, or null. A rename puts a new record in the row, so the
    // tests look a row up again after a change rather than trust a pointer taken earlier.
    static std::shared_ptr<CARespFile> row(const FileListWorkerViewController& screen, const std::string& name) {
        for (const auto& entry : screen.dataListSource)
            if (const auto file = std::static_pointer_cast<CARespFile>(entry); file->fileName == name) return file;
        return nullptr;
    }

    // Opens the operations row under the row at that index.
    static void openOperations(FileListWorkerViewController& screen, std::size_t index) {
        // Goes through the worker instead of a tap. The index counts items of the first section
        // and is not checked. Call it on a list whose operations row is closed or whose row order
        // is known, since the index is applied to the items as they stand.
        const auto worker = screen.cloudFileListWorker();
        worker->onSingleSelectData(std::static_pointer_cast<CloudFileItemData>(
                                       worker->listWorkerData()->sectionDataList.front()->itemDataList[index])
                                       ->itemWorkerData);
    }

    template <class T>
    std::shared_ptr<T> top() {
        // Null when the top screen is of another class, so one call checks both that something was
        // pushed and what it was.
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }

    static bool footerShownFor(FileListWorkerViewController& screen) {
        // Compares with the screen's own loading footer, so another footer view does not count as
        // loading.
        const auto footer = screen.dataTableView()->tableFooterView();
        return footer && footer == screen.loadFooterView();
    }

    // Posts from another thread, as the store's and the facade's workers may.
    static void postFromWorker(const std::string& name, const void* object, platform::Dictionary info = {}) {
        // The join makes the captured references outlive the thread and means the post has
        // returned. Work that an observer passed on to the main loop may still be waiting, so
        // callers run the loop before they look.
        std::thread([&] { platform::NotificationCenter::defaultCenter().post(name, object, info); }).join();
    }
};

TEST_F(FileListChangesTest, ChangesMadeElsewhereReachTheShownList) {
    const auto folder = makeFolder("Changes", {"a.txt", "b.txt", "c.txt"});
    const auto screen = open(folder);
    ASSERT_EQ(names(*screen), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));

    // A record entering this folder in the store joins the rows after the folders; another
    // folder's does not.
    auto added = std::make_shared<CARespFile>();
    added->fileId = 990001;
    added->fileName = "added.txt";
    added->md5 = "m";
    auto elsewhere = std::make_shared<CARespFile>(*added);
    elsewhere->fileId = 990002;
    // The foreign record goes in first and has the same name as the right one. If the folder id
    // were ignored, the list would show added.txt twice and hold 5 records instead of 3 + 1 = 4.
    FileSystemManager::instance().addFiles({elsewhere}, folder->fileId + 1);
    FileSystemManager::instance().addFiles({added}, folder->fileId);
    settle();
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"added.txt", "c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(screen->allFileList.size(), 4u);

    // A rename replaces the row by the new record.
    const auto b = row(*screen, "b.txt");
    ASSERT_TRUE(FileSystemManager::instance().renameFile({b}, "renamed.txt", folder->fileId));
    settle();
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"added.txt", "c.txt", "renamed.txt", "a.txt"}));
    // Looks for the drawn text too, since the data could change without the visible row being
    // redrawn.
    EXPECT_NE(ui.findByText("renamed.txt"), nullptr);

    // Star and unstar: the mark and the message; a refused star only the message. The star
    // manager answers from its own thread.
    const auto c = row(*screen, "c.txt");
    const auto toastShown = [&](const char* text) {
        // Polls for the message instead of relying on settle(). The star mark is read after the
        // message has appeared, which is the sign that the answer was handled.
        return runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return ui.findByText(text) != nullptr;
        });
    };
    FileSystemManager::instance().setStarFile(c->fileId);
    EXPECT_TRUE(toastShown("添加心标文件成功"));
    EXPECT_EQ(row(*screen, "c.txt")->starLabel, 1);
    ui.advance(3);
    FileSystemManager::instance().cancelStarFile(c->fileId);
    EXPECT_TRUE(toastShown("取消心标文件成功"));
    EXPECT_EQ(row(*screen, "c.txt")->starLabel, 0);
    ui.advance(3);
    // Refuses one request, so the failure does not reach later calls. The mark is 0 before this
    // attempt and must still be 0 after it.
    server().failNextRequests("/setStarFile.action", 1, "InternalError", 500);
    FileSystemManager::instance().setStarFile(c->fileId);
    EXPECT_TRUE(toastShown("添加心标文件失败"));
    EXPECT_EQ(row(*screen, "c.txt")->starLabel, 0);
    ui.advance(3);

    // A refused batch delete keeps the rows; a done one removes them without a message.
    const auto a = row(*screen, "a.txt");
    server().failNextRequests("/batchDeleteFile.action", 1, "InternalError", 500);
    // The call returns true although the server will refuse, so its result says nothing about the
    // outcome. The refusal shows up after settle() as a message with the 4 rows unchanged.
    ASSERT_TRUE(FileSystemManager::instance().batchDeleteFiles({a}, folder->fileId));
    settle();
    EXPECT_NE(ui.findByText("操作失败"), nullptr);
    EXPECT_EQ(screen->dataListSource.size(), 4u);
    ui.advance(3);
    ASSERT_TRUE(FileSystemManager::instance().batchDeleteFiles({a}, folder->fileId));
    settle();
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"added.txt", "c.txt", "renamed.txt"}));
    // The full list has to shrink with the shown rows: 4 records less the deleted one leaves 3.
    EXPECT_EQ(screen->allFileList.size(), 3u);
    EXPECT_EQ(screen->currentPageNum, 2);
}

TEST_F(FileListChangesTest, ABatchDeleteCompletesWhileTheScreenIsCoveredAndOtherHandlersWait) {
    const auto folder = makeFolder("Covered", {"x.txt", "y.txt"});
    const auto screen = open(folder);
    // A plain controller on top covers the list while keeping it on the stack, so it still exists
    // to receive the changes.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0.5);

    ASSERT_TRUE(FileSystemManager::instance().batchDeleteFiles({row(*screen, "x.txt")}, folder->fileId));
    settle();
    EXPECT_EQ(names(*screen), std::vector<std::string>{"y.txt"});
    // Covered, the screen ignores a rename until it is shown again.
    const auto renamed = std::make_shared<CARespFile>(*row(*screen, "y.txt"));
    // The new name goes into a copy. Changing the row's own record would make names() return z.txt
    // at once, and the check that the covered screen ignored the rename would mean nothing.
    renamed->fileName = "z.txt";
    const platform::Dictionary info{{FSMObjectKey, renamed->fileId}, {FSMParentFolderIdKey, folder->fileId},
                                    {FSMFileKey, renamed}};
    postFromWorker(FSMRenameFileNotification, nullptr, info);
    // Gives a handler the chance to run before the check that nothing changed; without this the
    // check could pass merely because the work was still queued.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(names(*screen), std::vector<std::string>{"y.txt"});
    navigation->popViewController(false);
    ui.advance(0.5);
    // Posts the same notification again now that the list is on top, and this time the row has to
    // change.
    postFromWorker(FSMRenameFileNotification, nullptr, info);
    EXPECT_TRUE(runMainUntil([&] { return names(*screen) == std::vector<std::string>{"z.txt"}; }));
}

TEST_F(FileListChangesTest, SignOutEmptiesTheListAndSignInLoadsItAgain) {
    const auto folder = makeFolder("Session", {"s.txt"});
    const auto screen = open(folder);
    ASSERT_EQ(screen->dataListSource.size(), 1u);

    postFromWorker(UMUserLogoutDidFinishedNotification, nullptr);
    EXPECT_TRUE(runMainUntil([&] { return screen->dataListSource.empty(); }));
    // The cleared flag goes with the reload at the next appearance. The empty tip stays hidden, so
    // a signed-out list does not look like an empty folder.
    EXPECT_FALSE(screen->isDataLoaded);
    EXPECT_TRUE(screen->emptyTipView()->isHidden());

    // The next appearance with a signed-in user loads again.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0.5);
    navigation->popViewController(false);
    ui.advance(0);
    waitLoaded(*screen);
    EXPECT_EQ(names(*screen), std::vector<std::string>{"s.txt"});

    // A sign-in with a user and no rows loads; a failed sign-in only redraws.
    postFromWorker(UMUserLogoutDidFinishedNotification, nullptr);
    EXPECT_TRUE(runMainUntil([&] { return screen->dataListSource.empty(); }));
    // No object means that the sign-in brought no user. settle() gives a wrongly started load time
    // to fill the rows before they are checked to be empty.
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, nullptr);
    settle();
    EXPECT_TRUE(screen->dataListSource.empty());
    // Held in a local so that the raw pointer passed as the notification's object stays valid
    // during the post.
    const auto user = APIUtil::getUserInfo();
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user.get());
    waitLoaded(*screen);
    EXPECT_EQ(names(*screen), std::vector<std::string>{"s.txt"});
}

TEST_F(FileListChangesTest, ACancelledListTaskEndsTheLoadOfItsOwnScreenOnly) {
    const auto folder = makeFolder("Cancelled", {"t.txt"});
    const auto screen = open(folder);
    // The loading state is set by hand with a task that was not sent, so nothing but the cancel
    // notification can end it.
    screen->curListTask = std::make_shared<CloudAPITask>();
    screen->reloading = true;
    const auto other = std::make_shared<CloudAPITask>();
    // The tasks are told apart by the address in the notification's object. Another screen's task
    // must leave reloading set, and the screen's own must clear it.
    postFromWorker(FSMCancelFileListNotification, other.get());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screen->reloading);
    postFromWorker(FSMCancelFileListNotification, screen->curListTask.get());
    EXPECT_TRUE(runMainUntil([&] { return !screen->reloading; }));
    // Cancelling ends the load but keeps the row already shown, and the loading footer goes.
    EXPECT_EQ(screen->dataListSource.size(), 1u);
    EXPECT_FALSE(footerShownFor(*screen));
}

TEST_F(FileListChangesTest, NameAndGroupSpaceResultsShowTheirMessages) {
    const auto folder = makeFolder("Names", {"n.txt"});
    // A sub-folder, so that the list holds a folder and a file.
    {
        emu::Store store(dataDir());
        // Added before the screen opens, so the first load brings it. The folder comes ahead of
        // the file, which fixes the indexes used below: 0 is sub and 1 is n.txt.
        store.addFolder(store.userByLogin(browsertest::kLogin)->id, folder->fileId, "sub", 1700000000);
    }
    const auto screen = open(folder);
    ASSERT_EQ(names(*screen), (std::vector<std::string>{"sub", "n.txt"}));

    // The name exists: the message names a file or a folder after the open row.
    server().failNextRequests("/renameFile.action", 1, "FileAlreadyExists");
    // The open operations row decides the wording. With index 1 open, a file, the message speaks
    // of a file; with index 0, a folder, it speaks of a folder.
    openOperations(*screen, 1);
    ASSERT_TRUE(FileSystemManager::instance().renameFile({row(*screen, "n.txt")}, "sub", folder->fileId));
    settle();
    EXPECT_NE(ui.findByText("已存在同名文件"), nullptr);
    ui.advance(3);
    server().failNextRequests("/renameFolder.action", 1, "FileAlreadyExists");
    openOperations(*screen, 0);
    ASSERT_TRUE(FileSystemManager::instance().renameFile({row(*screen, "sub")}, "n.txt", folder->fileId));
    settle();
    EXPECT_NE(ui.findByText("已存在同名文件夹"), nullptr);
    ui.advance(3);

    // A refused word: one tip, however often it is refused.
    server().failNextRequests("/renameFolder.action", 2, "TextAuditErrorCode");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(FileSystemManager::instance().renameFile({row(*screen, "sub")}, "bad", folder->fileId));
        settle();
        ui.advance(0.5);
    }
    EXPECT_EQ(ui.views("输入敏感词啦，请更换").size(), 1u);
    EXPECT_NE(ui.findByText("知道了"), nullptr);
    ui.tap("知道了");
    ui.advance(0.5);
    EXPECT_EQ(ui.findByText("输入敏感词啦，请更换"), nullptr);

    // Creating a group space: the wait progress goes and the error shows.
    struct Case {
        std::int64_t code;
        const char* text;
    };
    // Four codes have their own text, and 5000 shows the general failure. Code 6022 repeats the
    // words of the refused rename, but here they come as a message and not as a tip with a button.
    const Case cases[] = {
        {6000, "创建群空间数目超出限制"},
        {6011, "该文件夹已属于一个群空间文件夹"},
        {6014, "该文件夹已包含一个群空间文件夹"},
        {5000, "创建群空间失败"},
        {6022, "输入敏感词啦，请更换"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Put up by hand because the creation was not started from this screen. The test can then
        // see that the result takes it down, on failure as well as on success.
        screen->showWaitProgress("正在创建群空间");
        platform::NotificationCenter::defaultCenter().post(
            "NEWCREATEGROUPSPACENOTIFICATION", nullptr,
            {{"GROUPSPACEVALUE", ""},
             {"GROUPSPACEERROR", std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(c.code))}});
        EXPECT_FALSE(screen->isWaitProgressShown());
        EXPECT_NE(ui.findByText(c.text), nullptr);
        ui.advance(3);
    }
    // Created: the group space's file screen, then its member picker on top.
    const FileListHandOffs savedHandOffs = FileListHandOffs::installed();
    FileListHandOffs handOffs = savedHandOffs;
    handOffs.newSpaceFileManage = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> made) {
        auto container = std::make_shared<CreatedGroupSpaceScreen>();
        container->listSpaceInf = std::move(made);
        return std::static_pointer_cast<platform::ui::ViewController>(container);
    };
    handOffs.createSpaceSelectMember = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> made) {
        auto picker = std::make_shared<CreatedGroupMemberPicker>();
        picker->space = std::move(made);
        return std::static_pointer_cast<platform::ui::ViewController>(picker);
    };
    // Installed after the list was opened, so the screen has to look the makers up when the group
    // is made and not when it is built.
    FileListHandOffs::install(handOffs);
    struct Restore {
        FileListHandOffs handOffs;
        // Puts the fixture's hand-offs back on leaving the test, also when an ASSERT returns
        // early. TearDown later restores the set from before SetUp.
        ~Restore() { FileListHandOffs::install(handOffs); }
    } restore{savedHandOffs};
    const auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    const auto space = std::make_shared<CARespGetNewGroupSpaceInfo>();
    space->groupSpaceId = 31;
    screen->showWaitProgress("正在创建群空间");
    platform::NotificationCenter::defaultCenter().post("NEWCREATEGROUPSPACENOTIFICATION", nullptr,
                                                       {{"GROUPSPACEVALUE", space}});
    EXPECT_FALSE(screen->isWaitProgressShown());
    const auto screens = navigation->viewControllers();
    ASSERT_GE(screens.size(), 3u);
    const auto picker = std::dynamic_pointer_cast<CreatedGroupMemberPicker>(screens.back());
    // The container lies directly below the picker. With 4 screens on the stack the picker is at
    // index 3 and the container at 4 - 2 = 2, so closing the picker reveals the group's files.
    const auto files = std::dynamic_pointer_cast<CreatedGroupSpaceScreen>(screens[screens.size() - 2]);
    ASSERT_TRUE(picker && files);
    EXPECT_EQ(picker->space, space);
    EXPECT_EQ(files->listSpaceInf, space);
    navigation->popToViewController(*screen, false);
    ui.advance(0.5);

    // Cancelling the open folder's group space clears its mark.
    openOperations(*screen, 0);
    // Marks the open folder by hand so that there is something to clear. The notification names no
    // folder, so the open row tells the screen which one is meant. With an error the 77 stays;
    // without one it becomes 0.
    row(*screen, "sub")->groupSpaceId = 77;
    platform::NotificationCenter::defaultCenter().post(
        "CANCELGROUPSPACENOTIFICATION", nullptr,
        {{"GROUPSPACEERROR", std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(5000))}});
    EXPECT_NE(ui.findByText("取消群空间失败"), nullptr);
    EXPECT_EQ(row(*screen, "sub")->groupSpaceId, 77);
    ui.advance(3);
    platform::NotificationCenter::defaultCenter().post("CANCELGROUPSPACENOTIFICATION", nullptr);
    EXPECT_NE(ui.findByText("取消群空间成功"), nullptr);
    EXPECT_EQ(row(*screen, "sub")->groupSpaceId, 0);
}

TEST_F(FileListChangesTest, TapsOpenFoldersAndFiles) {
    const auto folder = makeFolder("Taps", {"photo.jpg"});
    {
        emu::Store store(dataDir());
        store.addFolder(store.userByLogin(browsertest::kLogin)->id, folder->fileId, "inner", 1700000000);
    }
    const auto screen = open(folder);
    ASSERT_EQ(names(*screen), (std::vector<std::string>{"inner", "photo.jpg"}));

    ui.tap("photo.jpg");
    ui.advance(1);
    const auto requests = MediaOpenManager::requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "photo.jpg");
    // The list handed over counts the folder too: inner and photo.jpg make 2.
    EXPECT_EQ(requests[0].listSize, 2u);
    EXPECT_EQ(requests[0].curFolder, folder->fileId);
    EXPECT_EQ(requests[0].icon, FileSystemManager::instance().getIconWithFile(*row(*screen, "photo.jpg"), 0));
    // The tap left a request and pushed nothing, so the list is still on top for the second tap.
    EXPECT_EQ(navigation->topViewController(), screen);

    ui.tap("inner");
    ui.advance(1);
    const auto inner = top<FileListWorkerViewController>();
    ASSERT_NE(inner, nullptr);
    // Needed because both screens are of the same class: if the tap opened nothing, top() would
    // return the outer list and the null check would pass.
    ASSERT_NE(inner, screen);
    EXPECT_EQ(inner->currentFolderId, row(*screen, "inner")->fileId);
    EXPECT_EQ(inner->parentFolderId, folder->fileId);
    EXPECT_EQ(inner->currentSFolderId, 0);
}

TEST_F(FileListChangesTest, ThePrivateSpaceOpensBehindItsGates) {
    const auto root = open(nullptr);
    ASSERT_EQ(names(*root).front(), "私密空间");
    // Kept to check the stack when the root list is pushed again later. That push starts from a
    // stack of 1, so the depth is 2.
    const auto rootDepth = navigation->viewControllers().size();

    ui.tap("私密空间");
    ui.advance(1);
    auto space = top<PrivateSpaceProbe>();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->record->fileId, -10);
    ASSERT_TRUE(space->resultBlock);
    ASSERT_TRUE(space->setSafeQustionBlock);

    // Binding the safe mobile number: success taps the entry again, failure returns to the root.
    space->resultBlock();
    ui.advance(1);
    auto modify = top<BindingProbe>();
    ASSERT_NE(modify, nullptr);
    // The binding screen is removed before its block runs, which leaves the first private space on
    // top. Finding a private space afterwards is therefore not enough, and the pointer must also
    // differ from the first.
    navigation->popViewController(false);
    modify->resultBlock(true);
    ui.advance(1);
    EXPECT_NE(top<PrivateSpaceProbe>(), nullptr);
    EXPECT_NE(top<PrivateSpaceProbe>(), space);
    // Calls the same block again, now with failure. It has to clear the stack down to 1
    // controller, wherever it was called from.
    modify->resultBlock(false);
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The private list asks for the security question: giving up returns to the root.
    navigation->pushViewController(root, false);
    ui.advance(0.5);
    ASSERT_EQ(navigation->viewControllers().size(), rootDepth);
    root->setSafeQustionBlock("私密空间");
    ui.advance(1);
    auto gate = top<ResultProbe>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->resultTitle, "私密空间");
    EXPECT_EQ(gate->popViewType, 4);
    EXPECT_TRUE(gate->showPopBox);
    gate->resultBlock(true);
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // Going on opens the question page, signed in; once it finishes the private space opens only
    // when a question is now set.
    for (const std::int64_t questionSet : {0, 1}) {
        SCOPED_TRACE(questionSet);
        navigation->pushViewController(root, false);
        ui.advance(0.5);
        root->setSafeQustionBlock("私密空间");
        ui.advance(1);
        const auto result = top<ResultProbe>();
        ASSERT_NE(result, nullptr);
        navigation->popViewController(false);
        result->resultBlock(false);
        ui.advance(1);
        const auto page = top<QuestionProbe>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->safeQustionType, 0);
        // Searching backwards from position 0 can match just at the start, so a result of 0 means
        // that the address begins with this text. The address must carry the current session key
        // so that the page opens signed in.
        EXPECT_EQ(page->url.rfind("https://m.cloudvelto.example/ssoLogin.action?sessionKey=" +
                                        APIUtil::getSessionKey().value_or("") + "&redirectUrl=",
                                    0),
                  0u);
        EXPECT_NE(page->url.find("toSetQuestion.action"), std::string::npos);
        auto ext = std::make_shared<CARespUserInfoExt>();
        // Set before the block runs, because the block decides by the value found at that moment:
        // 0 leads to the root, 1 to the private space.
        ext->safeQustion = questionSet;
        APIUtil::setUserInfoExt(ext);
        navigation->popViewController(false);
        page->resultBlock();
        ui.advance(1);
        if (questionSet == 1) {
            // A fresh private space, without the opener's blocks.
            space = top<PrivateSpaceProbe>();
            ASSERT_NE(space, nullptr);
            EXPECT_EQ(space->record->fileId, -10);
            EXPECT_FALSE(space->resultBlock);
            EXPECT_FALSE(space->setSafeQustionBlock);
            navigation->popToRootViewController(false);
            ui.advance(0.5);
        } else {
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
        }
    }
}

TEST_F(FileListChangesTest, TheMissingSecurityQuestionOfALoadOpensTheGate) {
    const auto folder = makeFolder("Question", {"q.txt"});
    const auto screen = open(folder);
    // Fails one list request with this error, after the first load has succeeded. The refresh that
    // follows is the request that meets it.
    server().failNextRequests("/listFiles.action", 1, "NotFoundPersonQuestion");
    screen->refreshTableViewDataSource();
    // Returns only once reloading is cleared, so the refused load must end properly as well as
    // open the gate.
    waitLoaded(*screen);
    ui.advance(1);
    const auto gate = top<ResultProbe>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->resultTitle, "私密空间");
}

}  // namespace
