// The tablet's private space on the table-based file manager: the code panel when the service has
// no safe-access session (and the label a cancelled panel leaves), the operations a selection is
// offered, and the move out of the private space with its 200-file limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/table_view.h"
#include "security/screens/SecurityListController.h"
#include "security/security_fixture.h"

namespace {

// Runs the private space on the tablet against files written straight into the emulator's store. A
// test adds its files and opens a session before openSpace(), because the screen loads its list as
// it opens; without a session that load ends in the code panel.
class TabletPrivateSpaceTest : public securitytest::SecurityFixture<browsertest::TabletBrowserTest> {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        clearFiles();   // the demo account's own private files too: the tests count rows
    }
    void TearDown() override {
        // The screens' leftovers go first, then the files, and the base last, since clearFiles()
        // still needs the data directory and the demo account.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        while (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
        clearFiles();
        SecurityFixture::TearDown();
    }
    // Empties the private folder and also takes out of the root what the tests moved or put there.
    // Recycling alone would leave the entries in the recycle bin, so a purge follows.
    void clearFiles() {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            for (const auto& entry : store.children(user->id, emu::kPrivateFolder)) store.recycle(user->id, entry.id, now);
            // rfind with position 0 is a prefix test: "secret1.txt" matches, "my secret.txt" does
            // not. The account's other root files stay, so a file that a test adds to the root
            // needs this prefix to be cleaned up.
            for (const auto& entry : store.children(user->id, emu::kRootFolder))
                if (entry.name.rfind("secret", 0) == 0) store.recycle(user->id, entry.id, now);
        });
        store.purge(user->id, std::nullopt);
    }
    void addPrivateFiles(int count) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            // The names run from secret0.txt upwards, and the times lie one second apart, so no
            // two files share a date. For 201 files the last is secret200.txt.
            for (int i = 0; i < count; ++i)
                store.addFile(user->id, emu::kPrivateFolder, "secret" + std::to_string(i) + ".txt", "x", false, now + i);
        });
    }
    void openSession() {
        emu::Store store(dataDir());
        // Writes the session into the store for the current session key, valid for 900 seconds or
        // 15 minutes, in place of requesting and entering a code.
        store.setSafeAccessUntil(APIUtil::getSessionKey().value_or(""), std::time(nullptr) + 900);
    }
    std::shared_ptr<SecurityListController_iPad> openSpace() {
        auto space = SecurityListController_iPad::initLoadFolderId(-10, -10);
        navigation->pushViewController(space, false);
        // The zero step lets the pushed screen begin its load, settle() waits for the answer, and
        // the last half second lets the rows or the code panel appear.
        ui.advance(0);
        settle();
        ui.advance(0.5);
        return space;
    }
    std::size_t privateCount() {
        // Opens the store anew on each call, so a polling caller sees the service's present state
        // and not the rows the screen still holds.
        emu::Store store(dataDir());
        return store.children(store.userByLogin(browsertest::kLogin)->id, emu::kPrivateFolder).size();
    }
};

TEST_F(TabletPrivateSpaceTest, WithoutASessionTheCodePanelOpensAndItsCancelLeavesNoAccess) {
    const auto space = openSpace();
    EXPECT_EQ(space->title(), "私密空间");
    ASSERT_EQ(UICustomModalManager::instance().modalVCArr().size(), 1u);
    ASSERT_NE(space->codePanel, nullptr);
    // The panel is not merely laid over the files: nothing has been loaded behind it.
    EXPECT_TRUE(space->fileLists.empty());
    keepRender("private_space_code_tablet.png");
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
    EXPECT_FALSE(space->emptyLabel->isHidden());
    EXPECT_EQ(space->emptyLabel->text(), "无访问权限");
}

