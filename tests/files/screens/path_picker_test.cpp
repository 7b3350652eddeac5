// The folder chooser over the personal cloud, with its operator bar, new folder and clipboard rule.
#include <gtest/gtest.h>


#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/ScrollViewRefreshHeader.h"
#include "files/screens/NewFolderViewController.h"
#include "files/screens/PathPickerViewController.h"
#include "files/screens/PickerWorkerCloud.h"
#include "files/screens/oper_screens_support.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace {

// Drives the folder chooser through its screen: open() presents it over the browser's navigation
// controller, rows are tapped by title, and each folder the confirm callback hands back is
// appended to chosen. The emulator's request log tells when a level was listed and with what
// parameters. Two tests go below the screen and use PickerWorkerCloud directly, for its index
// rules and for listings that answer late. The clipboard lives in FileSystemManager's shared
// instance, and what it holds decides which folders can be entered.
constexpr const char* kListPath = "/listFiles.action";

template <class Base>
class PathPickerFixture : public operscreens::ScreensFixture<Base> {
protected:
    void SetUp() override {
        operscreens::ScreensFixture<Base>::SetUp();
        // Alpha comes first because its id is the parent of the next two. ensureFolder() empties
        // the request log after making a folder, which the test that counts listings relies on.
        alpha = this->ensureFolder("Alpha");
        beta = this->ensureFolder("Beta", alpha);
        this->ensureFolder("Gamma", alpha);
    }

    void TearDown() override {
        // The clipboard belongs to the shared instance and would otherwise carry over into the
        // next test.
        FileSystemManager::instance().resetCopyCutFileList();
        operscreens::ScreensFixture<Base>::TearDown();
    }

    // Presents the chooser on the personal cloud and leaves it in picker once the first listing is
    // answered. A failed ASSERT returns from this helper only, not from the calling test.
    void open() {
        auto param = std::make_shared<PathPickerParam>();
        param->prefix = "移动到：";
        param->buttonText = "移动（2）";
        param->pickerWorker = PathPicker::pickerWorkerWithCloudFolder(nullptr);
        PathPicker::pickPath(param, [this](std::shared_ptr<CARespFile> folder) { chosen.push_back(std::move(folder)); });
        settleUi();
        picker = std::dynamic_pointer_cast<PathPickerViewController>(this->navigation->presentedViewController());
        ASSERT_TRUE(picker);
    }

    // Lets animations, list answers and the operator bar's delay run.
    void settleUi() {
        this->ui.advance(0.5);
        this->settle();
        this->ui.advance(0.5);
    }

    void tapRow(const std::string& name) {
        this->ui.tap(name);
        settleUi();
    }

    // The cast gives null while another page, such as the one for a new folder, is on top.
    std::shared_ptr<PathPickerListController> topList() const {
        return std::dynamic_pointer_cast<PathPickerListController>(picker->listNavigationController->topViewController());
    }

    // The folder names of the top list's rows, in order.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& row : topList()->pathPickerListWorker->sourceList())
            names.push_back(std::static_pointer_cast<PathPickerDisplayData>(row)->folderName);
        return names;
    }

    std::int64_t alpha = 0, beta = 0;
    std::shared_ptr<PathPickerViewController> picker;
    std::vector<std::shared_ptr<CARespFile>> chosen;
};

using PathPickerTest = PathPickerFixture<browsertest::BrowserTest>;
using TabletPathPickerTest = PathPickerFixture<browsertest::TabletBrowserTest>;

