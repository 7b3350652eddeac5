// The move-target screens against the emulator: each level lists its sub-folders in one request,
// refuses to open a folder on the clipboard, refuses to move into the source folder, and follows
// the move's answer (closing the flow, or staying with the clipboard a cut again).
#include <gtest/gtest.h>

#include <string>

#include "files/browser/MoveFileViewController.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "platform/ui/progress_hud.h"

namespace browsertest {
namespace {

// Drives the move flow from a browser screen and checks it by what the server received. Request
// counts run from the last clearRequests(), so a test that expects an exact number depends on
// where that call was made.
class MoveScreenTest : public BrowserTest {
protected:
    // Selects the rows named (as the select buttons would) and taps the move item.
    std::shared_ptr<MoveFileViewController> moveSelection(FileBrowserController& screen,
                                                          std::initializer_list<std::string> names) {
        for (const auto& name : names) {
            const std::int64_t row = screen.getIndexFromFileById(idOf(screen, name));
            // idOf() gives 0 for a name that is not listed, and a file's row is expected above 0,
            // so a missing name shows up here with its text.
            EXPECT_GT(row, 0) << name;
            const auto path = FileBrowserController::getIndexPathWithIndex(row);
            // The row is scrolled to first, because selecting needs its actual cell. If there is
            // no such cell the helper returns null, which callers catch with ASSERT_NE.
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(ui.scrollToRow(*screen.myTableView, path));
            if (!cell) return nullptr;
            screen.clickSelectAtCell(*cell, path);
        }
        // Dropped just before the tap, so the listing the browser screen made for itself is not
        // counted with the move screen's.
        server().clearRequests();
        screen.toolbarItemClicked(FileBrowserController::kOpMove, nullptr);
        ui.advance(1);
        settle();
        return presentedMoveScreen();
    }

    // Returns the top of the presented stack, so after a folder is opened this is the deeper
    // level, not the first. It is null when nothing is presented or the top is another kind of
    // screen.
    std::shared_ptr<MoveFileViewController> presentedMoveScreen() {
        const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(
            navigation->presentedViewController());
        return presented ? std::dynamic_pointer_cast<MoveFileViewController>(presented->topViewController()) : nullptr;
    }

    // The first match wins if a name occurs twice. The value 0 stands for "not listed", which
    // callers test for.
    static std::int64_t idOf(FileBrowserController& screen, const std::string& name) {
        for (const auto& file : screen.fileLists)
            if (file->fileName == name) return file->fileId;
        return 0;
    }

    // The folder-list request's parameter.
    std::string listParam(const char* name) {
        // Tells two failures apart: "none" when no list request was made, an empty string when the
        // request lacked the parameter.
        const auto request = server().lastRequest("/listFiles.action");
        return request ? request->param(name).value_or("") : "none";
    }

    // The count of one also proves that no second page was asked for. Parameters are compared as
    // text, hence std::to_string.
    void expectOneFolderPage(std::int64_t folder) {
        EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
        EXPECT_EQ(listParam("folderId"), std::to_string(folder));
        EXPECT_EQ(listParam("pageNum"), "1");
        EXPECT_EQ(listParam("pageSize"), "5000");
        EXPECT_EQ(listParam("fileType"), "2");
    }
};

TEST_F(MoveScreenTest, EachLevelListsItsFoldersAndTheClipboardsFolderIsNotOpened) {
    const auto root = open(FileBrowserController::kRootFolderId);
    const auto move = moveSelection(*root, {"Thirty"});
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->navigationItem()->title(), "Aurin云");
    expectOneFolderPage(FileBrowserController::kRootFolderId);
    for (const auto& file : move->fileLists) EXPECT_FALSE(file->isFile()) << file->fileName;
    // The later steps tap this folder, so the test stops here if it is not listed.
    ASSERT_NE(idOf(*move, "Paged"), 0);
    expectFirstFolderRightBelowTheBar(*move);
    EXPECT_FALSE(move->fileOperMaskView->isHidden());
    EXPECT_NE(ui.findByText("移动到此处"), nullptr) << ui.outline();
    // Writes a picture when the variable is set; the checks are the same either way.
    if (const char* dir = std::getenv("CV_SCREENSHOT_DIR")) ui.saveScreenshot(std::string(dir) + "/move-target.png");

    // The folder being moved is refused with the phone's text.
    const auto presented = std::static_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
    // Zeroes the count so that the 0 expected below speaks for this tap alone. A stack still one
    // level deep shows that nothing was pushed.
    server().clearRequests();
    ui.tap("Thirty");
    ui.advance(1);
    EXPECT_NE(ui.findByText("不能移动到文件目录、子目录或群空间"), nullptr) << ui.outline();
    EXPECT_EQ(presented->viewControllers().size(), 1u);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
    ui.advance(3);

