// The tablet's private space on the table-based file manager: the code panel when the service has
// no safe-access session (and the label a cancelled panel leaves), the operations a selection is
// offered, and the move out of the private space with its 200-file limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "security/screens/SecurityListController.h"
#include "security/security_fixture.h"

namespace {

class TabletPrivateSpaceTest : public securitytest::SecurityFixture<browsertest::TabletBrowserTest> {
protected:
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        while (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            for (const auto& entry : store.children(user->id, emu::kPrivateFolder)) store.recycle(user->id, entry.id, now);
            for (const auto& entry : store.children(user->id, emu::kRootFolder))
                if (entry.name.rfind("secret", 0) == 0) store.recycle(user->id, entry.id, now);
        });
        store.purge(user->id, std::nullopt);
        SecurityFixture::TearDown();
    }
    void addPrivateFiles(int count) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            for (int i = 0; i < count; ++i)
                store.addFile(user->id, emu::kPrivateFolder, "secret" + std::to_string(i) + ".txt", "x", false, now + i);
        });
    }
    void openSession() {
        emu::Store store(dataDir());
        store.setSafeAccessUntil(APIUtil::getSessionKey().value_or(""), std::time(nullptr) + 900);
    }
    std::shared_ptr<SecurityListController_iPad> openSpace() {
        auto space = SecurityListController_iPad::initLoadFolderId(-10, -10);
        navigation->pushViewController(space, false);
        ui.advance(0);
        settle();
        ui.advance(0.5);
        return space;
    }
    std::size_t privateCount() {
        emu::Store store(dataDir());
        return store.children(store.userByLogin(browsertest::kLogin)->id, emu::kPrivateFolder).size();
    }
};

TEST_F(TabletPrivateSpaceTest, WithoutASessionTheCodePanelOpensAndItsCancelLeavesNoAccess) {
    const auto space = openSpace();
    EXPECT_EQ(space->title(), "私密空间");
    ASSERT_EQ(UICustomModalManager::instance().modalVCArr().size(), 1u);
    ASSERT_NE(space->codePanel, nullptr);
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
    EXPECT_TRUE(SecurityVerify::instance().isPermitted());
    keepRender("private_space_tablet.png");
    space->setFbState(1);
    space->selectedIndexPaths = {{0, 1}};
    auto tags = space->securityOperationTags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpUnlock), tags.end());
    space->selectAll();
    tags = space->securityOperationTags();
    EXPECT_EQ(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), FileBrowserController::kOpSelectAll + 1), tags.end());
}

TEST_F(TabletPrivateSpaceTest, MoreThanTwoHundredFilesMoveNothingAndFewerMoveOut) {
    addPrivateFiles(201);
    openSession();
    const auto space = openSpace();
    while (space->fileLists.size() < 201u && !space->_noHasMore) {
        space->moreloadTableViewDataSource();
        settle();
        ui.advance(0.5);
    }
    ASSERT_EQ(space->fileLists.size(), 201u);
    space->setFbState(1);
    space->selectAll();
    space->toolbarItemClicked(FileBrowserController::kOpUnlock, nullptr);
    EXPECT_NE(ui.findByText(SecurityListController_iPad::kTooMany), nullptr);
    EXPECT_FALSE(space->bUnlocking);
    settle();
    EXPECT_EQ(privateCount(), 201u);

    space->selectedIndexPaths = {{0, 1}, {0, 2}};
    space->toolbarItemClicked(FileBrowserController::kOpUnlock, nullptr);
    EXPECT_TRUE(space->bUnlocking);
    ASSERT_TRUE(until([&] { return privateCount() == 199u; }));
    ASSERT_TRUE(until([&] { return !space->bUnlocking; }));
}

}  // namespace
