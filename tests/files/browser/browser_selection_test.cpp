// The file browser's selection and editing operations against the emulator: the operation bar
// for a selection, the batch limit and the delete confirmation, copy refusals, paste into the
// source folder, and the new-folder name check.
#include <gtest/gtest.h>

#include <vector>

#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

namespace browsertest {
namespace {

using Tags = std::vector<std::int64_t>;

std::shared_ptr<CARespFile> selRecord(std::int64_t id, const std::string& name, bool isFile,
                                      std::int64_t groupSpaceId = 0) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    if (isFile) file->md5 = "0123456789abcdef0123456789abcdef";
    file->groupSpaceId = groupSpaceId;
    return file;
}

class BrowserSelectionTest : public BrowserTest {
protected:
    // A shown screen of an empty folder whose list is `list`.
    std::shared_ptr<FileBrowserController> showList(std::int64_t folder, const CAFileList& list) {
        auto screen = show(folder);
        postList(folder, 0, list);
        settle();
        EXPECT_EQ(screen->fileLists.size(), list.size());
        return screen;
    }

    // Toggles the rows (1-based, as the table shows them) as taps on their select buttons would.
    static void toggle(FileBrowserController& screen, std::initializer_list<std::int64_t> rows) {
        for (const std::int64_t row : rows) {
            const auto path = FileBrowserController::getIndexPathWithIndex(row);
            screen.myTableView->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle, false);
            auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen.myTableView->cellForRowAtIndexPath(path));
            ASSERT_NE(cell, nullptr) << "row " << row;
            screen.clickSelectAtCell(*cell, path);
        }
    }

    // Selects the first `count` rows without cells (as select-all does for rows off screen).
    static void selectFirst(FileBrowserController& screen, std::size_t count) {
        screen.setFbState(1);
        screen.selectedIndexPaths.clear();
        for (std::size_t i = 1; i <= count; ++i)
            screen.selectedIndexPaths.push_back(FileBrowserController::getIndexPathWithIndex(static_cast<std::int64_t>(i)));
    }

    // Answers the next modal question with the button index, once the question is on screen.
    static void answerNextQuestion(std::int64_t index) {
        platform::RunLoop::main().post([index] {
            const auto alerts = platform::ui::AlertView::visibleAlerts();
            ASSERT_FALSE(alerts.empty());
            alerts.back()->dismissWithClickedButtonIndex(index, false);
        });
    }

    static CAFileList manyFiles(int count) {
        CAFileList list;
        for (int i = 0; i < count; ++i) list.push_back(selRecord(900000 + i, "f" + std::to_string(i) + ".txt", true));
        return list;
    }
};

TEST_F(BrowserSelectionTest, TheOperationBarShowsWhatTheSelectionAllowsInBarOrder) {
    const CAFileList list{selRecord(501, "a.txt", true), selRecord(502, "b.txt", true), selRecord(503, "Sub", false),
                          selRecord(504, "Group", false, 77)};
    struct Case {
        std::int64_t folder;
        std::initializer_list<std::int64_t> rows;
        Tags shown;
    };
    const Case cases[] = {
        {folderId("Paged"), {1, 2}, {15, 4, 30, 0}},               // two files
        {folderId("Paged"), {3}, {13, 4, 30, 3, 26, 0}},           // one ordinary folder
        {folderId("Paged"), {1}, {13, 15, 4, 30, 3, 0}},           // one file
        {folderId("Paged"), {4}, {13, 30, 3, 27, 0}},              // a group space: cancel, and no private space
        {-10, {1, 2}, {15, 30, 0}},                                // inside the private space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto screen = showList(c.folder, list);
        toggle(*screen, c.rows);
        EXPECT_EQ(screen->fbState(), 1);
        EXPECT_TRUE(screen->isEditing());
        EXPECT_TRUE(screen->reloading);   // the refresh header is off while selecting
        EXPECT_EQ(screen->shownOptionTags(), c.shown);
        for (const auto& item : screen->optionItems)   // every item wears its bar image
            if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(item->customView()))
                EXPECT_FALSE(button->image().isNull()) << button->tag();
        // Toggling every row off returns to normal browsing with the refresh header back.
        toggle(*screen, c.rows);
        EXPECT_EQ(screen->fbState(), 0);
        EXPECT_FALSE(screen->isEditing());
        EXPECT_FALSE(screen->reloading);
        EXPECT_TRUE(screen->selectedIndexPaths.empty());
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(BrowserSelectionTest, SelectAllTakesEveryRealEntryButNotThePrivateSpace) {
    const auto screen = open(FileBrowserController::kRootFolderId);
    ASSERT_GE(screen->fileLists.size(), 2u);
    ASSERT_EQ(screen->fileLists.front()->fileId, FileBrowserController::kSecurityFileId);
    screen->setFbState(1);
    screen->toolbarItemClicked(FileBrowserController::kOpSelectAll, nullptr);
    std::size_t real = 0;
    for (const auto& file : screen->fileLists) real += file->fileId > 0 ? 1 : 0;
    EXPECT_EQ(screen->selectedIndexPaths.size(), real);
    for (const auto& file : screen->getSelectFiles()) EXPECT_GT(file->fileId, 0);
}

// On a phone the blue header over the screen's top while selecting says how many entries are
// selected, selects them all and leaves the selection with its own buttons.
TEST_F(BrowserSelectionTest, ThePhoneSelectionHeaderCountsSelectsAllAndCancels) {
    const CAFileList list{selRecord(501, "a.txt", true), selRecord(502, "b.txt", true), selRecord(503, "Sub", false)};
    const auto screen = showList(folderId("Paged"), list);
    ASSERT_TRUE(screen->bgHeaderView && screen->selectSumTxt);
    EXPECT_TRUE(screen->bgHeaderView->isHidden());
    toggle(*screen, {2});
    ASSERT_FALSE(screen->bgHeaderView->isHidden());
    EXPECT_EQ(screen->bgHeaderView->backgroundColor(), platform::Color::rgb(43, 132, 206));
    EXPECT_TRUE(screen->selectSumTxt->isDescendantOfView(screen->bgHeaderView.get()));
    EXPECT_EQ(screen->selectSumTxt->text(), "已选1项");
    ui.tap("全选");
    EXPECT_EQ(screen->selectedIndexPaths.size(), list.size());
    EXPECT_EQ(screen->selectSumTxt->text(), "已选3项");
    EXPECT_EQ(screen->fbState(), 1);
    keepRender("browser-selection-header.png");
    ui.tap("取消");
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    EXPECT_TRUE(screen->bgHeaderView->isHidden());
}

TEST_F(BrowserSelectionTest, DeleteRefusesOver200AndAsksBeforeSendingOneBatch) {
    const std::int64_t folder = folderId("Thirty");
    const auto screen = showList(folder, manyFiles(201));

    // 201: only the toast; nothing asked, nothing sent, still selecting.
    selectFirst(*screen, 201);
    server().clearRequests();
    screen->toolbarItemClicked(FileBrowserController::kOpDelete, nullptr);
    EXPECT_NE(ui.findByText("单次最多只能删除200个文件哦~"), nullptr) << ui.outline();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(screen->fbState(), 1);
    ui.advance(3);
    EXPECT_EQ(ui.findByText("单次最多只能删除200个文件哦~"), nullptr);

    // 200, "取消": nothing sent, back to normal browsing.
    selectFirst(*screen, 200);
    answerNextQuestion(0);
    screen->deleteFiles();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 0);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->indexPaths_copy.empty());

    // 200, "确定": one batch, the rows marked by id.
    selectFirst(*screen, 200);
    platform::RunLoop::main().post([] {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.back()->message(), "是否确定删除所选文件");
        EXPECT_EQ(alerts.back()->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alerts.back()->buttonTitleAtIndex(1), "确定");
    });
    answerNextQuestion(1);
    screen->deleteFiles();
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 1);
    EXPECT_EQ(server().lastRequest("/batchDeleteFile.action")->method, "POST");
    EXPECT_EQ(screen->fbState(), 0);
}