    // Move-here in the folder the clipboard came from is refused; nothing is sent.
    move->moveToHereBtn_MoveFile();
    EXPECT_NE(ui.findByText("不能移动到文件目录或者子目录"), nullptr) << ui.outline();
    EXPECT_EQ(server().requestCount("/moveFolder.action"), 0);
    ui.advance(3);

    // Another folder opens its own level with the same single request; moving there closes the flow.
    ui.tap("Paged");
    ui.advance(1);
    settle();
    ASSERT_EQ(presented->viewControllers().size(), 2u);
    const auto deeper = std::dynamic_pointer_cast<MoveFileViewController>(presented->topViewController());
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->navigationItem()->title(), "Paged");
    expectOneFolderPage(folderId("Paged"));
    EXPECT_TRUE(deeper->fileLists.empty());   // only files below it

    deeper->moveToHereBtn_MoveFile();
    // Looked at before settle(), while the move's answer is still outstanding; the progress view
    // belongs to that wait.
    ASSERT_NE(deeper->waitProgHub, nullptr);
    EXPECT_EQ(deeper->waitProgHub->labelText(), "正在移动文件");
    settle();
    // The request depends on the selection: one folder goes to this address, while the two files
    // in the next test go to "/batchMoveFile.action".
    EXPECT_EQ(server().requestCount("/moveFolder.action"), 1);
    EXPECT_NE(ui.findByText("移动文件成功"), nullptr) << ui.outline();
    ui.advance(1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_NE(folderId("Thirty", folderId("Paged")), 0);   // the server moved it
}

TEST_F(MoveScreenTest, AnExistingNameClosesTheFlowAndAFailureKeepsItOpenWithTheCutRestored) {
    const std::int64_t source = folderId("TwentyNine");
    const std::int64_t target = folderId("Paged");
    const auto screen = open(source);

    struct Case {
        const char* error;
        const char* toast;
        bool closes;
    };
    // The order matters. The first error leaves the flow open, so the second round reuses the
    // presented screen and the same clipboard; the second error then closes it.
    for (const Case& c : {Case{"InternalError", "移动文件失败", false}, Case{"FileAlreadyExists", "移动文件已存在", true}}) {
        SCOPED_TRACE(c.error);
        auto move = presentedMoveScreen();
        // Runs in the first round, when nothing is presented yet. It also clears the requests for
        // that round's count.
        if (!move) move = moveSelection(*screen, {"p00.txt", "p01.txt"});
        ASSERT_NE(move, nullptr);
        ui.tap("Paged");
        ui.advance(1);
        settle();
        const auto level = presentedMoveScreen();
        ASSERT_EQ(level->currentFolderId, target);
        // Armed for one request right before the move, so this move gets the error and the next
        // round starts without it.
        server().failNextRequests("/batchMoveFile.action", 1, c.error);
        level->moveToHereBtn_MoveFile();
        settle();
        EXPECT_EQ(server().requestCount("/batchMoveFile.action"), 1);
        EXPECT_NE(ui.findByText(c.toast), nullptr) << ui.outline();
        ui.advance(1);
        EXPECT_EQ(navigation->presentedViewController() == nullptr, c.closes);
        if (!c.closes) {
            // Still on the target level, the progress gone and the clipboard a cut again.
            EXPECT_EQ(presentedMoveScreen(), level);
            // Passes whether the level dropped its progress view or merely detached it.
            EXPECT_EQ(level->waitProgHub ? level->waitProgHub->superview() : nullptr, nullptr);
            EXPECT_TRUE(FileSystemManager::instance().helper()->copyCutIsCutOperation());
            // Returns to the first level, where "Paged" can be tapped again, and the clear below
            // makes the next round's count start from zero.
            ui.back();
            ui.advance(1);
            server().clearRequests();
        }
        ui.advance(3);
    }
    // Neither refused move took a row out of the source screen: the 29 entries are still listed.
    EXPECT_EQ(screen->fileLists.size(), 29u);
}

TEST_F(MoveScreenTest, ClosingFromADeeperLevelClosesTheWholeFlow) {
    const auto screen = open(folderId("TwentyNine"));
    const auto move = moveSelection(*screen, {"p03.txt"});
    ASSERT_NE(move, nullptr);
    ui.tap("Paged");
    ui.advance(1);
    settle();
    // Called on the deeper level. Going back one step would leave the first level presented, so
    // the null check below shows that the whole stack was dismissed.
    presentedMoveScreen()->cancelBtn_MoveFile();
    ui.advance(1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(server().requestCount("/moveFile.action"), 0);
}

}  // namespace
}  // namespace browsertest