TEST_F(TabletPrivateSpaceTest, SelectingEveryRowOffersCancelSelectAll) {
    addPrivateFiles(3);
    openSession();
    const auto space = openSpace();
    ASSERT_EQ(space->fileLists.size(), 3u);
    // The live session alone permits the gate; no code was entered in this test.
    EXPECT_TRUE(SecurityVerify::instance().isPermitted());
    keepRender("private_space_tablet.png");
    // Browsing, the tool bar sorts by kind, size and date beside an imageless left item.
    const auto& normal = space->myToolbar->items();
    std::shared_ptr<platform::ui::SegmentedControl> sort;
    // Items without a custom view give a null pointer, which the cast passes on as null, so they
    // need no check of their own here.
    for (const auto& item : normal)
        if (const auto control = std::dynamic_pointer_cast<platform::ui::SegmentedControl>(item->customView())) sort = control;
    ASSERT_NE(sort, nullptr);
    ASSERT_EQ(sort->numberOfSegments(), 3);
    EXPECT_EQ(sort->titleForSegmentAtIndex(0), "种类");
    EXPECT_EQ(sort->titleForSegmentAtIndex(1), "大小");
    EXPECT_EQ(sort->titleForSegmentAtIndex(2), "日期");
    const auto left = std::dynamic_pointer_cast<platform::ui::Button>(normal.front()->customView());
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->image());
    // Editing, the centre item takes files out of the private space.
    const auto editing = space->toolbarEditingItems();
    // The custom view has to be tested before its tag is read, as an item need not have one.
    const auto centre = std::find_if(editing.begin(), editing.end(), [](const auto& item) {
        return item->customView() && item->customView()->tag() == BaseFileController::kCenterItemTag;
    });
    ASSERT_NE(centre, editing.end());
    const auto centreButton = std::dynamic_pointer_cast<platform::ui::Button>((*centre)->customView());
    ASSERT_NE(centreButton, nullptr);
    EXPECT_TRUE(centreButton->image().isSame(platform::Image::named("toolbar_outsecurity.png")));
    space->setFbState(1);
    // One of the three files is selected, so there is still something left for "select all" to do.
    // Index path {0, 1} is the first file.
    space->selectedIndexPaths = {{0, 1}};
    auto tags = space->securityOperationTags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpUnlock), tags.end());
    space->selectAll();
    // The tags are asked for again because they depend on the selection. With all rows chosen, the
    // operation numbered one higher takes the place of "select all".
    tags = space->securityOperationTags();
    EXPECT_EQ(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll + 1), tags.end());
}

TEST_F(TabletPrivateSpaceTest, MoreThanTwoHundredFilesMoveNothingAndFewerMoveOut) {
    addPrivateFiles(201);
    openSession();
    const auto space = openSpace();
    // The list comes in pages, so further ones are loaded until all 201 files are there; with
    // fewer loaded the selection would not pass the limit. The second condition ends the loop when
    // the service has no more, and a short list then fails the assertion below.
    while (space->fileLists.size() < 201u && !space->_noHasMore) {
        space->moreloadTableViewDataSource();
        settle();
        ui.advance(0.5);
    }
    ASSERT_EQ(space->fileLists.size(), 201u);
    space->setFbState(1);
    space->selectAll();
    // 201 selected files are one over the limit. The refusal comes at once, with the message shown
    // and bUnlocking left false.
    space->toolbarItemClicked(FileBrowserController::kOpUnlock, nullptr);
    EXPECT_NE(ui.findByText(SecurityListController_iPad::kTooMany), nullptr);
    EXPECT_FALSE(space->bUnlocking);
    // Gives a move sent by mistake time to reach the store before the files are counted.
    settle();
    EXPECT_EQ(privateCount(), 201u);

    // Rows 1 and 2 are two files, well under the limit, so 201 - 2 = 199 must remain.
    space->selectedIndexPaths = {{0, 1}, {0, 2}};
    space->toolbarItemClicked(FileBrowserController::kOpUnlock, nullptr);
    EXPECT_TRUE(space->bUnlocking);
    ASSERT_TRUE(until([&] { return privateCount() == 199u; }));
    // The store changes before the screen has its answer, so the flag gets a wait of its own;
    // without it the test could end in the middle of a move.
    ASSERT_TRUE(until([&] { return !space->bUnlocking; }));
}

TEST_F(TabletPrivateSpaceTest, AMoveOutOntoATakenNameSaysTheFileExistsAndMovesNothing) {
    addPrivateFiles(2);
    {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        // The root gets its own secret1.txt with different content, which makes the name of one
        // private file taken.
        store.transaction([&] { store.addFile(user->id, emu::kRootFolder, "secret1.txt", "y", false, std::time(nullptr)); });
    }
    openSession();
    const auto space = openSpace();
    ASSERT_EQ(space->fileLists.size(), 2u);
    // Looked up by name, so the test does not depend on how the list is sorted.
    const auto taken = std::find_if(space->fileLists.begin(), space->fileLists.end(),
                                    [](const auto& file) { return file->fileName == "secret1.txt"; });
    ASSERT_NE(taken, space->fileLists.end());
    space->setFbState(1);
    // Row 0 is the list's spacer.
    space->selectedIndexPaths = {FileBrowserController::getIndexPathWithIndex(taken - space->fileLists.begin() + 1)};
    space->toolbarItemClicked(FileBrowserController::kOpUnlock, nullptr);
    EXPECT_TRUE(space->bUnlocking);
    // The flag has to clear after a refused move as well, not just after a completed one.
    ASSERT_TRUE(until([&] { return !space->bUnlocking; }));
    ASSERT_NE(space->progressHUD, nullptr);
    EXPECT_EQ(space->progressHUD->labelText(), "文件已经存在");
    settle();
    // Both private files are still there, the one with the taken name included.
    EXPECT_EQ(privateCount(), 2u);
}

}  // namespace