// The root is answered with a folder object like any other: id -11, under the name shown in the
// path.
TEST_F(PathPickerTest, ConfirmingWithoutEnteringAFolderReturnsTheRoot) {
    open();
    EXPECT_EQ(picker->operatorLabel->text(), "移动到：");
    EXPECT_EQ(picker->pathName->text(), "云盘");
    EXPECT_FALSE(picker->operatorView->isHidden());
    EXPECT_EQ(topList()->title(), "云盘");
    EXPECT_TRUE(ui.findByText("Alpha"));
    // Rendered: the operator bar under the list with its confirm button.
    const auto confirm = ui.findByText("移动（2）");
    ASSERT_TRUE(confirm);
    const auto list = picker->listNavigationController->view();
    EXPECT_LE(list->frame().maxY(), picker->operatorView->frame().y());
    const auto bar = picker->operatorView->convertRectToView(picker->operatorView->bounds(), window.get());
    const auto button = confirm->convertRectToView(confirm->bounds(), window.get());
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {bar.x() + 5, bar.y() + 40}),
                                       platform::Color::rgb(248, 248, 248)));
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {button.x() + 5, button.midY()}),
                                       platform::Color::rgb(23, 107, 175)));

    ui.tap("移动（2）");
    settleUi();
    EXPECT_FALSE(navigation->presentedViewController());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->fileId, -11);
    EXPECT_EQ(chosen[0]->fileName, "云盘");
}

TEST_F(PathPickerTest, EachLevelListsItsFoldersOnceAndThePathFollows) {
    // The count is the running total since the log was last cleared, so each level entered must
    // add exactly one request. lastParam() reads the newest request, which must be the one for the
    // folder just entered.
    const auto expectListing = [&](std::int64_t folder, int count) {
        EXPECT_EQ(server().requestCount(kListPath), count);
        EXPECT_EQ(operscreens::lastParam(server(), kListPath, "folderId"), std::to_string(folder));
        EXPECT_EQ(operscreens::lastParam(server(), kListPath, "pageSize"), "5000");
        EXPECT_EQ(operscreens::lastParam(server(), kListPath, "pageNum"), "1");
        EXPECT_EQ(operscreens::lastParam(server(), kListPath, "fileType"), "2");
    };
    open();
    expectListing(-11, 1);
    tapRow("Alpha");
    expectListing(alpha, 2);
    tapRow("Beta");
    expectListing(beta, 3);
    EXPECT_EQ(picker->pathName->text(), "云盘/Alpha/Beta");
    EXPECT_EQ(topList()->title(), "Beta");

    // Back one level: the parent's title and path again, without listing it again.
    ui.tap("返回");
    settleUi();
    EXPECT_EQ(topList()->title(), "Alpha");
    EXPECT_EQ(picker->pathName->text(), "云盘/Alpha");
    EXPECT_EQ(server().requestCount(kListPath), 3);

    ui.tap("移动（2）");
    settleUi();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->fileId, alpha);
}

// A refusal leaves the chooser as it was: a notice appears and no controller is pushed, so the
// stack still holds the root list alone.
TEST_F(PathPickerTest, AFolderOnTheClipboardCannotBeEntered) {
    auto onClipboard = std::make_shared<CARespFile>();
    onClipboard->fileId = alpha;
    onClipboard->fileName = "Alpha";
    const CAFileList clipboard{onClipboard};
    ASSERT_TRUE(FileSystemManager::instance().cutFiles(&clipboard, emu::kRootFolder, 0));
    open();
    tapRow("Alpha");
    EXPECT_TRUE(ui.findByText("不能移动到文件目录、子目录或群空间"));
    EXPECT_EQ(topList()->title(), "云盘");
    EXPECT_EQ(picker->listNavigationController->viewControllers().size(), 1u);
    // tapRow() has already let 1 second pass with the notice still up; 1.5 more must be enough to
    // remove it.
    ui.advance(1.5);
    EXPECT_FALSE(ui.findByText("不能移动到文件目录、子目录或群空间"));
    // Another folder can.
    tapRow("Paged");
    EXPECT_EQ(topList()->title(), "Paged");
}

// isCannotPushVC() is asked directly, with folders that exist only here. The record is in group
// space 7 and the folder in 3, so the rule does not depend on both being in the same one.
TEST_F(PathPickerTest, AGroupSpaceRecordOnTheClipboardForbidsGroupSpaceFoldersOnly) {
    auto groupRecord = std::make_shared<CARespFile>();
    groupRecord->fileId = 987654;
    groupRecord->groupSpaceId = 7;
    FileSystemManager::instance().helper()->setAcopyCutFileList({groupRecord});
    open();
    CARespFile groupFolder;
    groupFolder.fileId = 1;
    groupFolder.groupSpaceId = 3;
    CARespFile personal;
    personal.fileId = alpha;
    EXPECT_TRUE(picker->isCannotPushVC(groupFolder));
    EXPECT_FALSE(picker->isCannotPushVC(personal));
    FileSystemManager::instance().resetCopyCutFileList();
    EXPECT_FALSE(picker->isCannotPushVC(groupFolder));
}