// Closing every alert (as the alert registry does at sign-out) dismisses with the cancel index.
TEST_F(BrowserSelectionTest, ADeleteQuestionClosedFromOutsideEndsAsCancel) {
    const auto screen = showList(folderId("Thirty"), manyFiles(2));
    selectFirst(*screen, 2);
    server().clearRequests();
    platform::RunLoop::main().post([] {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    });
    screen->deleteFiles();
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 0);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(BrowserSelectionTest, CopyRefusesFoldersAndPasteRefusesTheSourceFolder) {
    const std::int64_t folder = folderId("TwentyNine");
    const CAFileList list{selRecord(601, "a.txt", true), selRecord(602, "Sub", false)};
    const auto screen = showList(folder, list);
    toggle(*screen, {1, 2});
    screen->toolbarItemClicked(FileBrowserController::kOpCopy, nullptr);
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back()->message(), "暂不支持文件夹的复制");
    alerts.back()->dismiss();
    EXPECT_EQ(screen->fbState(), 1);

    // A file alone is copied: the paste bar shows, but not here in the source folder.
    toggle(*screen, {2});
    screen->copyFiles();
    EXPECT_EQ(screen->fbState(), 2);
    EXPECT_EQ(screen->indexPaths_copy, (std::vector<std::int64_t>{601}));
    EXPECT_EQ(screen->shownOptionTags(), (Tags{17, 18}));
    EXPECT_NE(ui.findByText("粘贴"), nullptr) << ui.outline();
    server().clearRequests();
    screen->toolbarItemClicked(FileBrowserController::kOpPaste, nullptr);
    alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back()->message(), "请选择需要粘贴的文件");
    alerts.back()->dismiss();
    EXPECT_EQ(screen->fbState(), 2);
    screen->toolbarItemClicked(FileBrowserController::kOpCancelPaste, nullptr);
    EXPECT_EQ(screen->fbState(), 0);
    FileSystemManager::instance().resetCopyCutFileList();
}

TEST_F(BrowserSelectionTest, ANewFolderNamedLikeAListedFolderIsRefusedLikeAFileIsSent) {
    const std::int64_t folder = folderId("Paged");
    const CAFileList list{selRecord(701, "Taken", false), selRecord(702, "Name.txt", true)};
    const auto screen = showList(folder, list);
    ASSERT_NE(screen->renameviewCtrl, nullptr);
    screen->createFolder();
    ui.advance(1);
    ASSERT_NE(screen->renameviewCtrl->textNewName, nullptr);
    EXPECT_EQ(screen->renameviewCtrl->actionSheetTag, 1);
    server().clearRequests();

    screen->renameviewCtrl->textNewName->setText("Taken");
    screen->RenameViewReturn(true);
    settle();
    EXPECT_NE(ui.findByText("此文件名已经存在,请重新输入!"), nullptr) << ui.outline();
    EXPECT_EQ(server().requestCount("/createFolder.action"), 0);
    // The panel comes back with the name as typed, to be changed.
    EXPECT_NE(screen->renameviewCtrl->customAlert, nullptr);
    EXPECT_EQ(screen->renameviewCtrl->textNewName->text(), "Taken");

    screen->renameviewCtrl->textNewName->setText("Name.txt");
    screen->RenameViewReturn(true);
    settle();
    EXPECT_EQ(server().requestCount("/createFolder.action"), 1);
    screen->renameviewCtrl->dismissViewController();
}

}  // namespace
}  // namespace browsertest