TEST_F(PathPickerTest, ANewFolderIsEnteredAndTheParentsRowsFollowTheSourcesOrder) {
    open();
    tapRow("Alpha");
    // Taken before the folder is made, because the expected rows are the old order, whatever it
    // is, with Delta put in front.
    auto rowsBefore = rowNames();
    EXPECT_EQ(rowsBefore.size(), 2u);
    ui.tap("新建文件夹");
    settleUi();
    const auto newFolder = std::dynamic_pointer_cast<NewFolderViewController>(
        picker->listNavigationController->topViewController());
    ASSERT_TRUE(newFolder);
    EXPECT_TRUE(picker->operatorView->isHidden());
    ui.typeText(*newFolder->folderName, "Delta");
    ui.tap("确定");
    settleUi();
    // Entered at once, the path and the bar back.
    EXPECT_EQ(topList()->title(), "Delta");
    EXPECT_EQ(picker->pathName->text(), "云盘/Alpha/Delta");
    EXPECT_FALSE(picker->operatorView->isHidden());

    // Back in Alpha the new folder is the first row, and each row enters the folder it shows.
    ui.tap("返回");
    settleUi();
    rowsBefore.insert(rowsBefore.begin(), "Delta");
    EXPECT_EQ(rowNames(), rowsBefore);
    // Delta moved the older rows down by one, so a row at index 1 is now at 2. If the shown rows
    // and the worker's folders fell out of step, this tap would enter another folder than Gamma.
    tapRow("Gamma");
    EXPECT_EQ(topList()->title(), "Gamma");
    EXPECT_EQ(picker->pathName->text(), "云盘/Alpha/Gamma");
    ui.tap("移动（2）");
    settleUi();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->fileName, "Gamma");
    EXPECT_EQ(chosen[0]->fileId, folderId("Gamma", alpha));
}

TEST_F(PathPickerTest, CancelClosesWithoutAnswerAndAListingErrorListsAgainOnPull) {
    // Only the first listing fails, so the pull after it succeeds. Until then isLoaded is false
    // and the list has no rows.
    server().failNextRequests(kListPath, 1, "InternalError", 500);
    open();
    EXPECT_FALSE(topList()->isLoaded);
    EXPECT_TRUE(rowNames().empty());
    topList()->refreshHeader->startRefresh();
    settleUi();
    EXPECT_TRUE(topList()->isLoaded);
    EXPECT_FALSE(rowNames().empty());
    ui.tap("取消");
    settleUi();
    EXPECT_FALSE(navigation->presentedViewController());
    // Cancel does not call the callback at all; even a call with a null folder would show up here
    // as an entry.
    EXPECT_TRUE(chosen.empty());
}

// Runs without the browser fixture: the root gets its children by hand, so no listing has to be
// answered.
TEST(PickerWorkerCloudTest, AddFolderAndEnterFolderFollowTheCurrentList) {
    auto worker = std::static_pointer_cast<PickerWorkerCloud>(PickerWorker::pickerWorker(nullptr));
    const auto root = worker->getCurrentFolderObject();
    ASSERT_EQ(root->fileId, -11);
    for (std::int64_t id : {5, 6}) {
        auto child = std::make_shared<CARespFile>();
        child->fileId = id;
        child->fileName = "c" + std::to_string(id);
        root->fileList.push_back(child);
    }
    auto existing = std::make_shared<CARespFile>();
    existing->fileId = 6;
    // Folders are matched by id, not by object: the list is 5, 6, so a new object with id 6 is
    // found at index 1 and not added again.
    EXPECT_EQ(worker->addFolder(existing), 1);
    auto fresh = std::make_shared<CARespFile>();
    fresh->fileId = 9;
    fresh->fileName = "new";
    // An unknown folder goes to the front and the result is its index, 0. The list is now 9, 5, 6.
    EXPECT_EQ(worker->addFolder(fresh), 0);
    EXPECT_EQ(root->fileList.front(), fresh);
    // Three entries make 0 to 2 the valid indexes. 3 and -1 are refused and the worker stays at
    // the root, so entering 0 next still gives a path directly below it.
    EXPECT_FALSE(worker->enterFolder(3));
    EXPECT_FALSE(worker->enterFolder(-1));
    EXPECT_TRUE(worker->enterFolder(0));
    EXPECT_EQ(worker->getParentDirName(), "云盘/new");
    EXPECT_EQ(worker->getCurrentFolder()->folderName, "new");
    worker->goBack();
    // The first step returns to the root and the second leaves it, after which no folder is
    // current.
    worker->goBack();
    // No current folder: the listing fails at once with 2003.
    struct Answer : ListPathCallback {
        void listPathResult(const PathPickerDisplayList&) override { ++results; }
        void onError(const platform::Error& error) override { code = error.code; }
        int results = 0;
        std::int64_t code = 0;
    };
    const auto answer = std::make_shared<Answer>();
    worker->refresh(answer);
    // Read straight after refresh(), with no run of the main loop, so the error must arrive during
    // the call.
    EXPECT_EQ(answer->code, 2003);
    EXPECT_EQ(answer->results, 0);
    EXPECT_EQ(worker->addFolder(fresh), PickerWorker::kNotFound);
}

TEST_F(PathPickerTest, ALateListingOfAFolderTheUserLeftIsDropped) {
    struct Answer : ListPathCallback {
        void listPathResult(const PathPickerDisplayList& rows) override { results.push_back(rows.size()); }
        void onError(const platform::Error&) override { ++errors; }
        std::vector<std::size_t> results;
        int errors = 0;
    };
    auto worker = std::static_pointer_cast<PickerWorkerCloud>(PickerWorker::pickerWorker(nullptr));
    const auto rootAnswer = std::make_shared<Answer>();
    worker->refresh(rootAnswer);
    settle();
    const auto root = worker->getCurrentFolderObject();
    ASSERT_EQ(rootAnswer->results.size(), 1u);
    // The row is looked up by id because its position depends on the other folders at the root.
    // Were Alpha missing, the index would stay -1, which enterFolder() refuses.
    std::int64_t index = -1;
    for (std::size_t i = 0; i < root->fileList.size(); ++i)
        if (root->fileList[i]->fileId == alpha) index = static_cast<std::int64_t>(i);
    ASSERT_TRUE(worker->enterFolder(index));
    // Kept so that Alpha's own list can be examined after the worker has gone back: a late answer
    // must reach neither the callback nor this object.
    const auto left = worker->getCurrentFolderObject();

    // Alpha is asked for, then left before its answer comes: the answer lands nowhere.
    const auto late = std::make_shared<Answer>();
    worker->refresh(late);
    worker->goBack();
    settle();
    EXPECT_TRUE(late->results.empty());
    EXPECT_TRUE(left->fileList.empty());
    EXPECT_EQ(worker->getCurrentFolderObject(), root);

    // Asked for while current, Alpha keeps its sub-folders.
    ASSERT_TRUE(worker->enterFolder(index));
    const auto answer = std::make_shared<Answer>();
    worker->refresh(answer);
    settle();
    ASSERT_EQ(answer->results.size(), 1u);
    EXPECT_GE(answer->results[0], 2u);
    // left was taken on the first visit, so this also shows that entering Alpha again uses the
    // same folder object.
    EXPECT_EQ(left->fileList.size(), answer->results[0]);
}

// With a folder entered, the operator bar still spans the landscape window and ends at its bottom
// edge.
TEST_F(TabletPathPickerTest, TheChooserWalksDownAndConfirmsOnTheTablet) {
    open();
    tapRow("Alpha");
    EXPECT_EQ(picker->pathName->text(), "云盘/Alpha");
    const auto bar = picker->operatorView->convertRectToView(picker->operatorView->bounds(), window.get());
    EXPECT_DOUBLE_EQ(bar.maxY(), window->bounds().height());
    EXPECT_DOUBLE_EQ(bar.width(), window->bounds().width());
    ui.tap("移动（2）");
    settleUi();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->fileId, alpha);
}

}  // namespace
